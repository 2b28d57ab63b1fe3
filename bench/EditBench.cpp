// Editing a million-line text of real headers: single characters typed at random places, and a
// hundred paragraphs deleted and put back in the middle. Each edit is the store's replacement
// followed by the update of the control's other navigators, as every edit of the control does.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "Corpus.h"
#include "LoadedStore.h"
#include "Samples.h"
#include "control/Kestopad.h"
#include "textstore/NavigatorEdits.h"

namespace kesto {
namespace {

constexpr std::int32_t kParagraphs = 1000000;
constexpr int kNavigators = 10;  // about as many as a control keeps

using bench::Clock;
using bench::Microseconds;

struct Editor {
    TKestopad pad;
    // Declared after pad, so the navigators are destroyed before the control they were made on.
    std::vector<std::unique_ptr<TKestoNavigator>> navigators;
    TKestoNavigator* nav1;
    TKestoNavigator* nav2;

    Editor() {
        bench::FillLikeLoading(pad.IParList(), bench::HeaderLines(kParagraphs));
        for (int i = 0; i < kNavigators; ++i) navigators.push_back(std::make_unique<TKestoNavigator>(&pad));
        // The edits use two of the ten navigators as their ends; the other eight only have to be
        // brought up to date afterwards.
        nav1 = navigators[0].get();
        nav2 = navigators[1].get();
    }

    // Replaces the text from start to stop: equal positions make it a pure insertion, an empty
    // text a pure deletion.
    void Replace(std::int32_t start, std::int32_t stop, const char16_t* text) {
        nav1->SetPos(start);
        nav2->SetPos(stop);
        // Read before the edit, because InsertBuf may remove or add paragraphs; the update below
        // needs the old stop position and its old paragraph number.
        const std::int32_t oldStopPar = nav2->ParNumber();
        std::int32_t lengthChange, linesChange;
        bool removedDyn;
        pad.IParList().InsertBuf(text, *nav1, *nav2, false, true, lengthChange, linesChange, removedDyn);
        MoveNavigatorsAfterEdit(pad, *nav1, *nav2, stop, oldStopPar);
    }
};

void BM_TypeAtRandomPlaces(benchmark::State& state) {
    Editor editor;
    // The fixed seed gives the same sequence of places in every run.
    std::mt19937 rng(42);
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        TParagraphsList& list = editor.pad.IParList();
        for (int i = 0; i < 10000; ++i) {
            // Looked up afresh for each edit, since earlier insertions shift the start offsets.
            // Typing x adds no paragraph, so the range of kParagraphs stays valid.
            const ParInfo* par = list.ParPtr(static_cast<std::int32_t>(rng() % kParagraphs));
            // The added 1 lets the end of the paragraph be chosen too: a length of 5 gives offsets
            // 0 to 5.
            const auto offset = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(ParGetLength(par) + 1));
            const std::int32_t pos = par->StartOffset + offset;
            // The clock starts after the place is chosen, so the random numbers and the paragraph
            // lookup are not timed.
            const auto begin = Clock::now();
            editor.Replace(pos, pos, u"x");
            times.push_back(Microseconds(Clock::now() - begin));
        }
    }
    bench::ReportPercentiles(state, "", times);
    state.counters["paragraphs"] = editor.pad.ParagraphCount();
}
BENCHMARK(BM_TypeAtRandomPlaces)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DeleteAndReinsert100Paragraphs(benchmark::State& state) {
    Editor editor;
    TParagraphsList& list = editor.pad.IParList();
    const std::int32_t start = list.ParPtr(kParagraphs / 2)->StartOffset;
    const std::int32_t stop = list.ParPtr(kParagraphs / 2 + 100)->StartOffset;
    // One zeroed element more than the text, for the terminator: Replace hands on a bare pointer
    // without a length.
    std::vector<char16_t> text(static_cast<std::size_t>(stop - start) + 1);
    editor.nav1->SetPos(start);
    editor.nav1->GetTextBuf(text.data(), stop - start);
    double deleteUs = 0, insertUs = 0;
    for (auto _ : state) {
        auto begin = Clock::now();
        editor.Replace(start, stop, u"");
        deleteUs = Microseconds(Clock::now() - begin);
        begin = Clock::now();
        // Putting the text back at start restores the original length, so start and stop still
        // hold for the next iteration. The counters keep the times of the last one.
        editor.Replace(start, start, text.data());
        insertUs = Microseconds(Clock::now() - begin);
    }
    state.counters["delete_us"] = deleteUs;
    state.counters["reinsert_us"] = insertUs;
}
BENCHMARK(BM_DeleteAndReinsert100Paragraphs)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
