// Highlighting the 20 MB HTML corpus file (the system's HTML manuals) with the HTML
// highlighter as the window has it, the URL highlighter finding addresses in its comments,
// beside QScintilla's HTML lexer and Lexilla's alone (see HighlightBench.h).
//
//   html_highlight_bench CORPUS_DIR      (the folder bench/corpus.sh made)
#include <Qsci/qscilexerhtml.h>

#include "HighlightBench.h"
#include "highlighters/HtmlHighlighter.h"
#include "highlighters/URLHighlighter.h"

#ifdef KESTO_LEXILLA_PEER
#include "LexillaPeer.h"
extern const Lexilla::LexerModule lmHTML;
#endif

namespace {

// The keyword set QScintilla 2.13 gives its HTML lexer, for Lexilla alone to do the same work.
[[maybe_unused]] const char* const kPeerKeywords =
    "a abbr acronym address applet area b base basefont bdo big blockquote body br button caption center cite code "
    "col colgroup dd del dfn dir div dl dt em fieldset font form frame frameset h1 h2 h3 h4 h5 h6 head hr html i "
    "iframe img input ins isindex kbd label legend li link map menu meta noframes noscript object ol optgroup option p "
    "param pre q s samp script select small span strike strong style sub sup table tbody td textarea tfoot th thead "
    "title tr tt u ul var xml xmlns href src name id class style type value width height alt title";

}  // namespace

int main(int argc, char** argv) {
    kesto::bench::THighlightBench bench{
        "html_highlight_bench",
        "html-20mb.html",
        "ours: HTML highlighter, addresses in its comments",
        "  of which the section pass (the markup)",
        "QScintilla: HTML lexer, SCI_COLOURISE of the whole text",
        "Lexilla: HTML lexer alone, Lex over the whole text",
        [](std::vector<std::unique_ptr<kesto::TComponent>>& owned) -> kesto::TKestoHighlighter& {
            auto& urls = static_cast<kesto::TURLHighlighter&>(*owned.emplace_back(std::make_unique<kesto::TURLHighlighter>()));
            auto& html = static_cast<kesto::THtmlHighlighter&>(*owned.emplace_back(std::make_unique<kesto::THtmlHighlighter>()));
            urls.SetScope(kesto::THtmlHighlighter::hsComment);
            html.SetSubHighlighter(&urls);
            return html;
        },
        [] { return new QsciLexerHTML(); },
        {},
    };
#ifdef KESTO_LEXILLA_PEER
    bench.LexillaRun = [](const std::string& document) { return kesto::bench::LexillaSeconds(lmHTML, kPeerKeywords, document); };
#endif
    return kesto::bench::RunHighlightBench(bench, argc, argv);
}
