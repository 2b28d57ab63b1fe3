#include "highlighters/NumberHighlighter.h"

#include <algorithm>

#include "formatting/PassSupport.h"
#include "highlighters/KeyLength.h"
#include "textstore/DynRange.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

constexpr std::size_t kBatch = 16;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(char16_t c) { return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

}  // namespace

TNumberHighlighter::TNumberHighlighter(TComponent* AOwner) : TCustomExtHighlighter(AOwner) {
    fContext = 3000;
    fForegnd = 255;
}

void TNumberHighlighter::SetCTypeHex(bool Value) {
    if (Value == fCTypeHex) return;
    fCTypeHex = Value;
    DesignChanged();
}

bool TNumberHighlighter::MayMark(const DynInfoRec& InForce) {
    std::int16_t context = 0;
    if (InForce.IsActive())
        context = (InForce.DynStyle & kDynContentDependent) != 0 ? static_cast<std::int16_t>(InForce.Context) : INT16_MIN;
    bool mark = context == fScope || fPriority > 0;
    if (OnQueryHilit) OnQueryHilit(this, context, mark);
    return mark;
}

bool TNumberHighlighter::IsOwnNumber(const DynInfoRec& Rec, std::int32_t KeywordBase) const {
    const int level = DynSectionLevel(Rec);
    return level >= 0 && Rec.KeyIndex[static_cast<std::size_t>(level)] == KeywordBase && Rec.Context == fContext;
}

bool TNumberHighlighter::IsNumber(const char16_t* Text, std::int32_t Length) const {
    const auto all = [&](std::int32_t from, bool (*digit)(char16_t)) {
        for (std::int32_t i = from; i < Length; ++i)
            if (!digit(Text[i])) return false;
        return true;
    };
    if (Text[0] == u'$') return all(1, IsHexDigit);  // a lone "$" counts
    if (fCTypeHex && Length >= 2 && Text[0] == u'0' && Text[1] == u'x') return all(2, IsHexDigit);
    return IsDigit(Text[0]) && all(1, IsDigit);
}

void TNumberHighlighter::ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) {
    if (KeywordBase > kTopPriority) return;  // numbered beyond the 16-bit keyword numbers
    IParseHost& host = ParseHostOf(Start);
    const ParInfo* par = Start.Par();
    const std::int32_t parNb = Start.ParNumber();
    const std::int32_t len = ParGetLength(par);
    const char16_t* text = par->ParText;
    // From the start of the word around the character before Start: an edit inside a number
    // marks the whole number again.
    std::int32_t i = std::max(0, Start.ParOffset() - 1);
    while (i > 0 && !IsDelimiter(text[i - 1])) --i;
    const std::int32_t d = Stop.ParOffset() + (Stop.ParOffset() < len ? 1 : 0);

    // A number marked before never refuses the number it marks: what counts is what was in
    // force around it, with `passed` records passed.
    const auto recordAt = [&](std::int32_t passed) -> const DynInfoRec& {
        while (passed > 0 && IsOwnNumber(DynInForce(par, passed), KeywordBase)) --passed;
        return DynInForce(par, passed);
    };
    // The records walked in step with the scan.
    TRecordCursor records(par, DynCountUpTo(par, i));
    bool allowed = MayMark(recordAt(records.Passed()));
    fCandidates.clear();
    while (i < d) {
        while (i < len && IsDelimiter(text[i])) ++i;
        if (records.PassUpTo(i)) allowed = MayMark(recordAt(records.Passed()));
        if (!allowed) {
            if (records.NextOffset() == INT32_MAX) break;  // nothing after the refused item
            i = records.NextOffset();
            continue;
        }
        if (i >= d || i >= len) break;
        const std::int32_t s = i;
        while (i < len && !IsDelimiter(text[i])) ++i;
        if (records.NextOffset() < i) continue;  // an item starts inside the word
        // A word glued to the end of a refused item (digits right after a comment) is the
        // tail of that item, wherever the scan started.
        const std::int32_t before = DynCountUpTo(par, s - 1);
        bool itemStarts = false;
        for (std::int32_t n = before; n < records.Passed() && !itemStarts; ++n)
            itemStarts = !IsOwnNumber(par->ParExtra->DynCodes[static_cast<std::size_t>(n)], KeywordBase);
        if (itemStarts && !MayMark(recordAt(before))) continue;
        if (IsNumber(text + s, i - s)) fCandidates.emplace_back(s, i);
    }
    Commit(host, parNb, KeywordBase);
}

void TNumberHighlighter::Commit(IParseHost& Host, std::int32_t ParNb, std::int32_t KeywordBase) {
    if (fCandidates.empty()) return;
    TParagraphsList& list = Host.IParList();
    const TAttached attached(*this, &Host);
    DynInfoRec rec;
    for (std::size_t from = 0; from < fCandidates.size(); from += kBatch) {
        const std::size_t to = std::min(fCandidates.size(), from + kBatch);
        std::int32_t first = -1;
        for (std::size_t c = from; c < to; ++c) {
            const auto [s, e] = fCandidates[c];
            ParInfo* par = list.ParPtr(ParNb);
            // The number marked there before goes first, so that the new one is not nested in it.
            if (ParIsExtended(par)) {
                TDynInfoArray& codes = par->ParExtra->DynCodes;
                codes.erase(std::remove_if(codes.begin(), codes.end(),
                                           [&, s = s](const DynInfoRec& r) { return r.DynOffset == s && IsOwnNumber(r, KeywordBase); }),
                            codes.end());
            }
            fNav1.SetPos(par->StartOffset + s);
            StepPast(fNav1);
            const DynInfoRec& inForce = fNav1.DynAttr();
            const int level = DynSectionLevel(inForce) + 1;
            if (level >= kKeyLevels) continue;  // no seventeenth level
            rec = inForce;
            rec.DynStyle = static_cast<std::uint8_t>(kDynActive | kDynContentDependent | (fStyle.Bits() & 0x3F) | (fAltFont ? 0x20 : 0));
            rec.Level = static_cast<std::int8_t>(level);
            rec.KeyIndex[static_cast<std::size_t>(level)] = static_cast<std::int16_t>(KeywordBase);
            rec.CollpsLevel = 0;
            rec.CollpsState = {};
            rec.Cursor = 0;
            rec.Backgnd = fBackgnd;
            rec.Foregnd = fForegnd;
            rec.Context = fContext;
            rec.StartKlen = rec.StopKLen = ClampKeyLength(e - s);
            fNav2.SetPos(par->StartOffset + e);
            ApplyDynRange(list, fNav1, fNav2, rec, true, false);
            if (first < 0) first = s;
        }
        if (first >= 0) ForgetNavIndexes(Host.Navigators(), list.ParPtr(ParNb)->StartOffset + first, ParNb);
    }
}

}  // namespace kesto
