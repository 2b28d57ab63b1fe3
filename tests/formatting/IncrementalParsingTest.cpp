// An edit leaves the records a full parse of the new text leaves: small fixtures of key shapes
// where the edit's re-parse once went its own way, each checked against a fresh control and
// against the look the keys must give.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "formatting/PassSupport.h"
#include "support/BraceSections.h"
#include "support/PadFixture.h"
#include "support/ParseAgreement.h"
#include "support/StoreInvariants.h"
#include "textstore/DynRange.h"

namespace kesto {
namespace {

// One section key as PadWith hands it to AddStartStopKey. An entry that names only its two keys
// matches case, has context 1 and does not stop at the paragraph end.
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
// The cases fill this by position, as in {{}, {{u"end", 2}}, true}, so a new member belongs at the
// end or the existing entries change their meaning.
struct TKeys {
    std::vector<TSectionDef> sections;
    std::vector<TKeywordDef> keywords;
    bool resetKeywords = false;
    bool braces = false;  // a highlighter's sections, numbered after the control's
};

// One highlighter serves both the edited pad and the pads PadWith builds for the comparison, so it
// has to keep no state of a single pad.
test::TBraceSections gBraces;

// Adds the keys before any text is loaded. The order of adding gives each key its number, and so
// its letter in Labels: the first section is 'A', the first keyword 'a'.
std::unique_ptr<TKestopad> PadWith(const TKeys& keys) {
    auto pad = test::MakePad(400, 300);
    pad->SetUpdateMode(umOnNeed);
    for (const TSectionDef& s : keys.sections)
        pad->StartStopKeys().AddStartStopKey(s.start, s.stop, s.options, 0, s.context, 0, clNone, clNone, s.parStop);
    for (const TKeywordDef& k : keys.keywords) pad->Keywords().AddKeyWord(k.word, k.options, 1, k.context, 0, clNone, clNone);
    pad->Keywords().ResetKeywords = keys.resetKeywords;
    if (keys.braces) pad->SetHighlighter(&gBraces);
    return pad;
}

// One letter per character, paragraphs apart: '-' none, 'a' + k keyword k, 'A' + s section s.
std::string Labels(TKestopad& pad) {
    std::string out;
    TParagraphsList& list = pad.IParList();
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        if (p > 0) out += ' ';
        // The paragraph's start attribute holds until the first record whose offset is reached, so
        // a section opened in an earlier paragraph still shows here.
        const DynInfoRec* current = ParGetStartDyn(par);
        std::int32_t next = 0;
        // The inner loop takes in each record at or before offset o, so the last of several
        // records at one offset decides the letter.
        for (std::int32_t o = 0; o < ParGetLength(par); ++o) {
            while (next < ParGetDynCount(par) && par->ParExtra->DynCodes[static_cast<std::size_t>(next)].DynOffset <= o)
                current = &par->ParExtra->DynCodes[static_cast<std::size_t>(next++)];
            const int level = DynSectionLevel(*current);
            // Keywords count up from 0 and sections from -32768, which puts both in one signed
            // field. A key of -32767 is section 1 and prints 'B'; a key of 2 is keyword 2 and
            // prints 'c'.
            const int key = level < 0 ? 0 : current->KeyIndex[static_cast<std::size_t>(level)];
            out += level < 0 ? '-' : key >= 0 ? static_cast<char>('a' + key) : static_cast<char>('A' + key + 32768);
        }
    }
    return out;
}

// Positions count a paragraph break as two characters, even where the text has a lone "\r": in
// "[\r*x.].abe" position 10 is the "e", because "*" stands at 3. A negative from means that only
// the first parse is checked.
struct TEditCase {
    const char* what;
    TKeys keys;
    std::u16string text;
    std::int32_t from, to;               // the edit replaces from..to (nothing when from < 0)
    std::vector<std::u16string> typed;   // typed there one after another, each an edit
    std::string labels;                  // after the edits, paragraphs apart
};

TEST(IncrementalParsing, EditsLeaveWhatAFullParseLeaves) {
    // Whole words count for the stop key too. In "begin endx end." the "end" of "endx" closes
    // nothing, so the section runs over 14 characters, through the real "end", and only the dot is
    // left out.
    const TKeys wholeWordBeginEnd{{{u"begin", u"end", 1, {woWholeWordsOnly}}}, {}};
    // Two sections share the start key "<" and differ in stop key and context. In "<a >yx" the
    // blank ends section A, and the ">" after it is still labelled B before the text goes plain.
    const TKeys tags{{{u"<", u" ", 3}, {u"<", u">", 4}}, {}};
    const TKeys commentAndInt{{{u"/*", u"*/"}}, {{u"int"}}};
    const TKeys commentAndEnd{{{u"/*", u"*/"}}, {{u"end", 2, {}}}};
    // Several cases turn on text outside the edit. Removing the break from "en\r\nd" joins it to
    // "end", whose match begins at offset 0, before the edit, and must replace the shorter keyword
    // "e" found there. Empty keys keep their number although they match nothing, so "then" is
    // keyword 2 and prints 'c'.
    const TEditCase cases[] = {
        {"a whole-word stop key is no stop inside a word at the paragraph end", wholeWordBeginEnd, u"begin endx end.", -1, -1, {},
         "AAAAAAAAAAAAAA-"},
        {"nor inside a word at the paragraph start", wholeWordBeginEnd, u"begin\r\nxend end.", -1, -1, {}, "AAAAA AAAAAAAA-"},
        {"typing after a tag's end leaves the tag closed", tags, u"<a >x\r\nb > c", 4, 4, {u"y"}, "AAAB-- -----"},
        {"a keyword just before a new comment start", commentAndInt, u"intx y", 3, 4, {u"/*"}, "aaaAAAA"},
        {"a comment is not closed by a stop key overlapping its start key", commentAndEnd, u"end/ x", 4, 4, {u"*/"}, "aaaAAAAA"},
        {"with ResetKeywords a keyword re-matched at its record stays one level deep",
         {{}, {{u"end", 2}}, true}, u"end x", 4, 4, {u"y"}, "aaa---"},
        {"an empty keyword among real ones never matches", {{}, {{u"if"}, {u"", 2, {}}, {u"then"}}}, u"if x the", 8, 8, {u"n"},
         "aa---cccc"},
        {"nor does an empty start key", {{{u"{", u"}"}, {u"", u""}, {u"(*", u"*)"}}, {}}, u"{a} (*b*", 8, 8, {u")"}, "AAA-CCCCC"},
        {"a keyword listed later is found before the first sixteen of an earlier one", {{}, {{u"a"}, {u"b"}}},
         u"b a a a a a a a a a a a a a a a a a", -1, -1, {}, "b-a-a-a-a-a-a-a-a-a-a-a-a-a-a-a-a-a"},
        // What the random editing test found beyond these.
        {"a highlighter's section that starts before the control's own start key opens first",
         {{{u"'", u"'", 2, {woMatchCase}, true}}, {}, false, true}, u"n{}'", 0, 1, {u""}, "BBA"},
        {"a keyword that begins before the edit and takes an older keyword's place", {{}, {{u"end", 3}, {u"e", 2, {}}}},
         u"en\r\nd", 2, 4, {u""}, "aaa"},
        {"the text after the stretch keeps what it was parsed with, not what the edit brought before it",
         {{{u"#", u";"}}, {}}, u"#(*;", 0, 1, {u""}, "---"},
        {"past every record where the stretch is widened to the next one", {{}, {{u"end", 2, {}}}, false, true},
         u"{{}{\tna\r\n", 1, 2, {u"b"}, "AAAAAAA "},
        {"after a keyword, what is left of a key's reach counts from where the key stood",
         {{{u"[", u"]", 0, {woWholeWordsOnly}}}, {{u"*", 2, {woMatchCase}}}}, u"[.e'a*}", 2, 2, {u"*", u"'"}, "AAaAAAAaA"},
        {"a start attribute reaches nowhere, whichever record it was copied from",
         {{{u"x", u"x", 0, {woWholeWordsOnly}}}, {{u"(*x", 1, {woMatchCase}}}}, u"xx;x\r(*xn.;/x\r", 13, 14, {u""}, "---A aaaAAAA "},
        {"a paragraph whose start attribute has other key lengths is parsed again", {{{u".", u".", 0, {woWholeWordsOnly}}}, {}},
         u".", 1, 1, {u"\r\n", u"\r\n"}, "A  "},
        {"a keyword inside a section leaves the section's key lengths alone",
         {{{u"\"", u"\"", 0}}, {{u"(*x", 1, {woMatchCase}}}}, u"\"\"\"\"\"\r(*x", 7, 8, {u""}, "AAAAA AA"},
        {"a stop found in a later paragraph leaves the key lengths of the start alone",
         {{{u"[", u"]", 0, {woWholeWordsOnly}}, {u"begin", u"end", 3, {woWholeWordsOnly}}}, {{u"*", 2, {woMatchCase}}}},
         u"[\r*x.].abe", 10, 10, {u"}\n"}, "A aAAA---- -"},
    };
    for (const TEditCase& c : cases) {
        auto pad = PadWith(c.keys);
        test::LoadText(*pad, c.text);
        // Parses the whole text first, so that the edits below start from complete records and it
        // is their re-parse that gets tested.
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
        if (c.from >= 0) {
            pad->SetSelStart(c.from);
            pad->SetSelLength(c.to - c.from);
            // The first string replaces the selection and the next one goes in behind it: "*" and
            // then "'" typed at 2 turn "[.e'a*}" into "[.*'e'a*}".
            for (const std::u16string& t : c.typed) pad->SetSelText(t);
        }
        test::ParsePending(*pad);
        // The written labels are needed beside the comparison below, which would also pass if the
        // edited and the fresh control were wrong in the same way.
        EXPECT_EQ(Labels(*pad), c.labels) << c.what;
        EXPECT_EQ(test::ParseDifference(*pad, [&] { return PadWith(c.keys); }), "") << c.what;
        EXPECT_STORE_OK(pad->IParList(), {.DynChain = true}) << c.what;
        // gBraces outlives the pad, which is destroyed at the end of this turn, so the link
        // between them is taken off here.
        pad->SetHighlighter(nullptr);
    }
}

// Items longer than a record's 16-bit key lengths, written by highlighters as the language
// highlighters write long numbers and directives: sections whose start key is a run of "#" of
// any length followed by "!", ending after ";"; and numbers, digit runs as keywords.
class TLongItems final : public TKestoHighlighter {
public:
    // Reports the first run of "#" with a "!" behind it. Only the run's first character has to lie
    // between Start and Stop; the rest may reach further. On success it writes the opening record
    // itself and moves Stop behind the start key.
    bool ScanStart(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t SSBase) override {
        ParInfo* par = Start.Par();
        const std::int32_t len = ParGetLength(par);
        for (std::int32_t at = Start.ParOffset(); at <= Stop.ParOffset() && at < len; ++at) {
            // Only the first "#" of a run can open a section. Without the look at the character
            // before, a scan starting inside a run would find a shorter key there.
            if (par->ParText[at] != u'#' || (at > 0 && par->ParText[at - 1] == u'#')) continue;
            std::int32_t end = at;
            while (end < len && par->ParText[end] == u'#') ++end;
            // A run without its "!" opens nothing. The loop goes on, and the test above passes
            // over the remaining "#" of the same run.
            if (end == len || par->ParText[end] != u'!') continue;
            const DynInfoRec& inForce = InForceAt(par, at);
            if (!StartKeysAllowed(inForce)) continue;
            TSectionKeyInfo info;
            // The section goes one level deeper than what is in force. Its number is the base
            // moved down by 32768, so base 0 gives -32768.
            DynInfoRec opening = KeyedRecord(inForce, DynSectionLevel(inForce) + 1, static_cast<std::int16_t>(SSBase - 32768), info.Attributes);
            // For 70000 "#" and the "!" the length is 70001, more than the field holds, so
            // kLongestKeyLength is stored instead.
            opening.StartKlen = KeyLength16(end + 1 - at);
            opening.StopKLen = 1;
            opening.DynOffset = at;
            TDynInfoArray& codes = par->ParExtra->DynCodes;
            // Clears the records from the run's first character up to and including the place just
            // after the "!". The opening record is a finished copy by now, which matters because
            // erasing can invalidate the reference inForce.
            codes.erase(std::remove_if(codes.begin(), codes.end(), [&](const DynInfoRec& r) { return r.DynOffset >= at && r.DynOffset <= end + 1; }),
                        codes.end());
            codes.insert(codes.begin() + CountUpTo(par, at), opening);
            Stop.SetPos(par->StartOffset + end + 1);
            StepPast(Stop);
            return true;
        }
        return false;
    }
    // Looks for ";" only while the innermost key in force is this highlighter's own section. Stop
    // then goes behind the ";" and gets a default record, which ends the section's look there.
    bool ScanStop(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t SSBase) override {
        const DynInfoRec inForce = Start.DynAttr();
        const int level = DynSectionLevel(inForce);
        if (level < 0 || inForce.KeyIndex[static_cast<std::size_t>(level)] != SSBase - 32768) return false;
        const ParInfo* par = Start.Par();
        for (std::int32_t at = Start.ParOffset(); at <= Stop.ParOffset() && at < ParGetLength(par); ++at) {
            if (par->ParText[at] != u';') continue;
            Stop.SetPos(par->StartOffset + at + 1);
            Stop.ForgetIndexes();
            Stop.AddDyn(DynInfoRec{});
            return true;
        }
        return false;
    }
    // Marks each digit run that begins between Start and Stop, to its full length, even where it
    // reaches beyond Stop.
    void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) override {
        auto* pad = dynamic_cast<TKestopad*>(Start.KPemo());
        ParInfo* par = Start.Par();
        const std::int32_t len = ParGetLength(par);
        for (std::int32_t at = Start.ParOffset(); at <= Stop.ParOffset() && at < len; ++at) {
            if (!IsDigit(par->ParText[at]) || (at > 0 && IsDigit(par->ParText[at - 1]))) continue;
            std::int32_t end = at;
            while (end < len && IsDigit(par->ParText[end])) ++end;
            TSectionKeyInfo info;
            DynInfoRec rec = KeyedRecord(InForceAt(par, at), DynSectionLevel(InForceAt(par, at)) + 1, static_cast<std::int16_t>(KeywordBase), info.Attributes);
            rec.StartKlen = rec.StopKLen = KeyLength16(end - at);
            TKestoNavigator from(pad), to(pad);
            from.SetPos(par->StartOffset + at);
            to.SetPos(par->StartOffset + end);
            ApplyDynRange(pad->IParList(), from, to, rec, true, false);
            // ApplyDynRange works on the paragraph list, so the paragraph is fetched anew before
            // the loop reads its text again.
            par = Start.Par();
            // The loop's own step then skips the character at end as well. That one is no digit,
            // so no number is missed.
            at = end;
        }
    }
    // An edit inside or just after a number parses it again from its first digit.
    bool FixRange(TKestoNavigator& Start, TKestoNavigator&, std::int32_t, std::int32_t) override {
        // Walks back over digits instead of using a stored key length, which is capped for long
        // numbers. In "a 77 b" a Start at offset 4 moves to 2. False means that Start was not
        // moved.
        const ParInfo* par = Start.Par();
        std::int32_t at = Start.ParOffset();
        while (at > 0 && IsDigit(par->ParText[at - 1])) --at;
        if (at == Start.ParOffset()) return false;
        Start.SetParOffset(at);
        Start.ForgetIndexes();
        return true;
    }

private:
    // Supplies the attributes KeyedRecord asks for, the same for sections and numbers: no options,
    // style 1, context 5.
    struct TSectionKeyInfo {
        TKeywordInfo Attributes{{}, 1, 5, 0, clNone, clNone};
    };
    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
};

