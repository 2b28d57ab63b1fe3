// One typed character in the million-line Pascal document (PascalDocument.h), from the key
// press to the repainted window, on the Qt backend (offscreen), beside QScintilla (a benchmark
// peer only) typing into the same document at the same places: the median, 90th and 99th
// percentiles in milliseconds, and the ratio of the medians; in random paragraphs of the
// middle third, and of the first hundred lines.
//
//   keystroke_bench            (the corpus folder is KESTO_CORPUS, default build/corpus)
//
// Both sides get the same: the focus, then for each keystroke a Qt key press and release sent
// to the widget with the keyboard focus, and every paint Qt then has waiting (bench::Flush).
// Before each timed keystroke the caret goes to the next place and the window is painted,
// untimed. Ours: Pascal keywords and comment and string sections, the whole text parsed and
// laid out first; a keystroke repaints the lines it changed. The peer: its Pascal lexer in our
// font and line height, UTF-8, its other settings as they come; a keystroke repaints its line
// and, nearly always, the whole window after it, and queues one more whole paint. Neither
// wraps lines.
//
// The peer's Qt layer tells its accessibility support of every insertion and caret move as a
// character offset, counted from the start of the document, whether or not anything listens:
// its keystroke takes time in proportion to the text before the caret. That is what its users
// get, and why the first lines are shown too: there the peer's own editing and painting remain.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <Qsci/qsciscintilla.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "PascalDocument.h"
#include "PascalPeer.h"
#include "QtTiming.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"

namespace kesto {
namespace {

constexpr int kSamples = 400;

void GiveFocus(QWidget& target) {
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&target, &in);
}

void TypeKey(QWidget& target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&target, &press);
    QCoreApplication::sendEvent(&target, &release);
    bench::Flush();
}

// Keystrokes into target, each after MoveTo has put the caret at the next of places.
bench::TTimes Keystrokes(QWidget& target, const std::vector<bench::TPlace>& places,
                         const std::function<void(bench::TPlace)>& MoveTo) {
    std::size_t next = 0;
    return bench::Measure([&] { TypeKey(target); }, kSamples,
                          [&] {
                              MoveTo(places[next++]);
                              bench::Settle();
                          });
}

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
    QWidget* ours = QtWidgetOf(*pad);
    ours->show();
    QWidget& ourKeys = *ours->focusProxy();
    GiveFocus(ourKeys);

    QsciScintilla peer;
    peer.setUtf8(true);
    bench::ShowPascalLike(peer, *pad);
    peer.resize(ours->size());
    // The same characters as ours, which reads the file a byte a character.
    peer.setText(QString::fromLatin1(bench::Document().data(), static_cast<qsizetype>(bench::Document().size())));
    peer.show();
    GiveFocus(peer);
    bench::Settle();

    std::printf("keystroke_bench: one character typed into %d lines, repaint included; %d keystrokes a row, ms\n\n",
                pad->ParagraphCount(), kSamples);
    std::printf("%-30s %9s %9s %9s\n", "", "median", "p90", "p99");

    const auto compare = [&](const char* where, std::int32_t first, std::int32_t count) {
        std::mt19937 rng(42);
        std::vector<bench::TPlace> places;
        for (int i = 0; i < bench::kWarmUps + kSamples; ++i) places.push_back(bench::RandomPlace(*pad, rng, first, count));

        const std::int32_t before = pad->CharCount();
        const bench::TTimes ourTimes = Keystrokes(ourKeys, places, [&](bench::TPlace place) {
            pad->SetSelStart(bench::PositionOf(*pad, place));
            pad->ScrollInView();
        });
        if (pad->CharCount() != before + bench::kWarmUps + kSamples)
            std::fprintf(stderr, "keystroke_bench: a keystroke did not reach our text\n");

        const int peerBefore = peer.length();
        const bench::TTimes theirs = Keystrokes(peer, places, [&](bench::TPlace place) {
            peer.setCursorPosition(place.Paragraph, place.Offset);
            peer.ensureCursorVisible();
        });
        if (peer.length() != peerBefore + bench::kWarmUps + kSamples)
            std::fprintf(stderr, "keystroke_bench: a keystroke did not reach the peer's text\n");
        std::printf("%-30s %9.3f %9.3f %9.3f\n", (std::string("ours, ") + where).c_str(), ourTimes.Median, ourTimes.P90,
                    ourTimes.P99);
        std::printf("%-30s %9.3f %9.3f %9.3f\n", (std::string("QScintilla, ") + where).c_str(), theirs.Median,
                    theirs.P90, theirs.P99);
        return ourTimes.Median / theirs.Median;
    };
    const double middle = compare("middle third", pad->ParagraphCount() / 3, pad->ParagraphCount() / 3);
    const double top = compare("first 100 lines", 0, 100);
    std::printf("\nours/peer (medians): middle third %.3f, first 100 lines %.3f\n", middle, top);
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
