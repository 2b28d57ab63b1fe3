// The paragraph store with a million lines of real headers, laid out as loading leaves it:
// compact records pointing into shared 65500-character buffers.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <memory>

#include "Corpus.h"
#include "textstore/ParagraphsList.h"

namespace kesto {
namespace {

constexpr std::int32_t kParagraphs = 1000000;
constexpr std::size_t kLoadBufferChars = 65500;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void FillLikeLoading(TParagraphsList& list, const std::vector<std::u16string>& lines) {
    list.CleanUp();
    char16_t* buffer = nullptr;
    std::size_t used = kLoadBufferChars;
    std::int32_t offset = 0;
    std::int32_t line = 0;
    for (const std::u16string& text : lines) {
        if (used + text.size() + 1 > kLoadBufferChars) {
            list.fBufferList.push_back({std::make_unique_for_overwrite<char16_t[]>(kLoadBufferChars)});
            buffer = list.fBufferList.back().Buf.get();
            used = 0;
        }
        ParInfo rec{};
        rec.ParText = buffer + used;
        std::copy(text.begin(), text.end(), rec.ParText);
        rec.ParText[text.size()] = 0;
        used += text.size() + 1;
        ParSetLength(&rec, static_cast<std::int32_t>(text.size()));
        rec.StartOffset = offset;
        rec.StartLine = line++;
        list.Add(rec);
        offset += static_cast<std::int32_t>(text.size()) + 2;
    }
    list.fTextLen = offset - 2;
    list.fTrueLineCount = list.fVisibleLineCount = line;
}

const std::vector<std::u16string>& Lines() {
    static const std::vector<std::u16string> lines = bench::HeaderLines(kParagraphs);
    return lines;
}

// Bytes per paragraph: the records alone (whole blocks), and records with the text buffers,
// counted from the store and measured on the heap.
void BM_StoreMemory(benchmark::State& state) {
    const auto& lines = Lines();
    double heapBytes = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto list = std::make_unique<TParagraphsList>();
        FillLikeLoading(*list, lines);
        heapBytes = static_cast<double>(HeapInUse() - before);
        benchmark::DoNotOptimize(list.get());
    }
    TParagraphsList list;
    FillLikeLoading(list, lines);
    const double n = list.Count();
    const double records = static_cast<double>(list.Capacity()) * sizeof(ParInfo);
    const double text = static_cast<double>(list.fBufferList.size() * kLoadBufferChars * sizeof(char16_t));
    state.counters["paragraphs"] = n;
    state.counters["record_bytes_per_par"] = records / n;
    state.counters["record_and_text_bytes_per_par"] = (records + text) / n;
    state.counters["heap_bytes_per_par"] = heapBytes / n;
    state.counters["avg_chars_per_par"] = list.fTextLen / n;
}
BENCHMARK(BM_StoreMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// One pass of the offset and line update over every paragraph, as after a keystroke at the top.
void BM_UpdateOffsetsLines(benchmark::State& state) {
    TParagraphsList list;
    FillLikeLoading(list, Lines());
    std::int32_t change = 1;
    for (auto _ : state) {
        list.UpdateOffsetsLines(0, change, change);
        change = -change;
        benchmark::ClobberMemory();
    }
    state.counters["paragraphs"] = list.Count();
}
BENCHMARK(BM_UpdateOffsetsLines)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
