// An edit leaves the records a full parse of the new text leaves: small fixtures of key shapes
// where the edit's re-parse once went its own way, each checked against a fresh control and
// against the look the keys must give.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/PadFixture.h"
#include "support/ParseAgreement.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

struct TSectionDef {
    std::u16string start, stop;
    std::int32_t context = 1;
    TWordOptions options{woMatchCase};
    bool parStop = false;
};
struct TKeywordDef {
    std::u16string word;
    std::int32_t context = 2;
    TWordOptions options{woWholeWordsOnly};
};
struct TKeys {
    std::vector<TSectionDef> sections;
    std::vector<TKeywordDef> keywords;
    bool resetKeywords = false;
};

std::unique_ptr<TKestopad> PadWith(const TKeys& keys) {
    auto pad = test::MakePad(400, 300);
    pad->SetUpdateMode(umOnNeed);
    for (const TSectionDef& s : keys.sections)
        pad->StartStopKeys().AddStartStopKey(s.start, s.stop, s.options, 0, s.context, 0, clNone, clNone, s.parStop);
    for (const TKeywordDef& k : keys.keywords) pad->Keywords().AddKeyWord(k.word, k.options, 1, k.context, 0, clNone, clNone);
    pad->Keywords().ResetKeywords = keys.resetKeywords;
    return pad;
}

// One letter per character, paragraphs apart: '-' none, 'a' + k keyword k, 'A' + s section s.
std::string Labels(TKestopad& pad) {
    std::string out;
    TParagraphsList& list = pad.IParList();
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        if (p > 0) out += ' ';
        const DynInfoRec* current = ParGetStartDyn(par);
        std::int32_t next = 0;
        for (std::int32_t o = 0; o < ParGetLength(par); ++o) {
            while (next < ParGetDynCount(par) && par->ParExtra->DynCodes[static_cast<std::size_t>(next)].DynOffset <= o)
                current = &par->ParExtra->DynCodes[static_cast<std::size_t>(next++)];
            const int level = DynSectionLevel(*current);
            const int key = level < 0 ? 0 : current->KeyIndex[static_cast<std::size_t>(level)];
            out += level < 0 ? '-' : key >= 0 ? static_cast<char>('a' + key) : static_cast<char>('A' + key + 32768);
        }
    }
    return out;
}

struct TEditCase {
    const char* what;
    TKeys keys;
    std::u16string text;
    std::int32_t from, to;  // the edit replaces from..to (nothing when from < 0)
    std::u16string typed;
    std::string labels;     // after the edit, paragraphs apart
};

TEST(IncrementalParsing, EditsLeaveWhatAFullParseLeaves) {
    const TKeys wholeWordBeginEnd{{{u"begin", u"end", 1, {woWholeWordsOnly}}}, {}};
    const TKeys tags{{{u"<", u" ", 3}, {u"<", u">", 4}}, {}};
    const TKeys commentAndInt{{{u"/*", u"*/"}}, {{u"int"}}};
    const TKeys commentAndEnd{{{u"/*", u"*/"}}, {{u"end", 2, {}}}};
    const TEditCase cases[] = {
        {"a whole-word stop key is no stop inside a word at the paragraph end", wholeWordBeginEnd, u"begin endx end.", -1, -1, u"",
         "AAAAAAAAAAAAAA-"},
        {"nor inside a word at the paragraph start", wholeWordBeginEnd, u"begin\r\nxend end.", -1, -1, u"", "AAAAA AAAAAAAA-"},
        {"typing after a tag's end leaves the tag closed", tags, u"<a >x\r\nb > c", 4, 4, u"y", "AAAB-- -----"},
        {"a keyword just before a new comment start", commentAndInt, u"intx y", 3, 4, u"/*", "aaaAAAA"},
        {"a comment is not closed by a stop key overlapping its start key", commentAndEnd, u"end/ x", 4, 4, u"*/", "aaaAAAAA"},
        {"with ResetKeywords a keyword re-matched at its record stays one level deep",
         {{}, {{u"end", 2}}, true}, u"end x", 4, 4, u"y", "aaa---"},
        {"an empty keyword among real ones never matches", {{}, {{u"if"}, {u"", 2, {}}, {u"then"}}}, u"if x the", 8, 8, u"n",
         "aa---cccc"},
        {"nor does an empty start key", {{{u"{", u"}"}, {u"", u""}, {u"(*", u"*)"}}, {}}, u"{a} (*b*", 8, 8, u")", "AAA-CCCCC"},
    };
    for (const TEditCase& c : cases) {
        auto pad = PadWith(c.keys);
        test::LoadText(*pad, c.text);
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
        if (c.from >= 0) {
            pad->SetSelStart(c.from);
            pad->SetSelLength(c.to - c.from);
            pad->SetSelText(c.typed);
        }
        test::ParsePending(*pad);
        EXPECT_EQ(Labels(*pad), c.labels) << c.what;
        EXPECT_EQ(test::ParseDifference(*pad, [&] { return PadWith(c.keys); }), "") << c.what;
        EXPECT_STORE_OK(pad->IParList(), {.DynChain = true}) << c.what;
    }
}

}  // namespace
}  // namespace kesto
