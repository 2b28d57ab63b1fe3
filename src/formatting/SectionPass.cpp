#include <algorithm>
#include <string_view>

#include "formatting/Highlighter.h"
#include "formatting/ParseHost.h"
#include "formatting/PassSupport.h"
#include "platform/Exceptions.h"
#include "textstore/CharClass.h"
#include "textstore/DynRange.h"
#include "textstore/Navigator.h"
#include "textstore/ParagraphsList.h"
#include "textstore/SectionFolds.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

// The next paragraph's start attribute: the record in force at the end of this one, shared when
// that is this paragraph's own start attribute. No key starts where a start attribute stands,
// so a copy reaches nowhere from there (StartKlen 0), whichever record it was taken from.
void CarryIntoNext(TParagraphsList& list, std::int32_t parNb, TKestoNavigator& at) {
    ParInfo* par = list.ParPtr(parNb);
    ParInfo* next = list.ParPtr(parNb + 1);
    if (at.DynNb() == 0) {
        ParSetStartDyn(next, ParGetStartDyn(par), false);
    } else {
        ParSetStartDyn(next, at.pDynAttr(), true);
        if (DynInfoRec* carried = ParGetStartDyn(next); carried != &NullDyn) carried->StartKlen = 0;
    }
}

// Whether the next paragraph already starts as CarryIntoNext would make it start.
bool CarriedAlready(TKestoNavigator& at, const DynInfoRec& next) {
    const DynInfoRec& carried = *at.pDynAttr();
    return SameSectionState(carried, next) && next.StopKLen == carried.StopKLen &&
           next.StartKlen == (at.DynNb() == 0 ? carried.StartKlen : 0);
}

// How far before the end of a section a change can touch its stop key. Fixed when the section
// opens, so that what a record holds never depends on what was parsed after it, or when.
std::uint16_t StopReach(const StartStopInfo& key) { return KeyLength16(key.StopLen + (key.StopLeftCheck ? 1 : 0)); }

}  // namespace

void RemoveParsedRecords(TParagraphsList& list, std::int32_t parNb, std::int32_t from, std::int32_t to, std::int32_t firstIndex) {
    ParInfo* par = list.ParPtr(parNb);
    if (!ParIsExtended(par)) return;
    TDynInfoArray& codes = par->ParExtra->DynCodes;
    // The records are sorted by offset: those in reach lie together.
    const std::int32_t first = std::max(firstIndex, DynCountUpTo(par, from - 1));
    const std::int32_t last = std::max(first, DynCountUpTo(par, to));
    for (std::int32_t i = first; i < last; ++i)
        if (!IsFixedRecord(codes[static_cast<std::size_t>(i)])) UnfoldBeforeRemoving(list, {parNb, i});
    const auto begin = codes.begin() + first, end = codes.begin() + last;
    codes.erase(std::remove_if(begin, end, [](const DynInfoRec& r) { return !IsFixedRecord(r); }), end);
}

const DynInfoRec& OutsideRecord(TParagraphsList& list, std::int32_t parNb, std::int32_t index, int level) {
    for (std::int32_t p = parNb; p >= 0; --p) {
        const ParInfo* par = list.ParPtr(p);
        for (std::int32_t i = (p == parNb ? index : ParGetDynCount(par)) - 1; i >= 0; --i) {
            const DynInfoRec& rec = par->ParExtra->DynCodes[static_cast<std::size_t>(i)];
            // A fixed record inside the section is no level of it: what was outside lies before.
            if (DynSectionLevel(rec) <= level && !IsFixedRecord(rec)) return rec;
        }
        const DynInfoRec& start = *ParGetStartDyn(par);
        if (DynSectionLevel(start) <= level && !IsFixedRecord(start)) return start;
    }
    return NullDyn;
}

DynInfoRec* RecordBefore(TParagraphsList& list, std::int32_t parNb, std::int32_t index) {
    for (std::int32_t p = parNb; p >= 0; --p) {
        ParInfo* par = list.ParPtr(p);
        const std::int32_t i = p == parNb ? index : ParGetDynCount(par);
        if (i > 0) return &par->ParExtra->DynCodes[static_cast<std::size_t>(i - 1)];
    }
    return nullptr;
}

