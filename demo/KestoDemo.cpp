// The editor control in a window: kesto_demo [file]
#include <cstdio>
#include <exception>

#include <QApplication>
#include <QMessageBox>

#include "demo/DemoWindow.h"
#include "platform/qt/QtGraphics.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // QApplication has already taken Qt's own options out of argv, so only what remains is
    // counted.
    if (argc > 2) {
        std::fprintf(stderr, "usage: %s [file]\n", argv[0]);
        return 2;
    }
    kesto::TQtBackend backend;
    kesto::SetGraphicsBackend(&backend);
    int result = 0;
    {
        // The inner block destroys the window and its control while the backend is still
        // installed.
        kesto::demo::TDemoWindow window;
        window.show();
        if (argc == 2) {
            // A failed load is reported, and the window stays open.
            try {
                window.Open(argv[1]);
            } catch (const std::exception& e) {
                QMessageBox::critical(&window, "Kesto Editor", e.what());
            }
        }
        result = QApplication::exec();
    }
    kesto::SetGraphicsBackend(nullptr);
    return result;
}