TEST(IncrementalParsing, ItemsLongerThanTheKeyLengthFieldsAreParsedAgainWhole) {
    // Larger than 65535, so the length of such an item cannot fit in 16 bits, signed or not.
    constexpr std::int32_t kLong = 70000;
    const std::u16string hashes(kLong, u'#'), digits(kLong, u'7');
    struct TLongCase {
        const char* what;
        std::u16string text;
        std::int32_t from, to;
        std::u16string typed;
    };
    // The "a " in front puts the run at 2 to 70001 and the "!" at 70002. The last case overwrites
    // the digit at 69995, leaving one number of 69993 digits, still too long for the field, and
    // one of 6.
    const TLongCase cases[] = {
        {"the start key of a section loses its end", u"a " + hashes + u"!x; b", kLong + 2, kLong + 3, u""},
        {"a number grows at its end", u"a " + digits + u" b", kLong + 2, kLong + 2, u"1"},
        {"loses its last digit", u"a " + digits + u" b", kLong + 1, kLong + 2, u""},
        {"is split near its end", u"a " + digits + u" b", kLong - 5, kLong - 4, u" "},
    };
    TLongItems items;
    const auto makePad = [&] {
        auto pad = test::MakePad(400, 300);
        pad->SetUpdateMode(umOnNeed);
        pad->SetHighlighter(&items);
        return pad;
    };
    for (const TLongCase& c : cases) {
        auto pad = makePad();
        test::LoadText(*pad, c.text);
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
        const TDynInfoArray& codes = pad->IParList().ParPtr(0)->ParExtra->DynCodes;
        // Makes sure the capped length really occurs before the edit; without it the case would
        // not test what it is meant to.
        ASSERT_TRUE(std::any_of(codes.begin(), codes.end(), [](const DynInfoRec& r) { return r.StartKlen == kLongestKeyLength; }))
            << c.what << ": the item's length is kept as the largest value";
        pad->SetSelStart(c.from);
        pad->SetSelLength(c.to - c.from);
        pad->SetSelText(c.typed);
        test::ParsePending(*pad);
        // There are no written labels here, so a fresh control's parse of the edited text is the
        // only measure.
        EXPECT_EQ(test::ParseDifference(*pad, makePad), "") << c.what;
        pad->SetHighlighter(nullptr);
    }
}

}  // namespace
}  // namespace kesto
