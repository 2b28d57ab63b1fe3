// The section hooks of the extended highlighters: finding where one of their sections starts,
// where the one in force stops, and writing the records that open, continue and close it.
#include <algorithm>
#include <string_view>

#include "formatting/PassSupport.h"
#include "highlighters/ExtHighlighter.h"
#include "highlighters/KeyLength.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

// Whether a key is found in the text as it stands: it matches case, or nothing in it has a
// case (upper-casing changes no character that is not a letter).
bool ComparesAsTyped(TWordOptions Options, const std::u16string& Key) {
    return Options.Contains(woMatchCase) ||
           std::none_of(Key.begin(), Key.end(), [](char16_t c) { return c >= 128 || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c; }

}  // namespace

bool TCustomExtHighlighter::ScanStart(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    StepPast(From);
    if (DynSectionLevel(From.DynAttr()) >= kKeyLevels - 1) return false;
    if (fActive && fStartStopKeys.Count() > 0 && FindStart(From, To, SSBase)) return true;
    return fSubHighlighter != nullptr && fSubHighlighter->ScanStart(From, To, SubSectionBase(SSBase));
}

bool TCustomExtHighlighter::FindStart(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    const TStartMatch match = FirstStart(From, To.ParOffset(), SSBase, true);
    if (match.Key < 0) return false;
    TExtStartStopList& keys = fStartStopKeys;
    const StartStopInfo& key = keys.Key(match.Key);
    TParagraphsList& list = ParseHostOf(From).IParList();
    ParInfo* par = From.Par();
    const std::int32_t P = match.At;
    DynInfoRec& opened = DynInForceAt(par, P);
    const int L = DynSectionLevel(opened);
    if (L + 1 > 0) opened.StopKLen = 0;
    DynInfoRec opening = KeyedRecord(opened, L + 1, static_cast<std::int16_t>(SSBase + match.Key - 32768), key.Attributes);
    opening.StartKlen = ClampKeyLength(key.StartCheckLen + (key.StartRightCheck ? 1 : 0));
    opening.StopKLen = ClampKeyLength(key.StopLen);
    const bool collapsible = key.ssOptions.Contains(ssoCollapsible);
    opening.CollpsLevel = static_cast<std::int8_t>(DynCollapseLevel(opened) + (collapsible ? 1 : 0));
    if (collapsible) opening.CollpsState = {kpdCollapsible};
    opening.DynOffset = P;
    RemoveParsedRecords(list, From.ParNumber(), P, P + key.StartLen);
    ParMakeExtra(par);
    TDynInfoArray& codes = par->ParExtra->DynCodes;
    codes.insert(codes.begin() + DynCountUpTo(par, P), opening);
    To.SetPos(par->StartOffset + P + key.StartLen);
    StepPast(To);
    return true;
}

TCustomExtHighlighter::TStartMatch TCustomExtHighlighter::FirstStart(TKestoNavigator& From, std::int32_t To,
                                                                      std::int32_t SSBase, bool AskOnStart) {
    IParseHost& host = ParseHostOf(From);
    TExtStartStopList& keys = fStartStopKeys;
    if (!keys.DelChecked()) ComputeCheckFlags(keys, fDelimiters);
    ParInfo* par = From.Par();
    const std::int32_t parNb = From.ParNumber();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset();
    const std::int32_t to = To;
    const std::int32_t longest = keys.LongestStartKey();
    const std::int32_t back = std::min(longest + 1, fo);
    const std::int32_t ws = fo - back;
    const std::int32_t we = std::min(len, to + longest + 1);
    if (we <= ws) return {};
    const char16_t* text = par->ParText;
    const char16_t* up = nullptr;  // the upper-cased window, built when a key needs it
    const auto upper = [&] {
        if (up == nullptr) up = host.GetUpText(par, parNb, ws, we - ws);
        return up;
    };
    // Keys the chain would number beyond the 16-bit section numbers are never matched.
    const int count = std::min(keys.Count(), 32768 - SSBase);
    // The characters a key may start at, in either case where case does not matter.
    TByteSet firsts;
    for (int j = 0; j < count; ++j) {
        const StartStopInfo& key = keys.Key(j);
        if (key.StartLen == 0) continue;
        const char16_t first = key.StartKey.front();
        firsts.Include(CharToAnsi(first));
        if (key.Attributes.Options.Contains(woMatchCase)) continue;
        if (first >= u'A' && first <= u'Z') firsts.Include(static_cast<std::uint8_t>(first - u'A' + u'a'));
        if (first >= 128)
            for (int c = 128; c < 256; ++c) firsts.Include(static_cast<std::uint8_t>(c));
    }
    // The record put in force last before From, which a key starting before it would span: its
    // offset (-1 for none), and whether it ends an item deeper than the one before it.
    const std::int32_t beforeFrom = DynCountUpTo(par, fo - 1);
    const std::int32_t lastBefore = beforeFrom > 0 ? DynInForce(par, beforeFrom).DynOffset : -1;
    const bool lastBeforeEndsDeeper =
        beforeFrom > 0 && DynSectionLevel(DynInForce(par, beforeFrom)) < DynSectionLevel(DynInForce(par, beforeFrom - 1));

    // The records walked in step with the positions; only a start event could change them.
    TRecordCursor records(par, DynCountUpTo(par, ws));
    TItemInForce item = ItemInForce(records.InForce(), SSBase);
    for (std::int32_t P = ws; P <= to; ++P) {
        if (records.PassUpTo(P)) item = ItemInForce(records.InForce(), SSBase);
        const std::int32_t i = P - ws;
        if (!firsts.Contains(CharToAnsi(text[P]))) continue;
        const char16_t c = text[P];
        for (int j = 0; j < count; ++j) {
            const StartStopInfo& key = keys.Key(j);
            const std::int32_t sl = key.StartLen;
            if (sl == 0) continue;  // an empty start key never matches
            // The first character, then the cheap checks, before the whole key is compared.
            const char16_t first = key.StartKey.front();
            const bool matchCase = key.Attributes.Options.Contains(woMatchCase);
            if (c < 128 && first < 128 && c != first && (matchCase || AsciiUpper(c) != first)) continue;
            if (key.StartLeftCheck && P > 0 && !IsDelimiter(text[P - 1])) continue;
            if (!MayOpen(key.Scope, key.Priority, item, true)) continue;
            if (P + sl + (key.StartRightCheck ? 1 : 0) <= fo) continue;  // parsed before
            if (P + sl > we) continue;
            const char16_t* candidate = ComparesAsTyped(key.Attributes.Options, key.StartKey) ? text + P : upper() + i;
            if (!std::equal(key.StartKey.begin(), key.StartKey.end(), candidate)) continue;
            if (key.StartRightCheck && P + sl < len && !IsDelimiter(text[P + sl])) continue;
            // Inside an item, a key reaching over the last record before From only where that
            // record ends something deeper.
            if (item.Context != 0 && lastBefore >= P && !lastBeforeEndsDeeper) continue;
            if (!PositionAllows(key.Attributes.Options, par, P)) continue;
            if (AskOnStart && OnStart) {
                const TAttached attached(*this, &host);
                fNav1.SetPos(par->StartOffset + P);
                bool accept = true;
                OnStart(this, &fNav1, nullptr, j, accept);
                records = TRecordCursor(par, DynCountUpTo(par, P));
                item = ItemInForce(records.InForce(), SSBase);
                if (!accept) continue;
            }
            // A key whose start and stop are the same text, met inside its own section, stops it.
            const bool ownSection =
                item.Level >= 0 && records.InForce().KeyIndex[static_cast<std::size_t>(item.Level)] == SSBase + j - 32768;
            if (ownSection && key.StartKey == key.StopKey) break;
            return {j, P};
        }
    }
    return {};
}

bool TCustomExtHighlighter::AnyStartMayOpenIn(const DynInfoRec& InForce, std::int32_t SSBase) const {
    const TItemInForce item = ItemInForce(InForce, SSBase);
    for (const StartStopInfo& key : fStartStopKeys.Keys())
        if (MayOpen(key.Scope, key.Priority, item, true)) return true;
    return false;
}

bool TCustomExtHighlighter::ScanStop(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    const DynInfoRec R = From.DynAttr();
    const int L = DynSectionLevel(R);
    if (L < 0) return false;
    const std::int32_t k = R.KeyIndex[static_cast<std::size_t>(L)];
    const std::int32_t j = k + 32768 - SSBase;
    const int count = fStartStopKeys.Count();
    if (k >= 0 || j < 0 || j >= count || !fActive)
        return fSubHighlighter != nullptr && fSubHighlighter->ScanStop(From, To, SubSectionBase(SSBase));
    return StopSection(From, To, j, SSBase);
}

bool TCustomExtHighlighter::StopSection(TKestoNavigator& From, TKestoNavigator& To, int j, std::int32_t SSBase) {
    IParseHost& host = ParseHostOf(From);
    TExtStartStopList& keys = fStartStopKeys;
    if (!keys.DelChecked()) ComputeCheckFlags(keys, fDelimiters);
    const StartStopInfo& key = keys.Key(j);
    TParagraphsList& list = host.IParList();
    ParInfo* par = From.Par();
    const std::int32_t parNb = From.ParNumber();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset();
    const std::int32_t to = To.ParOffset();
    const std::int32_t stopLen = key.StopLen;
    const DynInfoRec R = From.DynAttr();
    const int L = DynSectionLevel(R);

    // A stop may begin up to its length before From, never inside the key that opened the
    // section (nor, at a continuation, before it).
    std::int32_t first = std::max(0, fo - stopLen);
    if (From.DynNb() > 0) first = std::max(first, R.DynOffset + std::min<std::int32_t>(R.StartKlen, key.StartLen));

    std::int32_t p = -1, e = -1;
    if (key.ssOptions.Contains(ssoDelStop)) {
        for (std::int32_t q = first; q <= to && q < len; ++q) {
            if (IsDelimiter(par->ParText[q])) {
                p = q;
                e = stopLen > 0 ? std::min(len, q + stopLen) : q;
                break;
            }
        }
    } else if (stopLen > 0 && first <= to) {  // an empty stop key never matches
        const std::int32_t we = std::min(len, to + stopLen);
        if (we - first >= stopLen) {
            const char16_t* window = ComparesAsTyped(key.Attributes.Options, key.StopKey)
                                         ? par->ParText + first
                                         : host.GetUpText(par, parNb, first, we - first);
            const std::u16string_view view(window, static_cast<std::size_t>(we - first));
            std::size_t i = 0;
            while ((i = view.find(key.StopKey, i)) != std::u16string_view::npos) {
                const std::int32_t q = first + static_cast<std::int32_t>(i);
                ++i;
                if (key.StopLeftCheck && q > 0 && !IsDelimiter(par->ParText[q - 1])) continue;
                if (key.StopRightCheck && q + stopLen < len && !IsDelimiter(par->ParText[q + stopLen])) continue;
                if (OnStop) {
                    const std::int32_t saved = To.Pos();
                    To.SetPos(par->StartOffset + q + stopLen);
                    bool accept = true;
                    OnStop(this, &From, &To, j, accept);
                    To.SetPos(saved);
                    To.ForgetIndexes();
                    if (!accept) continue;
                }
                p = q;
                e = q + stopLen;
                break;
            }
        }
    }
    if (p < 0) {
        if (!key.ssOptions.Contains(ssoParStop) || to != len) return false;
        p = e = len;  // the section ends with its paragraph
    }
    // A section that opens inside this one before the stop comes first: the stop is searched
    // again behind it.
    if (AnyStartMayOpenIn(R, SSBase) && FirstStart(From, p - 1, SSBase, false).Key >= 0) return false;

    // The record that opened what is in force learns how far its end reaches.
    if (DynInfoRec* opener = RecordBefore(list, parNb, From.DynNb()))
        opener->StopKLen = ClampKeyLength(stopLen + (key.StopLeftCheck ? 1 : 0));
    int successor = -1;
    for (int s = j + 1; s < keys.Count() && successor < 0; ++s) {
        const StartStopInfo& next = keys.Key(s);
        if (next.Previous == j && next.Scope == key.Scope && next.Priority == key.Priority) successor = s;
    }
    if (successor < 0 || SSBase + successor > 32767) {
        CloseSectionAt(From, To, p, e);
        return true;
    }
    const StartStopInfo& next = keys.Key(successor);
    DynInfoRec rec = KeyedRecord(R, L, static_cast<std::int16_t>(SSBase + successor - 32768), next.Attributes);
    rec.CollpsLevel = R.CollpsLevel;
    rec.CollpsState = R.CollpsState;
    rec.CollpsState.Exclude(kpdCollapsed);
    rec.StartKlen = 0;
    rec.StopKLen = ClampKeyLength(next.StopLen);
    RemoveParsedRecords(list, parNb, p, e);
    To.SetPos(par->StartOffset + e);
    To.ForgetIndexes();
    To.AddDyn(rec);
    return true;
}

}  // namespace kesto