void ComputeCheckFlags(TStartStopKeyList& keys, const TByteSet& dels) {
    for (int i = 0; i < keys.Count(); ++i) {
        StartStopInfo& k = keys.Key(i);
        const bool whole = k.Attributes.Options.Contains(woWholeWordsOnly);
        k.StartLeftCheck = whole && k.StartLen > 0 && !IsDelimiter(dels, k.StartKey.front());
        k.StartRightCheck = whole && k.StartLen > 0 && !IsDelimiter(dels, k.StartKey.back());
        k.StopLeftCheck = whole && k.StopLen > 0 && !IsDelimiter(dels, k.StopKey.front());
        k.StopRightCheck = whole && k.StopLen > 0 && !IsDelimiter(dels, k.StopKey.back());
    }
    keys.SetDelChecked(true);
}

IParseHost& ParseHostOf(const TKestoNavigator& nav) {
    auto* host = dynamic_cast<IParseHost*>(nav.KPemo());
    if (host == nullptr) RaiseInternalError();
    return *host;
}

bool KeywordsAllowed(const DynInfoRec& rec, bool ResetKeywords) {
    if (!rec.IsActive() || rec.Context == 0) return true;
    const int level = DynSectionLevel(rec);
    return ResetKeywords && level >= 0 && rec.KeyIndex[static_cast<std::size_t>(level)] >= 0;
}

bool StartKeysAllowed(const DynInfoRec& rec) {
    if (IsFixedRecord(rec)) return false;  // the text under a fixed record is not searched
    const int level = DynSectionLevel(rec);
    return !(level >= 0 && rec.KeyIndex[static_cast<std::size_t>(level)] < -1);
}

bool SameSectionState(const DynInfoRec& a, const DynInfoRec& b) {
    if ((a.DynStyle & kKeyed) != (b.DynStyle & kKeyed)) return false;
    if (!a.IsActive()) return true;
    if (a.Level != b.Level || a.Context != b.Context) return false;
    for (int l = 0; l <= a.Level && l < kKeyLevels; ++l)
        if (a.KeyIndex[static_cast<std::size_t>(l)] != b.KeyIndex[static_cast<std::size_t>(l)]) return false;
    return true;
}

