// Folding in a large text: a static block over most of a million paragraphs folded and
// unfolded, and a brace section over unparsed text folded, which parses as it goes (the time
// should grow with the section's length, not with its square); and line numbers at the end of
// a million wrapped paragraphs with and without a fold.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Samples.h"
#include "control/Kestopad.h"
#include "support/BraceSections.h"

namespace kesto {
namespace {

std::unique_ptr<TKestopad> Pad(const std::u16string& text) {
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umOnNeed);
    pad->SetWordWrap(false);
    pad->SetBounds(0, 0, 800, 600);
    pad->HandleNeeded();
    TPointerStream stream(text.data(), static_cast<std::int64_t>(text.size() * 2));
    pad->LoadFromStream(stream, false);
    return pad;
}

std::u16string Lines(std::int32_t count, const std::u16string& first, const std::u16string& last) {
    std::u16string all = first;
    for (std::int32_t i = 0; i < count; ++i) all += u"\r\n  x := Line(" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u");";
    return all + u"\r\n" + last;
}

void BM_FoldBlock(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    auto pad = Pad(Lines(count, u"begin", u"end"));
    pad->MakeCollapsibleBlock(1, count);
    for (auto _ : state) {
        if (!pad->CollapseBlock(1, 1) || !pad->ExpandBlock(1, 1)) state.SkipWithError("the block did not fold");
    }
    state.SetItemsProcessed(state.iterations() * 2 * count);
}
BENCHMARK(BM_FoldBlock)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A block folded and unfolded inside a section that spans the whole text: unfolding asks, for
// every paragraph it would show, whether a folded section still hides it.
void BM_FoldBlockInsideSection(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    test::TBraceSections highlighter;
    auto pad = Pad(Lines(count, u"{", u"}"));
    pad->SetHighlighter(&highlighter);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, true);
    pad->MakeCollapsibleBlock(1, count);
    for (auto _ : state) {
        if (!pad->CollapseBlock(1, 1) || !pad->ExpandBlock(1, 1)) state.SkipWithError("the block did not fold");
    }
    pad->SetHighlighter(nullptr);
    state.SetItemsProcessed(state.iterations() * 2 * count);
}
BENCHMARK(BM_FoldBlockInsideSection)->Arg(10000)->Arg(20000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FoldUnparsedSection(benchmark::State& state) {
    const auto count = static_cast<std::int32_t>(state.range(0));
    const std::u16string text = Lines(count, u"{", u"}");
    test::TBraceSections highlighter;
    for (auto _ : state) {
        state.PauseTiming();
        auto pad = Pad(text);
        pad->SetHighlighter(&highlighter);
        pad->SetSelStart(1);
        state.ResumeTiming();
        if (!pad->CurrentPosNav().Collapse(false)) state.SkipWithError("the section did not fold");
        state.PauseTiming();
        pad->SetHighlighter(nullptr);
        pad.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FoldUnparsedSection)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Line numbers at the end of a million wrapped paragraphs, with nothing folded (arg 0) or with
// one block folded near the start (arg 1): the caret's true line, as the status bar reads it
// on every caret move, and a display line read through the line view.
std::unique_ptr<TKestopad> WrappedMillion(bool Folded) {
    constexpr std::int32_t kCount = 1000000;
    auto pad = Pad(Lines(kCount - 2, u"begin", u"end"));
    pad->SetWordWrap(true);
    pad->FormatPars(0, kCount - 1, false, true);
    if (Folded) {
        pad->MakeCollapsibleBlock(10, 20);
        pad->CollapseBlock(10, 1);
    }
    return pad;
}

void BM_SelLineAtTheEnd(benchmark::State& state) {
    auto pad = WrappedMillion(state.range(0) != 0);
    pad->SetSelStart(pad->CharCount());
    for (auto _ : state) benchmark::DoNotOptimize(pad->SelLine());
    if (pad->SelLine() != pad->LineCount() - 1) state.SkipWithError("the caret's line is not the last one");
}
BENCHMARK(BM_SelLineAtTheEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LineAtTheEnd(benchmark::State& state) {
    auto pad = WrappedMillion(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(pad->Lines().Get(999990));
    if (pad->Lines().Get(999990) != pad->GetParText(999990)) state.SkipWithError("line 999990 is not paragraph 999990");
}
BENCHMARK(BM_LineAtTheEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
