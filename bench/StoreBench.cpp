// The paragraph store with a million lines of real headers, laid out as loading leaves it.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

#include "Corpus.h"
#include "LoadedStore.h"
#include "textstore/ParagraphsList.h"

namespace kesto {
namespace {

constexpr std::int32_t kParagraphs = 1000000;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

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
        bench::FillLikeLoading(*list, lines);
        heapBytes = static_cast<double>(HeapInUse() - before);
        benchmark::DoNotOptimize(list.get());
    }
    TParagraphsList list;
    bench::FillLikeLoading(list, lines);
    const double n = list.Count();
    const double records = static_cast<double>(list.Capacity()) * sizeof(ParInfo);
    const double text = static_cast<double>(list.fBufferList.size() * bench::kLoadBufferChars * sizeof(char16_t));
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
    bench::FillLikeLoading(list, Lines());
    std::int32_t change = 1;
    for (auto _ : state) {
        list.UpdateOffsetsLines(0, change, change);
        change = -change;
        benchmark::ClobberMemory();
    }
    state.counters["paragraphs"] = list.Count();
}
BENCHMARK(BM_UpdateOffsetsLines)->Unit(benchmark::kMicrosecond);

// Loading a million lines of headers from memory in the byte form.
void BM_LoadFromStream(benchmark::State& state) {
    std::string bytes;
    for (const std::u16string& line : Lines()) {
        for (char16_t c : line) bytes += static_cast<char>(c);
        bytes += '\n';
    }
    for (auto _ : state) {
        TParagraphsList list;
        TPointerStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        TkpsLineBreak lineBreak = psbCRLF;
        list.LoadFromStream(stream, true, 0, false, lineBreak, nullptr, 300);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
