// The Pascal highlighter over the 20 MB Pascal corpus file, beside QScintilla's Pascal lexer and
// Lexilla's alone (HighlightBench.h).
//
//   pascal_highlight_bench CORPUS_DIR      (the folder bench/corpus.sh made)
#include <Qsci/qscilexerpascal.h>

#include "HighlightBench.h"
#include "highlighters/OOPHighlighter.h"

#ifdef KESTO_LEXILLA_PEER
#include "ILexer.h"
#include "LexerModule.h"
extern const Lexilla::LexerModule lmPascal;
#endif

int main(int argc, char** argv) {
    kesto::bench::THighlightBench bench{"pascal_highlight_bench", "pascal-20mb.pas", "Pascal highlighter", "Pascal lexer",
                                        [] { return std::make_unique<kesto::TOOPHighlighter>(); },
                                        [](QObject* parent) { return new QsciLexerPascal(parent); }};
#ifdef KESTO_LEXILLA_PEER
    bench.Lexilla = &lmPascal;
#endif
    return kesto::bench::RunHighlightBench(argc, argv, bench);
}
