// From creating Kesto Editor's main window with a file to open to the first painted screen of
// text: startup_bench FILE. The window is made, the file loaded and the window shown as the
// program does at its start; the time ends when the text's area has been painted once.
// Median of five runs after three unmeasured ones (the program itself adds Qt's start-up).
#include <chrono>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QEvent>

#include "QtTiming.h"
#include "app/FrmMain.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"

namespace {

// Notes the first paint of a widget.
class TPaintWatch : public QObject {
public:
    bool Painted = false;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) Painted = true;
        return false;
    }
};

void StartAndPaint(const char* FileName) {
    kesto::app::TFrmMain window;
    window.OpenFile(FileName);
    TPaintWatch watch;
    kesto::QtWidgetOf(window.Kestopad1())->focusProxy()->installEventFilter(&watch);
    window.show();
    // The paint event is handled within the pass that delivers it.
    while (!watch.Painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    kesto::TQtBackend backend;
    kesto::SetGraphicsBackend(&backend);
    const kesto::bench::TTimes times = kesto::bench::Measure([&] { StartAndPaint(argv[1]); }, 5);
    std::printf("%s: window made, file loaded and first screen painted: median %.0f ms of 5 runs\n", argv[1], times.Median);
    kesto::SetGraphicsBackend(nullptr);
    return 0;
}
