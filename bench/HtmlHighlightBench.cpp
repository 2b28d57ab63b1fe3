// The HTML highlighter as the window has it, the URL highlighter finding addresses in its
// comments, over the 20 MB HTML corpus file (the system's HTML manuals), beside QScintilla's
// HTML lexer and Lexilla's alone (HighlightBench.h).
//
//   html_highlight_bench CORPUS_DIR      (the folder bench/corpus.sh made)
#include <Qsci/qscilexerhtml.h>

#include "HighlightBench.h"
#include "highlighters/HtmlHighlighter.h"
#include "highlighters/URLHighlighter.h"

#ifdef KESTO_LEXILLA_PEER
#include "ILexer.h"
#include "LexerModule.h"
extern const Lexilla::LexerModule lmHTML;
#endif

int main(int argc, char** argv) {
    kesto::bench::THighlightBench bench{"html_highlight_bench", "html-20mb.html", "HTML highlighter with addresses in its comments",
                                        "HTML lexer",
                                        [] {
                                            auto html = std::make_unique<kesto::THtmlHighlighter>();
                                            auto* urls = new kesto::TURLHighlighter(html.get());  // freed by its owner
                                            urls->SetScope(kesto::THtmlHighlighter::hsComment);
                                            html->SetSubHighlighter(urls);
                                            return html;
                                        },
                                        [](QObject* parent) { return new QsciLexerHTML(parent); }};
#ifdef KESTO_LEXILLA_PEER
    bench.Lexilla = &lmHTML;
#endif
    return kesto::bench::RunHighlightBench(argc, argv, bench);
}
