// Folding in a large text: a static block over most of a million paragraphs folded and
// unfolded, and a brace section over unparsed text folded, which parses as it goes (the time
// should grow with the section's length, not with its square).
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

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
