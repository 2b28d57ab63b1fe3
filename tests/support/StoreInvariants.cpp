/*
 * Recomputes a paragraph store's bookkeeping from its records and reports the first difference as
 * text. StoreViolation walks the paragraphs once, checking each record by itself before comparing
 * its place with running sums, and then compares the list's totals with those sums. The helpers
 * that check answer an empty string for success. CheckChains comes last, as it reads text and
 * dynamic records whose bounds the walk has checked by then.
 */
#include "support/StoreInvariants.h"

#include <map>
#include <sstream>

#include "textstore/StyleCodes.h"
#include "textstore/TextBuffer.h"

namespace kesto::test {

namespace {

std::string Fail(std::int32_t par, const std::string& what) {
    std::ostringstream out;
    out << "paragraph " << par << ": " << what;
    return out.str();
}

// Two type parameters let expected be a text such as ">= 0" where the rule is a range.
template <typename A, typename B>
std::string Mismatch(const char* name, A actual, B expected) {
    std::ostringstream out;
    out << name << " is " << actual << ", expected " << expected;
    return out.str();
}

// The lines must tile the paragraph: each starts where the one before stopped, and the last stops
// at the length. Length 9 passes with 0 to 5 and 5 to 9, but not with 0 to 5 and 6 to 9.
std::string CheckLines(const ParInfo* par, std::int32_t length) {
    const std::int32_t count = ParGetLineCount(par);
    std::int32_t expectedStart = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const LineInfo line = i == 0 ? ParGetFirstLine(par) : par->ParExtra->Lines[static_cast<std::size_t>(i - 1)];
        if (line.Start != expectedStart) return Mismatch("line start", line.Start, expectedStart);
        if (line.Stop < line.Start) return Mismatch("line stop", line.Stop, ">= start");
        expectedStart = line.Stop;
    }
    if (expectedStart != length) return Mismatch("last line stop", expectedStart, length);
    return "";
}

std::string CheckRecord(const ParInfo* par) {
    const std::int32_t length = ParGetLength(par);
    if (length < 0) return Mismatch("length", length, ">= 0");
    if (!ParIsExtended(par)) {
        if (length > kMaxCompactLength) return Mismatch("compact length", length, "<= 65534");
        if (ParGetLevel(par) > 1) return Mismatch("compact block level", ParGetLevel(par), "<= 1");
    }
    if (length > 0) {
        if (par->ParText == nullptr) return "text is null";
        if (par->ParText[length] != 0) return "text is not zero-terminated";
        // The closing zero needs a place too: 10 characters take a capacity of 11.
        if (par->ParState.Contains(kppOwnTextBuffer) && TextBufferCapacity(par->ParText) < length + 1)
            return Mismatch("own buffer capacity", TextBufferCapacity(par->ParText), length + 1);
    }
    if (std::string bad = CheckLines(par, length); !bad.empty()) return bad;
    if (ParIsExtended(par)) {
        std::int32_t previous = 0;
        for (const DynInfoRec& rec : par->ParExtra->DynCodes) {
            if (rec.DynOffset < previous) return Mismatch("dynamic record offset", rec.DynOffset, ">= previous");
            if (rec.DynOffset > length) return Mismatch("dynamic record offset", rec.DynOffset, "<= length");
            previous = rec.DynOffset;
        }
        const DynInfoRec* start = par->ParExtra->StartDynAttrib;
        if (start == nullptr) return "start attribute is null";
        if (start != &NullDyn && !start->IsActive()) return "start attribute is not active";
    }
    return "";
}

// DynOffset is left out: in a start attribute it holds the number of paragraphs sharing it, not a
// place in the text.
bool SameAttribute(const DynInfoRec& a, const DynInfoRec& b) {
    return a.DynStyle == b.DynStyle && a.Backgnd == b.Backgnd && a.Foregnd == b.Foregnd && a.Context == b.Context &&
           a.Cursor == b.Cursor;
}

// Without dynamic records of its own, a paragraph ends with the attribute it started with.
const DynInfoRec& EndAttribute(const ParInfo* par) {
    const std::int32_t count = ParGetDynCount(par);
    return count > 0 ? par->ParExtra->DynCodes[static_cast<std::size_t>(count - 1)] : *ParGetStartDyn(par);
}

std::string CheckChains(const TParagraphsList& list, TStoreChecks checks) {
    TFontStyles style;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const ParInfo* par = list.ParPtr(i);
        if (checks.StyleChain && list.fStaticFormat) {
            if (ParGetStartAttrib(par) != style) return Fail(i, Mismatch("start style", ParGetStartAttrib(par).Bits(), style.Bits()));
            // The style is not reset between paragraphs, so one left on here must be in the next
            // start style.
            for (std::int32_t k = 0; k < ParGetLength(par); ++k) ToggleStyleCode(style, par->ParText[k]);
        }
        if (checks.DynChain && i > 0) {
            const DynInfoRec& before = EndAttribute(list.ParPtr(i - 1));
            const DynInfoRec* start = ParGetStartDyn(par);
            // An active attribute is compared by its values; after an inactive one the start must
            // be NullDyn itself, by address.
            if (before.IsActive() ? !SameAttribute(*start, before) : start != &NullDyn)
                return Fail(i, "start attribute differs from the attribute in force at the end of the paragraph before");
        }
    }
    return "";
}

}  // namespace

