// Typing in a million-line Pascal document as the editor does it: a control with a window and
// word wrap, Pascal keywords and sections, the whole text parsed and laid out before anything is
// timed. Every keystroke is the control's edit (insertion, undo record, re-parse, layout of the
// touched paragraph) and is timed on its own. The document is the lines of pascal-20mb.pas from
// bench/corpus.sh, repeated up to a million; its folder is KESTO_CORPUS (default build/corpus).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PascalKeys.h"
#include "Samples.h"
#include "control/Kestopad.h"

namespace kesto {
namespace {

using bench::Clock;
using bench::Microseconds;

constexpr std::int32_t kParagraphs = 1000000;
constexpr int kSamples = 2000;
constexpr int kRunLength = 1000;

// The corpus lines, repeated and cut to kParagraphs, joined by line feeds; empty without a corpus.
const std::string& Document() {
    static const std::string text = [] {
        const char* dir = std::getenv("KESTO_CORPUS");
        std::ifstream in(std::string(dir != nullptr ? dir : "build/corpus") + "/pascal-20mb.pas", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
        std::string all;
        for (std::size_t i = 0; !lines.empty() && i < kParagraphs; ++i) {
            if (i > 0) all += '\n';
            all += lines[i % lines.size()];
        }
        return all;
    }();
    return text;
}

bool HasDocument(benchmark::State& state) {
    if (!Document().empty()) return true;
    state.SkipWithError("no corpus: run bench/corpus.sh build/corpus");
    return false;
}

std::unique_ptr<TKestopad> OpenedDocument() {
    auto pad = std::make_unique<TKestopad>();
    // A keystroke changes one paragraph, which both modes lay out at once; umImmediate would
    // also lay out the whole text while loading, before the full pass below.
    pad->SetUpdateMode(umOnNeed);
    pad->SetWordWrap(true);
    pad->SetBounds(0, 0, 800, 600);
    pad->HandleNeeded();
    bench::AddPascalKeys(*pad);
    TPointerStream stream(Document().data(), static_cast<std::int64_t>(Document().size()));
    pad->LoadFromStream(stream, true);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    pad->FormatPars(0, pad->ParagraphCount() - 1, false, true);
    return pad;
}

// A place in a random paragraph of the middle third.
std::int32_t MiddlePlace(TKestopad& pad, std::mt19937& rng) {
    const std::int32_t third = pad.ParagraphCount() / 3;
    const auto p = third + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(third));
    const ParInfo* par = pad.IParList().ParPtr(p);
    return par->StartOffset + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(ParGetLength(par) + 1));
}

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
