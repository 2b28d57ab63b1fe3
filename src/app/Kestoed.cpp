// Kesto Editor: kestoed [FILE]
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QTimer>

#include "app/AboutBox.h"
#include "app/FrmMain.h"
#include "platform/qt/QtGraphics.h"

namespace {

// The stream is the caller's choice: help that was asked for goes to the standard output, help
// after a mistake to the error output.
void PrintUsage(std::FILE* To) {
    std::fputs("Usage: kestoed [OPTION]... [FILE]\n"
               "Kesto Editor, a text and source-code editor: opens FILE when one is named.\n"
               "One file is edited per window.\n"
               "\n"
               "  -h, --help     show this help and exit\n"
               "      --version  show the version and exit\n"
               "      --         end of the options: what follows is a file name, even when it\n"
               "                 starts with \"-\"\n",
               To);
}

// Problem is filled only when Action is Bad. File may be set with any Action, but main uses it
// only for Run.
struct TCommandLine {
    enum { Run, Help, Version, Bad } Action = Run;
    std::optional<std::string> File;
    std::string Problem;
};

// Reads the arguments from left to right. The first of help and version wins, so "--version
// --help" shows the version, but reading goes on, and a later mistake still turns the result into
// Bad.
TCommandLine ParseCommandLine(int argc, char** argv) {
    TCommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (options && arg == "--") {
            // Only the first "--" ends the options; a second one is taken as a file name, so "--
            // --" opens a file called "--".
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            if (line.Action == TCommandLine::Run) line.Action = TCommandLine::Help;
        } else if (options && arg == "--version") {
            if (line.Action == TCommandLine::Run) line.Action = TCommandLine::Version;
        } else if (options && arg.starts_with("-")) {
            line.Action = TCommandLine::Bad;
            // A lone "-" gets its own message; after "--" it is an ordinary file name and does not
            // come here.
            line.Problem = arg == "-" ? "standard input cannot be edited in the window; name a file"
                                      : "unknown option '" + std::string(arg) + "'";
            return line;
        } else if (line.File) {
            // Names are paths, whatever they look like; a window holds one document.
            line.Action = TCommandLine::Bad;
            line.Problem = "one file at a time: '" + *line.File + "' and '" + std::string(arg) + "' were named";
            return line;
        } else {
            line.File = std::string(arg);
        }
    }
    return line;
}

}  // namespace

// Returns 0 after help or version, 2 for a bad command line, and otherwise what Qt's event loop
// returns.
int main(int argc, char** argv) {
    // The questions the terminal asks are answered before any window system is needed.
    const TCommandLine command = ParseCommandLine(argc, argv);
    switch (command.Action) {
    case TCommandLine::Help:
        PrintUsage(stdout);
        return 0;
    case TCommandLine::Version:
        std::puts("kestoed (Kesto Editor) " KESTO_VERSION);
        return 0;
    case TCommandLine::Bad:
        std::fprintf(stderr, "kestoed: %s\n", command.Problem.c_str());
        PrintUsage(stderr);
        return 2;
    case TCommandLine::Run:
        break;
    }

    // Qt sees only the program's name, so no file name is ever taken for one of its options.
    int qtArgc = 1;
    // QApplication keeps a reference to qtArgc, so the variable must outlive app; declared before
    // it, it does.
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName("Kesto Editor");
    QApplication::setWindowIcon(kesto::app::ProgramIcon());
    // Declared before the window and so destroyed after it; the backend is set before the window
    // is built.
    kesto::TQtBackend backend;
    kesto::SetGraphicsBackend(&backend);
    int result = 0;
    {
        // The inner block ends the window's life before the backend is taken away below. Without
        // it the window would be destroyed at the end of main, with no backend set.
        kesto::app::TFrmMain window;
        if (command.File) window.OpenFile(*command.File);
        window.show();
        // Once the window is on the screen, so that the questions stand over it.
        QTimer::singleShot(0, &window, [&window] { window.OfferRecoveredTexts(); });
        // The timer above fires only once this loop runs; with the window as its context, it is
        // dropped if the window is gone by then.
        result = QApplication::exec();
    }
    kesto::SetGraphicsBackend(nullptr);
    return result;
}
