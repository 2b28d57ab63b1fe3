// The C/C++ highlighter over the 20 MB corpus of C and C++ headers, beside QScintilla's C++
// lexer and Lexilla's alone (HighlightBench.h).
//
//   cpp_highlight_bench CORPUS_DIR      (the folder bench/corpus.sh made)
#include <Qsci/qscilexercpp.h>

#include "HighlightBench.h"
#include "highlighters/CPPHighlighter.h"

#ifdef KESTO_LEXILLA_PEER
#include "ILexer.h"
#include "LexerModule.h"
extern const Lexilla::LexerModule lmCPP;
#endif

int main(int argc, char** argv) {
    kesto::bench::THighlightBench bench{"cpp_highlight_bench", "headers-20mb.h", "C/C++ highlighter", "C++ lexer",
                                        [] { return std::make_unique<kesto::TCPPHighlighter>(); },
                                        [](QObject* parent) { return new QsciLexerCPP(parent); }};
#ifdef KESTO_LEXILLA_PEER
    bench.Lexilla = &lmCPP;
#endif
    return kesto::bench::RunHighlightBench(argc, argv, bench);
}