namespace {

bool FindStopKeyIn(IParseHost& host, TKestoNavigator& From, TKestoNavigator& To) {
    TStartStopKeyList& keys = host.StartStopKeys();
    const DynInfoRec R = From.DynAttr();
    const int L = DynSectionLevel(R);
    if (L < 0) return false;
    const int k = R.KeyIndex[static_cast<std::size_t>(L)];
    const int S = keys.Count();
    if (!(k < 0 && k + 32768 < S)) {
        TKestoHighlighter* highlighter = host.Highlighter();
        return highlighter != nullptr && highlighter->ScanStop(From, To, S);
    }
    const int keyIndex = k + 32768;
    const StartStopInfo& key = keys.Key(keyIndex);
    TParagraphsList& list = host.IParList();
    ParInfo* par = From.Par();
    const std::int32_t parNb = From.ParNumber();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset();
    const std::int32_t to = To.ParOffset();
    const std::int32_t stopLen = key.StopLen;
    const TByteSet& dels = host.Delimiters();

    std::int32_t p = -1;
    if (stopLen > 0) {  // an empty stop key never matches
        // A stop may begin up to its length before From, never inside the key that put R in
        // force: the start key of an opening record (the only ones with a StartKlen), the stop
        // key before a continuation. A record that only puts the section back in force after
        // an item nested in it stands for no key.
        std::int32_t first = std::max(0, fo - stopLen);
        if (From.DynNb() > 0) {
            const std::int32_t index = From.DynNb() - 1;
            const DynInfoRec& before = index > 0 ? par->ParExtra->DynCodes[static_cast<std::size_t>(index - 1)] : *ParGetStartDyn(par);
            // Text under a fixed record is not searched either: a section going on after one
            // looks for its stop from there on, one opening just after it behind its start key.
            if (IsFixedRecord(before) || DynSectionLevel(before) <= L)
                first = std::max(first, R.DynOffset + (R.StartKlen > 0 ? key.StartLen : 0));
        }
        const std::int32_t last = std::min(to + stopLen, len);  // where a stop ends at the latest
        if (last - first >= stopLen) {
            const char16_t* windowText = key.Attributes.Options.Contains(woMatchCase)
                                             ? par->ParText + first
                                             : host.GetUpText(par, parNb, first, last - first);
            const std::u16string_view window(windowText, static_cast<std::size_t>(last - first));
            // The whole-word checks look at the paragraph's own characters, and only where
            // there is one: a stop at the paragraph's start or end needs no check there.
            for (std::size_t i = 0; (i = window.find(key.StopKey, i)) != std::u16string_view::npos; ++i) {
                const std::int32_t q = first + static_cast<std::int32_t>(i);
                const bool rejected = (key.StopLeftCheck && q > 0 && !IsDelimiter(dels, par->ParText[q - 1])) ||
                                      (key.StopRightCheck && q + stopLen < len && !IsDelimiter(dels, par->ParText[q + stopLen]));
                if (!rejected) {
                    p = q;
                    break;
                }
            }
        }
    }
    std::int32_t e = p + stopLen;
    const bool parStop = p < 0;
    if (parStop) {
        if (!key.ssOptions.Contains(ssoParStop) || to != len) return false;
        p = e = len;  // the section ends with its paragraph
    }

    // What follows the stop: the key's successor, or what was in force outside the section.
    int successor = -1;
    for (int j = keyIndex + 1; j < S && successor < 0; ++j)
        if (keys.Key(j).Previous == keyIndex) successor = j;
    DynInfoRec rec;
    if (successor >= 0) {
        const StartStopInfo& next = keys.Key(successor);
        rec = KeyedRecord(R, L, static_cast<std::int16_t>(successor - 32768), next.Attributes);
        rec.StopKLen = StopReach(next);
    } else {
        rec = OutsideRecord(list, parNb, From.DynNb(), L - 1);
        rec.CollpsState.Exclude(kpdCollapsed);  // a copy never brings a fold mark along
    }
    // What puts the section in force at From stays, even where the stop begins right there.
    RemoveParsedRecords(list, parNb, p, e, From.DynNb());
    To.SetPos(par->StartOffset + e);
    To.ForgetIndexes();
    rec.StartKlen = 0;
    if (parStop && e == fo) {
        // A paragraph stop right where From stands follows what From passed there (a
        // continuation of a section that also ends with its paragraph), so that it stays in force.
        rec.DynOffset = e;
        ParMakeExtra(par);
        par->ParExtra->DynCodes.insert(par->ParExtra->DynCodes.begin() + From.DynNb(), rec);
        return true;
    }
    To.AddDyn(rec);
    return true;
}

// Where in From..To (one paragraph) the earliest of the control's own start keys may open, and
// which one (the first of the list at that place); key -1 when none may.
struct TStartPlace {
    std::int32_t at = -1;
    int key = -1;
};

TStartPlace FindOwnStart(IParseHost& host, TKestoNavigator& From, TKestoNavigator& To) {
    const TStartStopKeyList& keys = host.StartStopKeys();
    const int S = keys.Count();
    if (!host.ApplyStartStopKeys() || S == 0) return {};
    ParInfo* par = From.Par();
    const std::int32_t parNb = From.ParNumber();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset();
    const std::int32_t to = To.ParOffset();
    const std::int32_t longest = keys.LongestStartKey();
    const std::int32_t back = std::min(longest + 1, fo);
    const std::int32_t look = std::min(longest + 1, len - to);
    const std::int32_t ws = fo - back;
    const std::int32_t we = to + look;
    if (we <= ws) return {};
    const TByteSet& dels = host.Delimiters();
    const char16_t* text = par->ParText;
    const char16_t* up = nullptr;  // upper-cased window, built when a key needs it
    const auto upper = [&] {
        if (up == nullptr) up = host.GetUpText(par, parNb, ws, we - ws);
        return up;
    };
    TRecordCursor records(par, DynCountUpTo(par, ws));
    bool allowed = StartKeysAllowed(records.InForce());
    const std::int32_t last = to - ws;
    TByteSet firsts;  // what start keys begin with
    for (const StartStopInfo& key : keys.Keys())
        if (key.StartLen > 0) firsts.Include(CharToAnsi(key.StartKey.front()));
    const bool anyUpper = std::any_of(keys.Keys().begin(), keys.Keys().end(),
                                      [](const StartStopInfo& key) { return !key.Attributes.Options.Contains(woMatchCase); });
    const auto nextRecord = [&] { return records.NextOffset() < INT32_MAX ? records.NextOffset() - ws : last + 1; };
    std::int32_t i = allowed ? 0 : nextRecord();
    while (i <= last) {
        if (records.PassUpTo(ws + i)) allowed = StartKeysAllowed(records.InForce());
        if (!allowed) {
            i = std::max(i + 1, nextRecord());
            continue;
        }
        // Characters no start key begins with are passed over at once, up to the next record.
        const std::int32_t upTo = std::min(last, nextRecord() - 1);
        while (i <= upTo && !firsts.Contains(CharToAnsi(text[ws + i])) && !(anyUpper && firsts.Contains(CharToAnsi(upper()[i])))) ++i;
        if (i > upTo) continue;
        const std::int32_t P = ws + i;
        for (int g = 0; g < S; ++g) {
            const StartStopInfo& key = keys.Keys()[static_cast<std::size_t>(g)];
            const std::int32_t sl = key.StartLen;
            if (sl == 0) continue;  // an empty start key never matches
            const bool matchCase = key.Attributes.Options.Contains(woMatchCase);
            if ((matchCase ? text[P] : upper()[i]) != key.StartKey.front()) continue;
            if (i + sl + (key.StartRightCheck ? 1 : 0) <= back) continue;  // parsed before
            if (i + sl > we - ws) continue;
            const char16_t* candidate = matchCase ? text + P : upper() + i;
            if (!std::equal(key.StartKey.begin(), key.StartKey.end(), candidate)) continue;
            if (key.StartLeftCheck && P > 0 && !IsDelimiter(dels, text[P - 1])) continue;
            if (key.StartRightCheck && P + sl < we && !IsDelimiter(dels, text[P + sl])) continue;
            return {P, g};
        }
        ++i;
    }
    return {};
}

bool FindStartKeyIn(IParseHost& host, TKestoNavigator& From, TKestoNavigator& To) {
    StepPast(From);
    if (DynSectionLevel(From.DynAttr()) >= kKeyLevels - 1) return false;
    const TStartStopKeyList& keys = host.StartStopKeys();
    const int S = keys.Count();
    const TStartPlace own = FindOwnStart(host, From, To);
    ParInfo* par = From.Par();
    // The earliest start wins, the control's own keys at equal places: the highlighter has its
    // say on what comes before.
    if (TKestoHighlighter* highlighter = host.Highlighter(); highlighter != nullptr && (own.key < 0 || own.at > From.ParOffset())) {
        if (own.key >= 0) {
            To.SetPos(par->StartOffset + own.at - 1);
            To.ForgetIndexes();
        }
        if (highlighter->ScanStart(From, To, S)) return true;
    }
    if (own.key < 0) return false;
    const StartStopInfo& key = keys.Key(own.key);
    const DynInfoRec& inForce = DynInForceAt(par, own.at);
    DynInfoRec opening = KeyedRecord(inForce, DynSectionLevel(inForce) + 1, static_cast<std::int16_t>(own.key - 32768), key.Attributes);
    opening.StartKlen = KeyLength16(key.StartCheckLen + (key.StartRightCheck ? 1 : 0));
    opening.StopKLen = StopReach(key);
    opening.DynOffset = own.at;
    RemoveParsedRecords(host.IParList(), From.ParNumber(), own.at, own.at + key.StartLen);
    ParMakeExtra(par);
    TDynInfoArray& codes = par->ParExtra->DynCodes;
    codes.insert(codes.begin() + DynCountUpTo(par, own.at), opening);
    To.SetPos(par->StartOffset + own.at + key.StartLen);
    StepPast(To);
    return true;
}

}  // namespace

