// The HTML highlighter on the system's HTML manuals, compared with an independent tokenizer:
// Python's html.parser (python3, a test tool only) gives the tag names, attribute name and
// value spans, comments, character references and script contents of the same files. Every
// place where the two differ is put into one of the kinds listed below, each a known
// difference of rules; a place of no known kind fails the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HilitLabels.h"
#include "OracleComparison.h"
#include "highlighters/HtmlHighlighter.h"
#include "support/CorpusFiles.h"

namespace kesto {
namespace {

// The kinds of difference, with what explains each. The last few do not occur in this
// machine's manuals; other machines' may hold them.
enum TKind {
    kUnknownElement,      // a tag whose name is none of the highlighter's 106 elements (HTML 4's:
                          // PRE, SECTION, NAV and the later ones are not), or glued to a "/" as in
                          // <br/>, or a "<" with no name after it: an unknown tag to its ">" here,
                          // its attributes not looked for
    kNoAttributes,        // an element that takes no attributes here (HTML, HEAD, TITLE, B, I,
                          // U, S, BR): what html.parser reads as its attributes is not looked for
    kAttributeAlone,      // an attribute without "=" (<option selected>): html.parser names it;
                          // here an attribute is found by its "="
    kStyleContent,        // inside a STYLE element, raw text to html.parser: a comment (the old
                          // way of hiding a style sheet) or a reference is found here as anywhere
    kValueOverLines,      // a quoted value that goes on over a line end: here it ends with its
                          // line, and the next line is read as the inside of the tag
    kLoneAmpersand,       // an "&" that html.parser leaves as text (a blank or a character other
                          // than a letter or "#" after it): a reference of its own here
    kServerBlock,         // a "<% %>" block: plain text to html.parser
    kCommentEnd,          // a comment html.parser ends otherwise: "<!-->" ends at once here, and
                          // "-- >" ends one there, not here
    kInstructionEnd,      // a processing instruction ends at its first ">" for html.parser, at
                          // "?>" here
    kScriptEnd,           // "</script" and a blank or "/" ends a script for html.parser; here only
                          // "</script>" does
    kOther,
};
const char* const kKindNames[] = {
    "tag of an element the highlighter does not know",
    "attributes of an element that takes none here",
    "attribute without a value",
    "comment or reference inside a STYLE element",
    "quoted value going on over a line end",
    "& that starts no reference for html.parser",
    "<% %> block",
    "comment ended otherwise",
    "processing instruction ended otherwise",
    "script ended otherwise",
    "other",
};

// Our states in html.parser's classes: names (the "/SCRIPT" of a script's closing tag too),
// attribute names without their "=" and the blanks around it, values without the blanks
// before them, comments, references, script contents, processing instructions; brackets and
// the rest of a tag are '.'.
std::string OurClasses(const std::string& labels, const std::u16string& text) {
    std::string out(labels.size(), '.');
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const char l = labels[i];
        if (std::string_view("ncrspxu").find(l) != std::string_view::npos) out[i] = l;
        if (l == 'a' && text[i] != u' ' && text[i] != u'=') out[i] = 'a';
        if (l == 'v') out[i] = text[i] == u' ' && (i == 0 || out[i - 1] != 'v') ? '.' : 'v';
        if (l == 'e' && text[i] == u'<' && labels.compare(i, 9, "eeeeeeeee") == 0) out.replace(i + 1, 7, "nnnnnnn");
    }
    return out;
}

// The item code of the record in force at a place: the element of a tag, or another item.
int ItemCodeAt(TKestopad& Pad, std::int32_t Par, std::int32_t Offset) {
    TKestoNavigator nav(&Pad);
    nav.SetParNumber(Par);
    nav.SetParOffset(Offset);
    nav.RightOfDyn();
    const DynInfoRec r = nav.DynAttr();
    const int level = DynSectionLevel(r);
    return level < 0 ? -1 : r.KeyIndex[static_cast<std::size_t>(level)] + 32768;
}

test::TVerdict Classify(const test::TMismatch& m) {
    const char ours = m.ours[m.from], theirs = m.theirs()[m.from];
    const auto either = [&](char c) { return ours == c || theirs == c; };
    if (theirs == 'y') return {kStyleContent};
    if (ours == 'u')
        return {ItemCodeAt(m.pad, m.line, static_cast<std::int32_t>(m.from)) == THtmlHighlighter::icUnknownTag ? kUnknownElement
                                                                                                               : kNoAttributes};
    if (theirs == 'a' && m.labels[m.from] == 't') return {kAttributeAlone};
    if (theirs == 'v' && m.from == 0) return {kValueOverLines};
    if (ours == 'r' && theirs == '.') return {kLoneAmpersand};
    if (ours == 'x') return {kServerBlock};
    if (either('c')) return {kCommentEnd};
    if (either('p')) return {kInstructionEnd};
    if (either('s')) return {kScriptEnd};
    return {kOther};
}

TEST(HtmlParserOracle, TagsAttributesCommentsAndReferencesAgreeBeyondTheKnownDifferences) {
    if (KESTO_PYTHON3[0] == '\0' || !test::CommandWorks(std::string(KESTO_PYTHON3) + " -c 'import html.parser'"))
        GTEST_SKIP() << "python3 with its html.parser is not installed: the oracle is skipped";
    const std::vector<std::string> files = test::SpreadOver(test::CorpusFiles("lists/html"), 300);
    if (files.empty()) GTEST_SKIP() << "no HTML manuals: KESTO_CORPUS names the corpus folder";
    THtmlHighlighter highlighter;
    // A style sheet is plain text to both.
    test::CompareWithOracle(highlighter, files, test::ScriptClasses(std::string(KESTO_PYTHON3) + " " + KESTO_HTML_PARSER_SCRIPT, files),
                            test::kHtmlLetters, OurClasses, Classify, kKindNames, "y");
}

}  // namespace
}  // namespace kesto
