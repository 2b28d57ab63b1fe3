// The SQL highlighter over the 5 MB corpus of PostgreSQL's scripts, beside QScintilla's SQL
// lexer and Lexilla's alone (HighlightBench.h).
//
//   sql_highlight_bench CORPUS_DIR      (the folder bench/corpus.sh made)
#include <Qsci/qscilexersql.h>

#include "HighlightBench.h"
#include "highlighters/SQLHighlighter.h"

#ifdef KESTO_LEXILLA_PEER
#include "ILexer.h"
#include "LexerModule.h"
extern const Lexilla::LexerModule lmSQL;
#endif

int main(int argc, char** argv) {
    kesto::bench::THighlightBench bench{"sql_highlight_bench", "sql-5mb.sql", "SQL highlighter", "SQL lexer",
                                        [] { return std::make_unique<kesto::TSQLHighlighter>(); },
                                        [](QObject* parent) { return new QsciLexerSQL(parent); }};
#ifdef KESTO_LEXILLA_PEER
    bench.Lexilla = &lmSQL;
#endif
    return kesto::bench::RunHighlightBench(argc, argv, bench);
}
