// From starting Kesto Editor with a file on its command line to its first painted screen of
// text, as a user sees it: launch_bench KESTOED FILE, on a running X server (xvfb-run). The
// program is started as its own process; its window is found by its caption and watched until
// the text's area shows painted text. Median of five runs after two unmeasured ones.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

namespace {

using Clock = std::chrono::steady_clock;

// The window whose caption names the file, or 0 while there is none.
WId FindWindow(const QString& Caption) {
    QProcess xdotool;
    xdotool.start("xdotool", {"search", "--name", Caption});
    if (!xdotool.waitForFinished(2000)) return 0;
    const QList<QByteArray> ids = xdotool.readAllStandardOutput().split('\n');
    return ids.isEmpty() || ids.front().isEmpty() ? 0 : static_cast<WId>(ids.front().toULongLong());
}

// Painted text: the area below the toolbar is mostly light, with dark glyphs on it.
bool ShowsText(const QImage& Shot) {
    if (Shot.width() < 200 || Shot.height() < 300) return false;
    int light = 0, dark = 0, all = 0;
    for (int y = 140; y < 240; ++y)
        for (int x = 10; x < Shot.width() / 2; ++x) {
            const int g = qGray(Shot.pixel(x, y));
            ++all;
            if (g > 200) ++light;
            if (g < 110) ++dark;
        }
    return light > all / 2 && dark > 20;
}

double LaunchOnce(const QString& Program, const QString& File, const QString& Caption) {
    QProcess editor;
    const auto start = Clock::now();
    editor.start(Program, {File});
    if (!editor.waitForStarted(5000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(Program));
        std::exit(1);
    }
    WId window = 0;
    double ms = -1;
    while (Clock::now() - start < std::chrono::seconds(60)) {
        if (window == 0) window = FindWindow(Caption);
        if (window != 0 && ShowsText(QGuiApplication::primaryScreen()->grabWindow(window).toImage())) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        QThread::msleep(2);
    }
    editor.kill();
    editor.waitForFinished(5000);
    if (ms < 0) {
        std::fprintf(stderr, "no painted text within a minute\n");
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KESTOED FILE (on an X server)\n", argv[0]);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]), file = QString::fromLocal8Bit(argv[2]);
    const QString caption = "Kesto Editor - " + QFileInfo(file).fileName();
    for (int i = 0; i < 2; ++i) LaunchOnce(program, file, caption);
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) times.push_back(LaunchOnce(program, file, caption));
    std::sort(times.begin(), times.end());
    std::printf("%s: started to first painted screen: median %.0f ms of 5 runs (%.0f .. %.0f)\n", argv[2], times[2],
                times.front(), times.back());
    return 0;
}
