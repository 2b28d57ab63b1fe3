// Scrolling a folded 20 MB Pascal file by a page, the frame painted with real fonts (Qt's
// QPainter into an image): the text alone, beside the text with the collapse handler's marks and
// the gutter's numbers and bookmarks. The difference is what the companions add per frame.
//
//   gutter_bench CORPUS_DIR   (bench/corpus.sh builds CORPUS_DIR)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QApplication>

#include "accessories/KestoGutter.h"
#include "accessories/kpCollapseHandler.h"
#include "platform/Streams.h"
#include "platform/qt/QtGraphics.h"

namespace kesto {
namespace {

constexpr std::int32_t kWidth = 1200, kHeight = 900, kGutterWidth = 38;

std::string gDocument;

struct TFoldedDocument {
    TQtBackend backend;
    IGraphicsBackend* previous = SetGraphicsBackend(&backend);
    TKestopad pad;
    std::unique_ptr<TBitmap> frame = backend.CreateBitmap(kWidth, kHeight);

    TFoldedDocument() {
        pad.SetUpdateMode(umOnNeed);
        pad.SetWordWrap(false);
        pad.SetLeftMargin(32);
        pad.SetBounds(kGutterWidth, 0, kWidth - kGutterWidth, kHeight);
        pad.HandleNeeded();
        TPointerStream stream(gDocument.data(), static_cast<std::int64_t>(gDocument.size()));
        pad.LoadFromStream(stream, true);
        pad.FormatPars(0, pad.ParagraphCount() - 1, false, true);
        // Every 100 paragraphs a block of 60 inside one of 80, the inner one folded: the screen
        // shows nested bars, signs, ticks and numbers that skip.
        for (std::int32_t p = 0; p + 90 < pad.ParagraphCount(); p += 100) {
            pad.MakeCollapsibleBlock(p, p + 80);
            pad.MakeCollapsibleBlock(p + 10, p + 70);
        }
        for (std::int32_t p = 10; p + 80 < pad.ParagraphCount(); p += 100) pad.CollapseBlock(p, 2);
    }
    ~TFoldedDocument() { SetGraphicsBackend(previous); }

    void ScrollAPage() {
        const std::int64_t next = std::int64_t{pad.TopOrigin()} + pad.ClientHeight();
        const std::int64_t end = std::int64_t{pad.VisibleLineCount()} * pad.LineHeightRT() - pad.ClientHeight();
        pad.SetTopLeft(static_cast<std::int32_t>(next < end ? next : 0), 0, 0);
    }
    void Paint(TWinControl& Control) { Control.Perform(WM_PAINT, reinterpret_cast<std::uintptr_t>(&frame->Canvas())); }
};

void BM_ScrollAPageTextAlone(benchmark::State& state) {
    TFoldedDocument d;
    for (auto _ : state) {
        d.ScrollAPage();
        d.Paint(d.pad);
    }
    state.counters["lines"] = d.pad.VisibleLineCount();
}
BENCHMARK(BM_ScrollAPageTextAlone)->Unit(benchmark::kMicrosecond);

void BM_ScrollAPageWithGutterAndMarks(benchmark::State& state) {
    TFoldedDocument d;
    TkpCollapseHandler handler;
    d.pad.SetCollapseHandler(&handler);
    TKestoGutter gutter;
    gutter.SetBounds(0, 0, kGutterWidth, kHeight);
    gutter.HandleNeeded();
    gutter.SetKestopad(&d.pad);
    for (int i = 0; i < 10; ++i) gutter.BookmarkPos(d.pad.CharCount() / 10 * i, i);
    for (auto _ : state) {
        d.ScrollAPage();
        d.Paint(d.pad);
        d.Paint(gutter);
    }
    d.pad.SetCollapseHandler(nullptr);
}
BENCHMARK(BM_ScrollAPageWithGutterAndMarks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kesto

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gutter_bench CORPUS_DIR\n");
        return 2;
    }
    std::ifstream in(std::string(argv[1]) + "/pascal-20mb.pas", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    kesto::gDocument = all.str();
    if (kesto::gDocument.empty()) {
        std::fprintf(stderr, "gutter_bench: no %s/pascal-20mb.pas: run bench/corpus.sh %s\n", argv[1], argv[1]);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