bool FindStopKey(TKestoNavigator& From, TKestoNavigator& To) { return FindStopKeyIn(ParseHostOf(From), From, To); }

bool FindStartKey(TKestoNavigator& From, TKestoNavigator& To) { return FindStartKeyIn(ParseHostOf(From), From, To); }

void ParseSections(TKestoNavigator& Start, TKestoNavigator& Stop, DynInfoRec& Expected) {
    ParseSections(ParseHostOf(Start), Start, Stop, Expected);
}

void ParseSections(IParseHost& host, TKestoNavigator& Start, TKestoNavigator& Stop, DynInfoRec& Expected) {
    TPassGuard guard(host);
    TParagraphsList& list = host.IParList();
    TStartStopKeyList& keys = host.StartStopKeys();
    if (!keys.DelChecked()) ComputeCheckFlags(keys, host.Delimiters());
    TParseWork& work = host.ParseWork();
    TKestoNavigator& cur = *work.Cur;
    TKestoNavigator& end = *work.End;
    TKestoNavigator& seg = *work.Seg;
    const std::int32_t count = list.Count();
    bool changed = false;

    for (;;) {
        const std::int32_t a = Start.ParNumber();
        const std::int32_t b = Stop.ParNumber();
        if (Stop.ParOffset() >= ParGetLength(Stop.Par()) && b + 1 < count) Expected = *ParGetStartDyn(list.ParPtr(b + 1));
        cur.Assign(Start);
        for (std::int32_t c = a; c <= b; ++c) {
            if (c > a) cur.SetParNumber(c);
            ParInfo* par = list.ParPtr(c);
            const std::int32_t len = ParGetLength(par);
            if (c == b) {
                end.Assign(Stop);
                const std::int32_t passed = end.DynNb();
                end.RightOfDyn();
                // Records at Stop that Stop had not passed tell what should follow it.
                if (end.DynNb() > passed && end.ParOffset() < len) Expected = *end.pDynAttr();
            } else {
                end.SetParNumber(c);
                end.SetParOffset(len);
                StepPast(end);
            }
            // Records standing at cur that cur has not passed belong to the stretch: they go
            // with the others and are found again if the text still makes them.
            bool found;
            do {
                // Text under a fixed record is not searched.
                while (cur.Pos() < end.Pos() && IsFixedRecord(cur.DynAttr())) {
                    if (cur.ForwardToDyn(end.Pos() - 1))
                        StepPast(cur);
                    else
                        cur.Assign(end);
                }
                // The parsed records of the stretch go; a fixed one ends the stretch.
                seg.Assign(end);
                if (ParIsExtended(par)) {
                    TDynInfoArray& codes = par->ParExtra->DynCodes;
                    std::int32_t idx = cur.DynNb();
                    std::int32_t stop = end.DynNb();
                    while (idx < stop) {
                        const DynInfoRec& rec = codes[static_cast<std::size_t>(idx)];
                        if (IsFixedRecord(rec)) {
                            seg.SetPos(par->StartOffset + rec.DynOffset);
                            seg.ForgetIndexes();
                            break;
                        }
                        UnfoldBeforeRemoving(list, {c, idx});
                        codes.erase(codes.begin() + idx);
                        --stop;
                        changed = true;
                    }
                    StepPast(end);
                }
                const bool stopFound = FindStopKeyIn(host, cur, seg);
                const bool startFound = FindStartKeyIn(host, cur, seg);
                found = stopFound || startFound;
                if (found) changed = true;
                cur.Assign(seg);
                StepPast(cur);
                if (seg.Pos() > end.Pos()) {
                    end.SetPos(par->StartOffset + len);
                    StepPast(end);
                    if (c >= b && c + 1 < count) Expected = *ParGetStartDyn(list.ParPtr(c + 1));
                } else if (changed) {
                    StepPast(end);
                }
            } while (cur.Pos() < end.Pos() || found);
            par->ParState.Include(kppSSDone);
            if (c < b) CarryIntoNext(list, c, cur);
        }
        list.fLastStartStopParsed = b;
        StepPast(end);
        Stop.Assign(end);
        // At a paragraph end the next paragraph must start with this very record, key lengths too.
        if (end.ParOffset() < ParGetLength(end.Par()) ? SameSectionState(end.DynAttr(), Expected) : CarriedAlready(end, Expected)) break;
        // The state at the end changed: the rest of the paragraph, or the next one, follows.
        const std::int32_t parNb = end.ParNumber();
        ParInfo* par = end.Par();
        if (end.ParOffset() < ParGetLength(par)) {
            Stop.SetParOffset(ParGetLength(par));
            continue;
        }
        if (parNb + 1 < count) {
            ParInfo* next = list.ParPtr(parNb + 1);
            next->ParState = next->ParState - TParStates{kppFormatted, kppSSDone, kppKeywDone};
            CarryIntoNext(list, parNb, end);
            list.AddPending(parNb + 1, parNb + 1);
            if (list.fModStopPar >= 0) list.fModStopPar = std::max(list.fModStopPar, parNb + 1);
        }
        break;
    }
    if (changed) {
        list.fNoCompleteFormat = false;
        ForgetNavIndexes(host.Navigators(), Start.Pos(), Stop.ParNumber());
    }
}

}  // namespace kesto
