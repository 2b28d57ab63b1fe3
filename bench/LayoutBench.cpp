// A complete layout of 20 MB of real prose (licences and manuals) with word wrap in a window
// 800 pixels wide, measured by the headless backend and by Qt with a real font. The corpus
// comes from bench/corpus.sh; its folder is KESTO_CORPUS (default build/corpus).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <QApplication>

#include "control/Kestopad.h"
#include "platform/qt/QtGraphics.h"

namespace kesto {
namespace {

const std::string& Prose() {
    static const std::string bytes = [] {
        const char* dir = std::getenv("KESTO_CORPUS");
        std::ifstream in(std::string(dir != nullptr ? dir : "build/corpus") + "/prose-20mb.txt", std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return bytes;
}

void LayoutProse(benchmark::State& state, IGraphicsBackend* backend) {
    IGraphicsBackend* previous = SetGraphicsBackend(backend);
    {
        TKestopad pad;
        pad.SetUpdateMode(umOnNeed);
        pad.Font().SetName(u"Liberation Sans");
        pad.Font().SetSize(10);
        pad.SetBounds(0, 0, 800, 600);
        pad.HandleNeeded();
        TParagraphsList& list = pad.IParList();
        list.CleanUp();
        TPointerStream stream(Prose().data(), static_cast<std::int64_t>(Prose().size()));
        TkpsLineBreak lineBreak = psbCRLF;
        list.LoadFromStream(stream, tfUtf8, u' ', false, lineBreak, nullptr, 300);
        if (list.fTextLen < 1000000) state.SkipWithError("no corpus: run bench/corpus.sh build/corpus");
        for (auto _ : state) {
            // A new window each time: its canvas starts without remembered widths, as on opening a file.
            state.PauseTiming();
            pad.DestroyHandle();
            pad.HandleNeeded();
            state.ResumeTiming();
            pad.FormatPars(0, list.Count() - 1, false, true);
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Prose().size()));
        state.counters["lines/s"] = benchmark::Counter(static_cast<double>(pad.LineCount()) * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
        state.counters["lines"] = pad.LineCount();
        state.counters["paragraphs"] = list.Count();
    }
    SetGraphicsBackend(previous);
}

void BM_LayoutProseHeadless(benchmark::State& state) { LayoutProse(state, nullptr); }
BENCHMARK(BM_LayoutProseHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LayoutProseQt(benchmark::State& state) {
    static TQtBackend qt;
    LayoutProse(state, &qt);
}
BENCHMARK(BM_LayoutProseQt)->Unit(benchmark::kMillisecond)->Iterations(3);

// One paragraph without blanks (minified code, base64): the same bytes per second at 1 and
// 4 MB show the wrapping stays linear.
void BM_LayoutLongWordHeadless(benchmark::State& state) {
    TKestopad pad;
    pad.SetUpdateMode(umOnNeed);
    pad.SetBounds(0, 0, 800, 600);
    pad.HandleNeeded();
    static const char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::u16string word(static_cast<std::size_t>(state.range(0)), u'A');
    for (std::size_t i = 0; i < word.size(); ++i) word[i] = alphabet[(i * 7919) % 64];
    TPointerStream stream(word.data(), static_cast<std::int64_t>(word.size() * 2));
    TParagraphsList& list = pad.IParList();
    list.CleanUp();
    TkpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(stream, tfUtf16, u' ', false, lineBreak, nullptr, 300);
    for (auto _ : state) pad.FormatPars(0, 0, false, true);
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["lines"] = pad.LineCount();
}
BENCHMARK(BM_LayoutLongWordHeadless)->Unit(benchmark::kMillisecond)->Arg(1 << 20)->Arg(4 << 20);

}  // namespace
}  // namespace kesto

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
