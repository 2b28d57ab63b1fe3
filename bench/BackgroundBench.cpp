// Opening the 20 MB Pascal corpus file in a shown 1200 x 900 window, with Pascal keywords and
// comment and string sections, beside QScintilla (a benchmark peer only) with its Pascal lexer
// in the same font on the same text. Ours, in background mode: from LoadFromStream to the
// first painted screen, and to the background steps having laid out and parsed every
// paragraph. The peer: setText, its first render, and styling the whole text (SCI_COLOURISE).
// The peer wraps words as ours does, then does not (its fastest); the median of a few runs, in
// milliseconds (the slow peer that wraps runs once). Runs on Qt's offscreen platform.
//
//   background_bench CORPUS_DIR      (the folder bench/corpus.sh made; pascal-20mb.pas is used)
#include <QApplication>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PascalKeys.h"
#include "QtTiming.h"
#include "control/Kestopad.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"

namespace kesto {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1200, kHeight = 900;
constexpr int kRuns = 3;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int Run(const std::string& corpus) {
    std::ifstream in(corpus + "/pascal-20mb.pas", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string document = all.str();
    if (document.empty()) {
        std::fprintf(stderr, "background_bench: no %s/pascal-20mb.pas: run bench/corpus.sh %s\n", corpus.c_str(), corpus.c_str());
        return 1;
    }

    TQtBackend backend;
    SetGraphicsBackend(&backend);
    TKestopad pad;
    pad.Font().SetName(u"Liberation Mono");
    pad.Font().SetSize(10);
    pad.SetBounds(0, 0, kWidth, kHeight);
    bench::AddPascalKeys(pad);
    QWidget* window = QtWidgetOf(pad);
    window->show();
    bench::Settle();

    QsciScintilla peer;
    auto* lexer = new QsciLexerPascal(&peer);
    const QFont pixels = ToQFont(pad.Font());
    QFont font(pixels.family());
    font.setPointSizeF(pixels.pixelSize() * 72.0 / peer.logicalDpiY());
    lexer->setFont(font, -1);
    peer.setLexer(lexer);
    for (int margin = 0; margin < 5; ++margin) peer.setMarginWidth(margin, 0);
    peer.setWrapMode(QsciScintilla::WrapWord);
    peer.resize(kWidth, kHeight);
    peer.show();
    bench::Settle();
    const QString text = QString::fromUtf8(document.data(), static_cast<qsizetype>(document.size()));

    std::vector<double> ourFirst, ourDone, peerFirst, peerDone, flatFirst, flatDone;
    int steps = 0;
    const auto runPeer = [&](std::vector<double>& first, std::vector<double>& styled) {
        peer.clear();
        bench::Settle();
        const auto peerStart = Clock::now();
        peer.setText(text);
        peer.viewport()->repaint();
        const auto peerPainted = Clock::now();
        peer.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
        const auto peerStyled = Clock::now();
        first.push_back(Ms(peerPainted - peerStart));
        styled.push_back(Ms(peerStyled - peerStart));
        bench::Settle();
    };
    for (int run = 0; run < kRuns; ++run) {
        TPointerStream stream(document.data(), static_cast<std::int64_t>(document.size()));
        const auto start = Clock::now();
        pad.LoadFromStream(stream, true);
        pad.View()->Update();
        const auto painted = Clock::now();
        steps = 0;
        while (pad.IParList().HasPending()) {
            QCoreApplication::processEvents();
            ++steps;
        }
        const auto done = Clock::now();
        ourFirst.push_back(Ms(painted - start));
        ourDone.push_back(Ms(done - start));

    }
    // The peer wrapping its lines as ours does is slow: one run of that, then the runs without.
    runPeer(peerFirst, peerDone);
    peer.setWrapMode(QsciScintilla::WrapNone);
    for (int run = 0; run < kRuns; ++run) runPeer(flatFirst, flatDone);

    std::printf("background_bench: %d x %d, Liberation Mono %d px, pascal-20mb.pas (%zu bytes, %d paragraphs, %d lines "
                "wrapped); median of %d runs, ms\n\n",
                kWidth, kHeight, pixels.pixelSize(), document.size(), pad.ParagraphCount(), pad.LineCount(), kRuns);
    std::printf("%-34s %10s %14s %10s %14s %10s\n", "", "ours", "peer wrapping", "ours/peer", "peer unwrapped",
                "ours/peer");
    const auto row = [](const char* what, double ours, double wrapping, double flat) {
        std::printf("%-34s %10.1f %14.1f %10.3f %14.1f %10.3f\n", what, ours, wrapping, ours / wrapping, flat, ours / flat);
    };
    row("load to the first painted screen", Median(ourFirst), Median(peerFirst), Median(flatFirst));
    row("load to formatting complete", Median(ourDone), Median(peerDone), Median(flatDone));
    std::printf("\nours: wrapping words, background steps of 25 ms on the event loop (%d rounds of events in the last "
                "run); the peer: setText, one render, then SCI_COLOURISE of the whole text; wrapping words it runs once\n",
                steps);
    SetGraphicsBackend(nullptr);
    return 0;
}

}  // namespace
}  // namespace kesto

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    return kesto::Run(argv[1]);
}
