// Column blocks of 100,000 lines in a million-line text: deleting one, pasting one, and undoing
// the deletion. Each edit walks the block's paragraphs one by one; the records after them are
// shifted once per block, not once per line.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Samples.h"
#include "control/Kestopad.h"

namespace kesto {
namespace {

constexpr std::int32_t kParagraphs = 1000000;
constexpr std::int32_t kBlockLines = 100000;
constexpr std::int32_t kFirstLine = 450000;

std::unique_ptr<TKestopad> MillionLines() {
    static const std::u16string text = [] {
        std::u16string all;
        for (std::int32_t i = 0; i < kParagraphs; ++i) {
            if (i > 0) all += u"\r\n";
            all += u"procedure Line" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"(Count: Integer);";
        }
        return all;
    }();
    auto pad = std::make_unique<TKestopad>();
    pad->SetUndoMaxLevel(1000000);  // a step of 100,000 lines must stay undoable
    pad->SetUndoMaxSpace(0);
    pad->SetUpdateMode(umOnNeed);
    pad->SetWordWrap(false);  // column blocks need lines that are paragraphs
    pad->SetBounds(0, 0, 800, 600);
    pad->HandleNeeded();
    TPointerStream stream(text.data(), static_cast<std::int64_t>(text.size() * 2));
    pad->LoadFromStream(stream, false);
    return pad;
}

void TimeOnce(benchmark::State& state, const char* counter, bench::Clock::duration d) {
    state.counters[counter] = std::chrono::duration<double, std::milli>(d).count();
}

void BM_ColumnBlock(benchmark::State& state) {
    for (auto _ : state) {
        auto pad = MillionLines();
        const std::int32_t chars = pad->CharCount();
        pad->SelectBlock(2, kFirstLine, 6, kFirstLine + kBlockLines - 1);
        auto start = bench::Clock::now();
        pad->ClearSelection();
        TimeOnce(state, "delete_ms", bench::Clock::now() - start);
        if (pad->CharCount() != chars - 4 * kBlockLines) state.SkipWithError("the block was not deleted");

        std::u16string block;
        for (std::int32_t i = 0; i < kBlockLines; ++i) block += u"abcd\r\n";
        pad->SetSelStart(pad->IParList().ParPtr(kFirstLine)->StartOffset + 2);
        start = bench::Clock::now();
        pad->InsertBlock(block);
        TimeOnce(state, "insert_ms", bench::Clock::now() - start);
        if (pad->CharCount() != chars) state.SkipWithError("the block was not inserted");

        start = bench::Clock::now();
        pad->Undo();
        TimeOnce(state, "undo_insert_ms", bench::Clock::now() - start);
        if (pad->CharCount() != chars - 4 * kBlockLines) state.SkipWithError("the paste was not undone");
    }
}
BENCHMARK(BM_ColumnBlock)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
