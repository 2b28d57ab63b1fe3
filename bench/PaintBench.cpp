// Painting one full screen (1200 x 900) of Pascal source with highlighting, and scrolling it by
// one line, on the Qt backend, beside QScintilla (a benchmark peer only) with its Pascal lexer
// in the same font and size on the same file: the median and 90th percentile in milliseconds,
// and the ratio of the medians, ours/peer. Runs on Qt's offscreen platform.
//
//   paint_bench CORPUS_DIR      (the folder bench/corpus.sh made; pascal-1mb.pas is used)
//
// Our control has Pascal keywords and comment and string sections, the whole text parsed and
// laid out before anything is timed; the screen shows the licence comment of the corpus's first
// unit and its code. "Into a bitmap" is the control's WM_PAINT on an outside canvas and QWidget::render of the
// peer's text area into an image; "on the window" repaints the shown window through Qt's backing
// store; "scroll one line" scrolls down and paints what that uncovered.
#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PascalKeys.h"
#include "PascalPeer.h"
#include "QtTiming.h"
#include "control/Kestopad.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"

namespace kesto {
namespace {

using bench::Flush;
using bench::Measure;
using bench::Settle;
using bench::TTimes;

constexpr int kWidth = 1200, kHeight = 900;
constexpr int kRuns = 40;

std::int64_t Inked(const QImage& image) {
    std::int64_t n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != image.pixel(0, 0);
    return n;
}

void Row(const char* what, const TTimes& ours, const TTimes& peer, const char* note) {
    std::printf("%-28s %9.3f %9.3f %12.3f %9.3f", what, ours.Median, ours.P90, peer.Median, peer.P90);
    if (note != nullptr)
        std::printf("   %s\n", note);
    else
        std::printf(" %10.2f\n", ours.Median / peer.Median);
}

int Run(const std::string& corpus) {
    std::ifstream in(corpus + "/pascal-1mb.pas", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // From the comment block that opens the first unit: the screen shows a comment section,
    // then code with keywords, as on opening a source file.
    std::string document = all.str();
    const std::size_t unit = document.find("\nunit ");
    const std::size_t header = unit == std::string::npos ? std::string::npos : document.rfind("\n{", unit);
    if (header != std::string::npos) document.erase(0, header + 1);
    if (document.empty()) {
        std::fprintf(stderr, "paint_bench: no %s/pascal-1mb.pas: run bench/corpus.sh %s\n", corpus.c_str(), corpus.c_str());
        return 1;
    }

    TQtBackend backend;
    SetGraphicsBackend(&backend);
    TKestopad pad;
    pad.Font().SetName(u"Liberation Mono");
    pad.Font().SetSize(10);
    pad.SetBounds(0, 0, kWidth, kHeight);
    QWidget* window = QtWidgetOf(pad);
    bench::AddPascalKeys(pad);
    TPointerStream stream(document.data(), static_cast<std::int64_t>(document.size()));
    pad.LoadFromStream(stream, true);
    pad.DoDynParse(0, pad.ParagraphCount() - 1, false);
    pad.FormatPars(0, pad.ParagraphCount() - 1, false, true);

    QsciScintilla peer;
    bench::ShowPascalLike(peer, pad);
    for (int margin = 0; margin < 5; ++margin) peer.setMarginWidth(margin, 0);
    peer.setWrapMode(QsciScintilla::WrapWord);
    peer.setFrameStyle(QFrame::NoFrame);
    peer.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    peer.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    peer.resize(kWidth, kHeight);
    peer.setText(QString::fromUtf8(document.data(), static_cast<qsizetype>(document.size())));
    const QFont pixels = ToQFont(pad.Font());
    std::printf("paint_bench: %d x %d, Liberation Mono %d px in lines %d px high, pascal-1mb.pas from its first unit "
                "(%d paragraphs, %d lines); median and p90 of %d runs, ms\n\n",
                kWidth, kHeight, pixels.pixelSize(), pad.LineHeightRT(), pad.ParagraphCount(), pad.LineCount(), kRuns);
    std::printf("%-28s %9s %9s %12s %9s %10s\n", "", "ours", "p90", "QScintilla", "p90", "ours/peer");

    // Into a bitmap.
    TQtBitmap screen(kWidth, kHeight);
    const auto paintOurs = [&] { pad.Perform(WM_PAINT, reinterpret_cast<std::uintptr_t>(&screen.Canvas())); };
    QImage peerScreen(kWidth, kHeight, QImage::Format_RGB32);
    const auto paintPeer = [&] { peer.viewport()->render(&peerScreen); };
    paintOurs();
    paintPeer();
    const bool ourInk = Inked(screen.Image()) > 0;
    if (Inked(peerScreen) == 0) std::fprintf(stderr, "paint_bench: QScintilla painted nothing\n");
    const char* noPaint = ourInk ? nullptr : "(the control painted nothing: no painting in this build)";
    Row("full screen into a bitmap", Measure(paintOurs, kRuns), Measure(paintPeer, kRuns), noPaint);

    // On the shown windows.
    window->show();
    peer.show();
    Settle();
    Row("full screen on the window",
        Measure(
            [&] {
                pad.Invalidate();
                pad.View()->Update();
            },
            kRuns),
        Measure([&] { peer.viewport()->repaint(); }, kRuns), noPaint);

    // One line down, and what it uncovered painted.
    const std::int32_t top = pad.TopOrigin();
    const auto scrollOurs = [&] {
        pad.Perform(WM_VSCROLL, ScrollRequest(SB_LINEDOWN));
        Flush();
    };
    const auto scrollPeer = [&] {
        peer.SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0L, 1L);
        Flush();
    };
    scrollOurs();
    const bool scrolls = pad.TopOrigin() != top;
    Row("scroll one line", Measure(scrollOurs, kRuns), Measure(scrollPeer, kRuns),
        noPaint != nullptr ? noPaint : scrolls ? nullptr : "(the control does not scroll: no scrolling in this build)");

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