std::string StoreViolation(const TParagraphsList& list, TStoreChecks checks) {
    // Paragraphs without a start attribute point at this one shared record, so a write to it would
    // reach them all.
    if (!(NullDyn == DynInfoRec{})) return "NullDyn was written";
    if (list.Count() < 1) return "the store has no paragraph";

    std::int64_t offset = 0;
    std::int64_t trueLines = 0;
    std::int64_t visibleLines = 0;
    std::map<const DynInfoRec*, std::int32_t> shares;
    int outerEnd = 0;  // blocks open after the paragraph before
    std::int64_t blockHidden = 0;  // hidden lines of the array block so far
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const ParInfo* par = list.ParPtr(i);
        if (std::string bad = CheckRecord(par); !bad.empty()) return Fail(i, bad);
        if (ParOuterStartLevel(par) != outerEnd)
            return Fail(i, Mismatch("outer block level at the start", ParOuterStartLevel(par), outerEnd));
        outerEnd = ParOuterEndLevel(par);
        if (par->StartOffset != offset) return Fail(i, Mismatch("StartOffset", par->StartOffset, offset));
        if (par->StartLine != visibleLines) return Fail(i, Mismatch("StartLine", par->StartLine, visibleLines));
        const std::int32_t lines = ParGetLineCount(par);
        trueLines += lines;
        // Only shown lines move the numbering. If paragraphs 0 and 1 have a line each and a block
        // folded over 2 to 5 shows one, paragraph 6 must have StartLine 3.
        visibleLines += ParShownLines(par);
        blockHidden += ParHiddenLines(par);
        // Totals are compared at the last record of an array block or of the list. With 1820
        // records to a block, a list of 2000 is compared at i = 1819 for block 0 and at 1999 for
        // block 1.
        if ((i + 1) % TParagraphsList::kParsPerBlock == 0 || i + 1 == list.Count()) {
            const std::int32_t block = i / TParagraphsList::kParsPerBlock;
            if (list.BlockTotals(block).HiddenLines != blockHidden)
                return Mismatch(("hidden lines of array block " + std::to_string(block)).c_str(), list.BlockTotals(block).HiddenLines,
                                blockHidden);
            blockHidden = 0;
        }
        offset += ParGetLength(par) + 2;
        // Shares are counted by address, so equal attributes in separate records have separate
        // counts.
        if (const DynInfoRec* start = ParGetStartDyn(par); start != &NullDyn) ++shares[start];
    }
    if (outerEnd != 0) return Mismatch("blocks open at the text end", outerEnd, 0);
    // No paragraph of the list falls in this block, so a total other than zero is a leftover.
    if (const auto after = list.BlockTotals((list.Count() - 1) / TParagraphsList::kParsPerBlock + 1); after.HiddenLines != 0)
        return Mismatch("hidden lines of the array block after the last", after.HiddenLines, 0);
    if (list.fTextLen != offset - 2) return Mismatch("fTextLen", list.fTextLen, offset - 2);
    if (list.fTrueLineCount != trueLines) return Mismatch("fTrueLineCount", list.fTrueLineCount, trueLines);
    if (list.fVisibleLineCount != visibleLines) return Mismatch("fVisibleLineCount", list.fVisibleLineCount, visibleLines);
    for (const auto& [rec, count] : shares)
        if (rec->DynOffset != count) return Mismatch("start attribute share count", rec->DynOffset, count);
    return CheckChains(list, checks);
}

}  // namespace kesto::test
