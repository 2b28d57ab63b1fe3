// Kesto Editor: kestoed [file]
#include <cstdio>
#include <string_view>

#include <QApplication>

#include "app/AboutBox.h"
#include "app/FrmMain.h"
#include "platform/qt/QtGraphics.h"

namespace {

void PrintUsage(std::FILE* To) {
    std::fputs("usage: kestoed [file]\n"
               "Kesto Editor, a text and source-code editor: opens the file when one is named.\n"
               "\n"
               "  --help     show this help and exit\n"
               "  --version  show the version and exit\n",
               To);
}

}  // namespace

int main(int argc, char** argv) {
    // The questions the terminal asks are answered before any window system is needed.
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (first == "--version") {
        std::puts("kestoed (Kesto Editor) " KESTO_VERSION);
        return 0;
    }
    if (first.starts_with("--")) {
        std::fprintf(stderr, "kestoed: unknown option '%s'\n", argv[1]);
        PrintUsage(stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Kesto Editor");
    QApplication::setWindowIcon(kesto::app::ProgramIcon());
    kesto::TQtBackend backend;
    kesto::SetGraphicsBackend(&backend);
    int result = 0;
    {
        kesto::app::TFrmMain window;
        // Further arguments are ignored.
        if (argc > 1) window.OpenFile(argv[1]);
        window.show();
        result = QApplication::exec();
    }
    kesto::SetGraphicsBackend(nullptr);
    return result;
}
