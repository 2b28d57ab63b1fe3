// The one main of the test programs that run Qt: on a real X server (Xvfb, Qt's xcb platform)
// or, where the environment names no platform, on Qt's offscreen one. Qt's dialogs keep their
// settings in a folder of the run's own, not in the user's, so that runs side by side do not
// wait on one another's settings file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <QApplication>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto settings = std::filesystem::temp_directory_path() / ("kesto-test-settings-" + std::to_string(::getpid()));
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(settings);
    return result;
}
