#pragma once

// The main function of widget tests on Qt's offscreen platform (unless the run names another).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QApplication>

namespace kesto::test {

// The file dialogs keep their settings in a folder of this run's own, not in the user's, and
// test runs side by side do not wait on one another's settings file.
inline int RunWidgetTests(int argc, char** argv, const std::string& Name) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const auto settings = std::filesystem::temp_directory_path() / ("kesto-" + Name + "-settings-" + std::to_string(::getpid()));
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(settings);
    return result;
}

}  // namespace kesto::test
