// The section and keyword passes over 20 MB of real Free Pascal sources with a Pascal keyword
// list and comment and string sections. The corpus comes from bench/corpus.sh; its folder is
// KESTO_CORPUS (default build/corpus).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "control/Kestopad.h"

namespace kesto {
namespace {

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

std::unique_ptr<TKestopad> LoadedControl() {
    auto pad = std::make_unique<TKestopad>();
    TStartStopKeyList& sections = pad->StartStopKeys();
    sections.AddStartStopKey(u"{", u"}", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), false);
    sections.AddStartStopKey(u"(*", u"*)", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), false);
    sections.AddStartStopKey(u"//", u"", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), true);
    sections.AddStartStopKey(u"'", u"'", {woMatchCase}, 0, 2, 0, clNone, RGB(128, 0, 0), true);
    for (const char16_t* word :
         {u"and", u"array", u"as", u"asm", u"begin", u"case", u"class", u"const", u"constructor", u"destructor",
          u"dispinterface", u"div", u"do", u"downto", u"else", u"end", u"except", u"exports", u"file", u"finalization",
          u"finally", u"for", u"function", u"goto", u"if", u"implementation", u"in", u"inherited", u"initialization",
          u"inline", u"interface", u"is", u"label", u"library", u"mod", u"nil", u"not", u"object", u"of", u"or", u"out",
          u"packed", u"procedure", u"program", u"property", u"raise", u"record", u"repeat", u"resourcestring", u"set",
          u"shl", u"shr", u"string", u"then", u"threadvar", u"to", u"try", u"type", u"unit", u"until", u"uses", u"var",
          u"while", u"with", u"xor", u"absolute", u"abstract", u"assembler", u"automated", u"cdecl", u"default",
          u"deprecated", u"dynamic", u"export", u"external", u"far", u"forward", u"implements", u"index", u"message",
          u"name", u"near", u"nodefault", u"overload", u"override", u"pascal", u"platform", u"private", u"protected",
          u"public", u"published", u"read", u"readonly", u"register", u"reintroduce", u"safecall", u"stdcall",
          u"stored", u"virtual", u"write", u"writeonly", u"specialize", u"generic", u"operator"})
        pad->Keywords().AddKeyWord(word, {woWholeWordsOnly}, 1, 1, 0, clNone, clNone);
    TParagraphsList& list = pad->IParList();
    list.CleanUp();
    TPointerStream stream(Source().data(), static_cast<std::int64_t>(Source().size()));
    TkpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(stream, tfBytes, u' ', false, lineBreak, nullptr, 300);
    return pad;
}

// Memory of the dynamic records (and of the extended paragraph records they need) per byte of source.
void CountRecords(benchmark::State& state, TKestopad& pad) {
    std::size_t records = 0, extended = 0;
    TParagraphsList& list = pad.IParList();
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        if (!ParIsExtended(par)) continue;
        extended += sizeof(ParExtraInfo);
        records += par->ParExtra->DynCodes.capacity() * sizeof(DynInfoRec);
    }
    const double source = static_cast<double>(Source().size());
    state.counters["record_bytes_per_source_byte"] = static_cast<double>(records) / source;
    state.counters["with_extended_pars_per_source_byte"] = static_cast<double>(records + extended) / source;
}

void BM_SectionPass(benchmark::State& state) {
    if (Source().empty()) {
        state.SkipWithError("no corpus: run bench/corpus.sh build/corpus");
        return;
    }
    std::unique_ptr<TKestopad> pad;
    for (auto _ : state) {
        state.PauseTiming();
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
