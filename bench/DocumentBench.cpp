// The application's document files on the 20 MB Pascal corpus (bench/corpus.sh; its folder is
// KESTO_CORPUS, default build/corpus): opening it, counting what a single-byte save would
// lose, and saving it safely (new file, flush to disk, rename) beside a plain overwrite.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/DocumentFile.h"

namespace kesto {
namespace {

std::string CorpusFile() {
    const char* dir = std::getenv("KESTO_CORPUS");
    return std::string(dir != nullptr ? dir : "build/corpus") + "/pascal-20mb.pas";
}

std::unique_ptr<TKestopad> MakePad() {
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umOnNeed);  // the load alone, no layout
    pad->SetStaticFormat(true);
    return pad;
}

bool HasCorpus(benchmark::State& state) {
    if (std::filesystem::exists(CorpusFile())) return true;
    state.SkipWithError("no corpus: run bench/corpus.sh build/corpus");
    return false;
}

// Where the saves go: beside nothing else, removed afterwards.
struct TSaveFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "kesto-document-bench";
    TSaveFolder() { std::filesystem::create_directories(path); }
    ~TSaveFolder() { std::filesystem::remove_all(path); }
};

void BM_OpenDocument(benchmark::State& state) {
    if (!HasCorpus(state)) return;
    auto pad = MakePad();
    for (auto _ : state) app::OpenDocument(*pad, CorpusFile());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(CorpusFile())));
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

void BM_UnencodableCount(benchmark::State& state) {
    if (!HasCorpus(state)) return;
    auto pad = MakePad();
    app::OpenDocument(*pad, CorpusFile());
    const auto encoding = static_cast<TEncodingKind>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(app::UnencodableCount(*pad, encoding));
    state.SetLabel(TEncoding(encoding).Name());
    state.SetBytesProcessed(state.iterations() * pad->CharCount() * 2);
}
BENCHMARK(BM_UnencodableCount)->Arg(enANSI)->Arg(enASCII)->Arg(enUTF8)->Arg(enUnicode)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state) {
    if (!HasCorpus(state)) return;
    auto pad = MakePad();
    const app::TFileFormat format = app::OpenDocument(*pad, CorpusFile()).Format;
    const TSaveFolder folder;
    const std::string name = (folder.path / "doc.pas").string();
    for (auto _ : state) app::SaveDocument(*pad, name, format);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);

// The plain overwrite the safe save is measured against: the same text, no flush, no rename.
void BM_OverwriteFile(benchmark::State& state) {
    if (!HasCorpus(state)) return;
    auto pad = MakePad();
    app::OpenDocument(*pad, CorpusFile());
    const TSaveFolder folder;
    const std::string name = (folder.path / "doc.pas").string();
    for (auto _ : state) pad->Lines().SaveToFile(name);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(name)));
}
BENCHMARK(BM_OverwriteFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
