// The section and keyword passes over 20 MB of real Free Pascal sources with a Pascal keyword
// list and comment and string sections. The corpus comes from bench/corpus.sh; its folder is
// KESTO_CORPUS (default build/corpus).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "PascalKeys.h"
#include "RecordBytes.h"
#include "control/Kestopad.h"

namespace kesto {
namespace {

// The lambda runs once, on the first call, and later calls return the same string, so the file is
// read a single time for the whole program. A file that can't be opened puts nothing into the
// string stream and gives an empty string, which both benchmarks test before they load anything.
const std::string& Source() {
    static const std::string bytes = [] {
        const char* dir = std::getenv("KESTO_CORPUS");
        std::ifstream in(std::string(dir != nullptr ? dir : "build/corpus") + "/pascal-20mb.pas", std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }();
    return bytes;
}

// Builds a fresh control for one iteration: keywords and sections first, then the corpus bytes
// straight into the paragraph list. The parse passes are left to the caller, which decides what
// falls inside the timed span.
std::unique_ptr<TKestopad> LoadedControl() {
    auto pad = std::make_unique<TKestopad>();
    bench::AddPascalKeys(*pad);
    TParagraphsList& list = pad->IParList();
    list.CleanUp();
    TPointerStream stream(Source().data(), static_cast<std::int64_t>(Source().size()));
    TkpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(stream, tfBytes, u' ', false, lineBreak, nullptr, 300);
    return pad;
}

// Memory of the dynamic records (and of the extended paragraph records they need) per byte of source.
void CountRecords(benchmark::State& state, TKestopad& pad) {
    const bench::TRecordBytes bytes = bench::RecordBytes(pad.IParList());
    const double source = static_cast<double>(Source().size());
    state.counters["record_bytes_per_source_byte"] = static_cast<double>(bytes.records) / source;
    // This counter includes the first one. With 20 MB of source, 30 MB of records and 10 MB of
    // extended records, the two counters read 1.5 and 2.0.
    state.counters["with_extended_pars_per_source_byte"] = static_cast<double>(bytes.records + bytes.extended) / source;
}

void BM_SectionPass(benchmark::State& state) {
    if (Source().empty()) {
        state.SkipWithError("no corpus: run bench/corpus.sh build/corpus");
        return;
    }
    // Declared outside the loop so that the last parsed control is still there for CountRecords.
    std::unique_ptr<TKestopad> pad;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration parses a newly loaded control, so no pass starts from the records of an
        // earlier one. The assignment also destroys the previous control while the clock is
        // stopped.
        pad = LoadedControl();
        state.ResumeTiming();
        pad->DoDynParse(0, pad->ParagraphCount() - 1, true);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Source().size()));
    CountRecords(state, *pad);
}
BENCHMARK(BM_SectionPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KeywordPass(benchmark::State& state) {
    if (Source().empty()) {
        state.SkipWithError("no corpus: run bench/corpus.sh build/corpus");
        return;
    }
    std::unique_ptr<TKestopad> pad;
    for (auto _ : state) {
        state.PauseTiming();
        pad = LoadedControl();
        // The section pass runs with the clock stopped, so the time reported is that of the
        // keyword pass alone, over text whose sections have already been parsed.
        pad->DoDynParse(0, pad->ParagraphCount() - 1, true);
        state.ResumeTiming();
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Source().size()));
    CountRecords(state, *pad);
}
BENCHMARK(BM_KeywordPass)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
