// Typing in the million-line Pascal document (PascalDocument.h), parsed and laid out before
// anything is timed. Every keystroke is the control's edit (insertion, undo record, re-parse,
// layout of the touched paragraph) and is timed on its own.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PascalDocument.h"
#include "Samples.h"

namespace kesto {
namespace {

using bench::Clock;
using bench::HasDocument;
using bench::MiddlePlace;
using bench::Microseconds;
using bench::OpenedDocument;

constexpr int kSamples = 2000;
constexpr int kRunLength = 1000;

double TimedTyping(TKestopad& pad, const char16_t* text) {
    const auto begin = Clock::now();
    pad.SetSelTextBuf(text);
    return Microseconds(Clock::now() - begin);
}

void BM_TypeAtRandomPlaces(benchmark::State& state) {
    if (!HasDocument(state)) return;
    const auto pad = OpenedDocument();
    const std::int32_t before = pad->CharCount();
    std::mt19937 rng(42);
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            pad->SetSelStart(MiddlePlace(*pad, rng));
            times.push_back(TimedTyping(*pad, u"x"));
        }
    }
    if (pad->CharCount() != before + kSamples) state.SkipWithError("a keystroke did not reach the text");
    bench::ReportPercentiles(state, "", times);
    state.counters["paragraphs"] = pad->ParagraphCount();
}
BENCHMARK(BM_TypeAtRandomPlaces)->Unit(benchmark::kMillisecond)->Iterations(1);

// A line of code typed on at one place, keywords and blanks included, so the paragraph grows
// to several wrapped lines; each iteration types a run at a new place.
void BM_TypeOnAtOnePlace(benchmark::State& state) {
    if (!HasDocument(state)) return;
    const auto pad = OpenedDocument();
    const std::int32_t before = pad->CharCount();
    static const std::u16string code = u"if Count > 0 then Total := Total + Count else Dec(Total); ";
    std::mt19937 rng(42);
    std::vector<double> times;
    for (auto _ : state) {
        pad->SetSelStart(MiddlePlace(*pad, rng));
        for (int i = 0; i < kRunLength; ++i) {
            const char16_t key[] = {code[static_cast<std::size_t>(i) % code.size()], 0};
            times.push_back(TimedTyping(*pad, key));
        }
    }
    if (pad->CharCount() != before + static_cast<std::int32_t>(times.size()))
        state.SkipWithError("a keystroke did not reach the text");
    bench::ReportPercentiles(state, "", times);
}
BENCHMARK(BM_TypeOnAtOnePlace)->Unit(benchmark::kMillisecond)->Iterations(kSamples / kRunLength);

// One Undo of a character just typed at a random place, and its Redo.
void BM_UndoRedoTypedCharacter(benchmark::State& state) {
    if (!HasDocument(state)) return;
    const auto pad = OpenedDocument();
    const std::int32_t before = pad->CharCount();
    std::mt19937 rng(42);
    std::vector<double> undoTimes, redoTimes;
    std::int32_t undone = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            pad->SetSelStart(MiddlePlace(*pad, rng));
            pad->SetSelTextBuf(u"x");
            const std::int32_t typed = pad->CharCount();
            auto begin = Clock::now();
            pad->Undo();
            undoTimes.push_back(Microseconds(Clock::now() - begin));
            undone += typed - pad->CharCount();
            begin = Clock::now();
            pad->Redo();
            redoTimes.push_back(Microseconds(Clock::now() - begin));
        }
    }
    if (undone != kSamples || pad->CharCount() != before + kSamples)
        state.SkipWithError("an undo or redo did not reach the text");
    bench::ReportPercentiles(state, "undo_", undoTimes);
    bench::ReportPercentiles(state, "redo_", redoTimes);
}
BENCHMARK(BM_UndoRedoTypedCharacter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
