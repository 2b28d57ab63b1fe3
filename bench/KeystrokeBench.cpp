// One typed character in the middle of the million-line Pascal document (PascalDocument.h), from
// the key press to the repainted window, on the Qt backend (offscreen), beside QScintilla (a
// benchmark peer only) with its Pascal lexer typing into the same document at the same places:
// the median, 90th and 99th percentiles in milliseconds, and the ratio of the medians. Lines
// are not wrapped in either.
//
//   keystroke_bench            (the corpus folder is KESTO_CORPUS, default build/corpus)
//
// Ours: key-down, character and key-up messages as the window sends them, then the repaint of
// what changed. The peer: a key press event, then its repaint. Before each timed keystroke the
// caret goes to a random place of the middle third and the window is painted, untimed.
#include <QApplication>
#include <QKeyEvent>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "PascalDocument.h"
#include "QtTiming.h"
#include "platform/Input.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"

namespace kesto {
namespace {

constexpr int kSamples = 400;

int Run() {
    if (bench::Document().empty()) {
        std::fprintf(stderr, "keystroke_bench: no corpus: run bench/corpus.sh build/corpus\n");
        return 1;
    }
    TQtBackend backend;
    SetGraphicsBackend(&backend);
    const auto pad = bench::OpenedDocument();
    // Both without wrapping: the peer wraps a million lines only at a crawl.
    pad->SetWordWrap(false);
    pad->ScrollTime = 0;
    QtWidgetOf(*pad)->show();
    pad->Perform(WM_SETFOCUS);

    QsciScintilla peer;
    peer.setLexer(new QsciLexerPascal(&peer));
    peer.resize(pad->Width(), pad->Height());
    peer.setText(QString::fromLatin1(bench::Document().data(), static_cast<qsizetype>(bench::Document().size())));
    peer.show();
    bench::Settle();

    std::printf("keystroke_bench: one character typed in the middle third of %d lines, repaint included; %d keystrokes, ms\n\n",
                pad->ParagraphCount(), kSamples);
    std::printf("%-12s %9s %9s %9s\n", "", "median", "p90", "p99");
    const auto row = [](const char* who, const bench::TTimes& t) {
        std::printf("%-12s %9.3f %9.3f %9.3f\n", who, t.Median, t.P90, t.P99);
    };

    std::mt19937 rng(42);
    SetKeyboardState({});
    const std::int32_t before = pad->CharCount();
    const bench::TTimes ours = bench::Measure(
        [&] {
            pad->Perform(WM_KEYDOWN, 'X');
            pad->Perform(WM_CHAR, u'x');
            pad->Perform(WM_KEYUP, 'X');
            bench::Flush();
        },
        kSamples,
        [&] {
            pad->SetSelStart(bench::MiddlePlace(*pad, rng));
            pad->ScrollInView();
            bench::Settle();
        });
    if (pad->CharCount() != before + kSamples + 3) std::fprintf(stderr, "keystroke_bench: a keystroke did not reach the text\n");
    row("ours", ours);

    std::mt19937 peerRng(42);
    const bench::TTimes theirs = bench::Measure(
        [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QCoreApplication::sendEvent(&peer, &press);
            QCoreApplication::sendEvent(&peer, &release);
            bench::Flush();
        },
        kSamples,
        [&] {
            // The same paragraph and offset as ours had.
            TKestoNavigator place(pad.get());
            place.SetPos(bench::MiddlePlace(*pad, peerRng));
            peer.setCursorPosition(place.ParNumber(), place.ParOffset());
            peer.ensureCursorVisible();
            bench::Settle();
        });
    row("QScintilla", theirs);
    std::printf("\nours/peer (medians) %.2f\n", ours.Median / theirs.Median);
    SetGraphicsBackend(nullptr);
    return 0;
}

}  // namespace
}  // namespace kesto

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    return kesto::Run();
}
