// Highlighting the 20 MB Pascal corpus file with the Pascal highlighter (sections, keywords,
// numbers) beside QScintilla's Pascal lexer and Lexilla's alone (see HighlightBench.h).
//
//   pascal_highlight_bench CORPUS_DIR      (the folder bench/corpus.sh made)
#include <Qsci/qscilexerpascal.h>

#include "HighlightBench.h"
#include "highlighters/OOPHighlighter.h"

#ifdef KESTO_LEXILLA_PEER
#include "LexillaPeer.h"
extern const Lexilla::LexerModule lmPascal;
#endif

namespace {

// The keyword set QScintilla 2.13 gives its Pascal lexer, for Lexilla alone to do the same work.
[[maybe_unused]] const char* const kPeerKeywords =
    "absolute abstract and array as asm assembler automated begin case cdecl class const constructor delayed "
    "deprecated destructor dispid dispinterface div do downto dynamic else end except experimental export exports "
    "external far file final finalization finally for forward function goto helper if implementation in inherited "
    "initialization inline interface is label library message mod near nil not object of on operator or out "
    "overload override packed pascal platform private procedure program property protected public published raise "
    "record reference register reintroduce repeat resourcestring safecall sealed set shl shr static stdcall strict "
    "string then threadvar to try type unit unsafe until uses var varargs virtual while winapi with xor add default "
    "implements index name nodefault read readonly remove stored write writeonly";

}  // namespace

int main(int argc, char** argv) {
    kesto::bench::THighlightBench bench{
        "pascal_highlight_bench",
        "pascal-20mb.pas",
        "ours: Pascal highlighter, sections, keywords and numbers",
        "  of which the section pass",
        "QScintilla: Pascal lexer, SCI_COLOURISE of the whole text",
        "Lexilla: Pascal lexer alone, Lex over the whole text",
        [](std::vector<std::unique_ptr<kesto::TComponent>>& owned) -> kesto::TKestoHighlighter& {
            return static_cast<kesto::TKestoHighlighter&>(*owned.emplace_back(std::make_unique<kesto::TOOPHighlighter>()));
        },
        [] { return new QsciLexerPascal(); },
        {},
    };
#ifdef KESTO_LEXILLA_PEER
    bench.LexillaRun = [](const std::string& document) { return kesto::bench::LexillaSeconds(lmPascal, kPeerKeywords, document); };
#endif
    return kesto::bench::RunHighlightBench(bench, argc, argv);
}
