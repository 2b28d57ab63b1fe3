// The HTML highlighter on the system's HTML manuals, compared with an independent tokenizer:
// Python's html.parser (python3, a test tool only) gives the tag names, attribute name and
// value spans, comments, character references and script contents of the same files. Every
// place where the two differ is put into one of the kinds listed below, each a known
// difference of rules; a place of no known kind fails the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "HilitLabels.h"
#include "PascalSources.h"
#include "highlighters/HtmlHighlighter.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"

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

TKind KindOf(TKestopad& Pad, std::int32_t Par, std::size_t At, const std::string& Labels, char Ours, char Theirs) {
    const auto either = [&](char c) { return Ours == c || Theirs == c; };
    if (Theirs == 'y') return kStyleContent;
    if (Ours == 'u')
        return ItemCodeAt(Pad, Par, static_cast<std::int32_t>(At)) == THtmlHighlighter::icUnknownTag ? kUnknownElement : kNoAttributes;
    if (Theirs == 'a' && Labels[At] == 't') return kAttributeAlone;
    if (Theirs == 'v' && At == 0) return kValueOverLines;
    if (Ours == 'r' && Theirs == '.') return kLoneAmpersand;
    if (Ours == 'x') return kServerBlock;
    if (either('c')) return kCommentEnd;
    if (either('p')) return kInstructionEnd;
    if (either('s')) return kScriptEnd;
    return kOther;
}

// html.parser's classes of every file, read from the script in one run.
std::map<std::string, std::vector<std::string>> TheirClasses(const std::vector<std::string>& files) {
    const std::filesystem::path list = std::filesystem::temp_directory_path() / ("kesto-html-parser-" + std::to_string(::getpid()));
    {
        std::ofstream out(list);
        for (const std::string& f : files) out << f << '\n';
    }
    std::map<std::string, std::vector<std::string>> result;
    const std::string command = std::string(KESTO_PYTHON3) + " " + KESTO_HTML_PARSER_SCRIPT + " " + list.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe != nullptr) {
        std::string line, current;
        for (int c; (c = std::fgetc(pipe)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            if (line.rfind("FILE ", 0) == 0)
                current = line.substr(5);
            else if (line != "END")
                result[current].push_back(line);
            line.clear();
        }
        ::pclose(pipe);
    }
    std::filesystem::remove(list);
    return result;
}

bool PythonPresent() {
    return KESTO_PYTHON3[0] != '\0' && std::system((std::string(KESTO_PYTHON3) + " -c 'import html.parser' 2>/dev/null").c_str()) == 0;
}

TEST(HtmlParserOracle, TagsAttributesCommentsAndReferencesAgreeBeyondTheKnownDifferences) {
    if (!PythonPresent()) GTEST_SKIP() << "python3 with its html.parser is not installed: the oracle is skipped";
    const std::vector<std::string> all = test::CorpusFiles("lists/html");
    if (all.empty()) GTEST_SKIP() << "no HTML manuals: KESTO_CORPUS names the corpus folder";
    std::vector<std::string> files;
    for (std::size_t i = 0; i < all.size() && files.size() < 300; i += std::max<std::size_t>(1, all.size() / 300)) files.push_back(all[i]);
    const std::map<std::string, std::vector<std::string>> theirs = TheirClasses(files);
    ASSERT_EQ(theirs.size(), files.size()) << "the script did not answer for every file";

    std::map<TKind, int> counts;
    std::int64_t characters = 0, agreeing = 0;
    std::map<char, std::pair<std::int64_t, std::int64_t>> byClass;  // html.parser's class: agreeing, all
    int filesAgreeing = 0, shown = 0;
    THtmlHighlighter highlighter;
    for (const std::string& file : files) {
        const std::vector<std::string>& py = theirs.at(file);
        auto pad = test::PadWithText(highlighter, test::BytesAsText(test::ReadFile(file)));
        ASSERT_EQ(pad->ParagraphCount(), static_cast<std::int32_t>(py.size())) << file;
        bool differs = false;
        for (std::int32_t p = 0; p < pad->ParagraphCount(); ++p) {
            const std::u16string text = test::ParagraphText(*pad, p);
            const std::string labels = test::HtmlLabels(*pad, p);
            const std::string ours = OurClasses(labels, text);
            const std::string& their = py[static_cast<std::size_t>(p)];
            ASSERT_EQ(ours.size(), their.size()) << file << ", line " << p + 1;
            characters += static_cast<std::int64_t>(ours.size());
            // A style sheet is plain text to both.
            const auto agree = [&](std::size_t i) { return ours[i] == (their[i] == 'y' ? '.' : their[i]); };
            for (std::size_t i = 0; i < ours.size(); ++i) {
                auto& [same, total] = byClass[their[i]];
                same += agree(i) ? 1 : 0;
                ++total;
            }
            for (std::size_t i = 0; i < ours.size();) {
                if (agree(i)) {
                    ++agreeing;
                    ++i;
                    continue;
                }
                std::size_t end = i;
                while (end < ours.size() && !agree(end)) ++end;
                const TKind kind = KindOf(*pad, p, i, labels, ours[i], their[i]);
                if (kind == kOther && shown < 60) {
                    ++shown;
                    ADD_FAILURE() << file << ", line " << p + 1 << ", columns " << i + 1 << ".." << end << "\n text   "
                                  << std::string(text.begin(), text.end()) << "\n labels " << labels << "\n ours   " << ours
                                  << "\n theirs " << their;
                }
                ++counts[kind];
                differs = true;
                i = end;
            }
        }
        if (!differs) ++filesAgreeing;
        pad->SetHighlighter(nullptr);
    }
    std::printf("%zu files, %lld characters: %d files agree throughout, %.4f%% of the characters agree\n", files.size(),
                static_cast<long long>(characters), filesAgreeing, 100.0 * static_cast<double>(agreeing) / static_cast<double>(characters));
    const std::map<char, const char*> classNames = {{'n', "tag names"},        {'a', "attribute names"}, {'v', "attribute values"},
                                                    {'c', "comments"},         {'r', "references"},      {'s', "script contents"},
                                                    {'p', "processing instructions"}};
    for (const auto& [c, name] : classNames)
        if (byClass.count(c) != 0)
            std::printf("  %s: %lld of %lld characters the same\n", name, static_cast<long long>(byClass[c].first),
                        static_cast<long long>(byClass[c].second));
    std::printf("differences, by kind:\n");
    for (const auto& [kind, n] : counts) std::printf("  %6d  %s\n", n, kKindNames[kind]);
    EXPECT_EQ(counts[kOther], 0);
}

}  // namespace
}  // namespace kesto
