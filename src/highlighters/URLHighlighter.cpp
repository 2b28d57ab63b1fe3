// The URL highlighter's settings and its scanner: where addresses begin and end, and the
// records that mark them.
#include "highlighters/URLHighlighter.h"

#include <algorithm>

#include "control/Kestopad.h"
#include "formatting/PassSupport.h"
#include "highlighters/ExtHighlighter.h"
#include "textstore/DynInfo.h"
#include "textstore/DynRange.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

constexpr int kMailKey = 3;  // "@": the address begins at the start of its word
// How far before Start and after Stop the scan looks: the longest key and one more.
constexpr std::int32_t kWindow =
    static_cast<std::int32_t>(std::max_element(URLKeys.begin(), URLKeys.end(), [](const URLRecord& a, const URLRecord& b) {
                                  return a.Key.size() < b.Key.size();
                              })->Key.size()) + 1;

// Tab, blank, double quote, apostrophe, parentheses, less-than and greater-than end an address.
bool IsBoundary(char16_t c) { return std::u16string_view(u"\t \"'()<>").find(c) != std::u16string_view::npos; }

bool IsTrailingPunctuation(char16_t c) { return c == u'.' || c == u',' || c == u';'; }

// The characters a key begins with: the scan passes over every other at once.
constexpr std::array<bool, 128> kKeyStarts = [] {
    std::array<bool, 128> starts{};
    for (const URLRecord& key : URLKeys) starts[static_cast<std::size_t>(key.Key.front())] = true;
    return starts;
}();

void SetLook(THighlightInfo& Group, TFontStyles Style, TColor Background, TColor Foreground) {
    Group.SetStyle(Style);
    Group.SetBackground(Background);
    Group.SetForeground(Foreground);
    Group.Cursor = crHandPoint;
}

}  // namespace

TURLHighlighter::TURLHighlighter(TComponent* AOwner) : TKestoHighlighter(AOwner) {
    SetLook(fWebURL, {fsUnderline}, -1, clBlue);
    SetLook(fEmailURL, {fsUnderline}, -1, clGreen);
    SetLook(fNNTP_URL, {fsUnderline}, -1, clRed);
    SetLook(fFileURL, {fsUnderline}, -1, clFuchsia);
    SetLook(fOtherURL, {fsItalic}, clInfoBk, clSilver);
    for (THighlightInfo* style : {&fWebURL, &fEmailURL, &fNNTP_URL, &fFileURL, &fOtherURL})
        style->OnChange = [this](THighlightInfo*) { ReParse(); };
}

TURLHighlighter::~TURLHighlighter() {
    StopWaiting();
    for (TKestopad* pad : fJoined) {
        pad->NotifyList().Remove(this);
        pad->RemoveFreeNotification(this);
    }
}

THighlightInfo& TURLHighlighter::Style(TURLType Type) {
    switch (Type) {
        case urlWeb: return fWebURL;
        case urlEmail: return fEmailURL;
        case urlNNTP: return fNNTP_URL;
        case urlFile: return fFileURL;
        case urlOther: break;
    }
    return fOtherURL;
}

void TURLHighlighter::SetScope(std::int32_t Value) {
    if (Value == fScope) return;
    fScope = Value;
    ReParse();
}

void TURLHighlighter::SetPriority(bool Value) {
    if (Value == fPriority) return;
    fPriority = Value;
    ReParse();
}

void TURLHighlighter::Loaded() {
    SetComponentState(ComponentState() - TComponentState{csLoading, csReading});
    ReParse();
}

void TURLHighlighter::ReParse() {
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning)) return;
    // A control may leave the list while it parses anew: go by a copy.
    const std::vector<IParseHost*> controls = MemoList;
    for (IParseHost* control : controls) control->ReApplyKeywords();
}

void TURLHighlighter::Notification(TComponent* AComponent, TOperation Operation) {
    TKestoHighlighter::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The control is being destroyed: its lists go with it, nothing of it is touched.
    std::erase_if(fJoined, [&](TKestopad* pad) { return static_cast<TComponent*>(pad) == AComponent; });
    if (static_cast<TComponent*>(fMemo) == AComponent) fMemo = nullptr;
    if (static_cast<TComponent*>(fWaitingOn) == AComponent) {
        fWaitingOn = nullptr;
        fContextString.clear();
    }
}

bool TURLHighlighter::IsOwnAddress(const DynInfoRec& Rec, std::int32_t KeywordBase) const {
    const int level = DynSectionLevel(Rec);
    if (level < 0) return false;
    const std::int32_t k = Rec.KeyIndex[static_cast<std::size_t>(level)] - KeywordBase;
    return k >= 0 && k < kKeyCount && Rec.Context == fBaseContext + k;
}

std::int32_t TURLHighlighter::ReopenBefore(ParInfo* Par, std::int32_t From, std::int32_t KeywordBase, bool& Reopened) const {
    const std::int32_t n = DynCountUpTo(Par, From);
    if (n < 2) return From;
    TDynInfoArray& codes = Par->ParExtra->DynCodes;
    const DynInfoRec& address = codes[static_cast<std::size_t>(n - 2)];
    const DynInfoRec& end = codes[static_cast<std::size_t>(n - 1)];
    // The last record must be the address's end, not something opening after it.
    if (!IsOwnAddress(address, KeywordBase) || DynSectionLevel(end) >= DynSectionLevel(address)) return From;
    for (std::int32_t i = end.DynOffset; i < From; ++i)
        if (!IsTrailingPunctuation(Par->ParText[i])) return From;
    const std::int32_t start = address.DynOffset;
    codes.erase(codes.begin() + (n - 2), codes.begin() + n);
    Reopened = true;
    return start;
}

bool TURLHighlighter::OtherRecordsInside(const ParInfo* Par, std::int32_t From, std::int32_t To, std::int32_t KeywordBase) const {
    const std::int32_t count = ParGetDynCount(Par);
    for (std::int32_t i = DynCountUpTo(Par, From); i < count; ++i) {
        const TDynInfoArray& codes = Par->ParExtra->DynCodes;
        const DynInfoRec& rec = codes[static_cast<std::size_t>(i)];
        if (rec.DynOffset >= To) break;
        // An address marked there before, and its end, are marked anew.
        if (IsOwnAddress(rec, KeywordBase) || (i > 0 && IsOwnAddress(codes[static_cast<std::size_t>(i - 1)], KeywordBase)))
            continue;
        return true;
    }
    return false;
}

void TURLHighlighter::ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) {
    if (KeywordBase + kKeyCount - 1 > INT16_MAX) return;  // numbered beyond the 16-bit keyword numbers
    IParseHost& host = ParseHostOf(Start);
    const std::int32_t parNb = Start.ParNumber();
    ParInfo* par = Start.Par();
    const std::int32_t len = ParGetLength(par);
    if (len == 0) return;
    const char16_t* text = par->ParText;
    // Full stops, commas and semicolons before Start may end an address, or stand between a
    // key and what an edit typed after them: the scan looks from before them.
    std::int32_t from = Start.ParOffset();
    while (from > 0 && IsTrailingPunctuation(text[from - 1])) --from;
    bool changed = false;
    const std::int32_t so = ReopenBefore(par, from, KeywordBase, changed);
    if (changed) {
        Start.ForgetIndexes();
        Stop.ForgetIndexes();
    }
    const std::int32_t st = std::min(Stop.ParOffset(), len);
    const std::int32_t ws = so - std::min(kWindow, so);
    const std::int32_t we = st + std::min(kWindow, len - st);
    const char16_t* upper = host.GetUpText(par, parNb, ws, we - ws);
    std::int32_t first = changed ? so : -1;
    for (std::int32_t p = ws; p <= st && p < we;) {
        if (const char16_t c = upper[p - ws]; c >= kKeyStarts.size() || !kKeyStarts[c]) {
            ++p;
            continue;
        }
        int found = -1;
        std::int32_t keyEnd = 0;
        for (int k = 0; k < kKeyCount && found < 0; ++k) {
            const URLRecord& key = URLKeys[static_cast<std::size_t>(k)];
            const auto kl = static_cast<std::int32_t>(key.Key.size());
            // The key fits in the window with a character after it, and reaches Start.
            if (p + kl >= we || p + kl + 1 < so) continue;
            if (!std::equal(key.Key.begin(), key.Key.end(), upper + (p - ws), [](char16_t a, char16_t b) { return a == b; })) continue;
            if (IsBoundary(text[p + kl])) continue;
            // Left of it: a boundary (or the paragraph start) before a key that begins an
            // address; a character of the address before "@".
            if (key.StartURL ? p > 0 && !IsBoundary(text[p - 1]) : p == 0 || IsBoundary(text[p - 1])) continue;
            found = k;
            keyEnd = p + kl;
        }
        if (found < 0) {
            ++p;
            continue;
        }
        std::int32_t a = p;
        if (!URLKeys[static_cast<std::size_t>(found)].StartURL)
            while (a > 0 && !IsBoundary(text[a - 1])) --a;
        std::int32_t e = keyEnd;
        while (e < len && !IsBoundary(text[e])) ++e;
        e = std::min(e, a + kMaxAddressLength);
        // Full stops, commas and semicolons at its end end a sentence, not the address; they
        // never eat into its key ("www.." is no address "www").
        while (e > keyEnd && IsTrailingPunctuation(text[e - 1])) --e;
        const bool whole = e > keyEnd;  // something after the key, within the length
        if (!whole || (!fPriority && OtherRecordsInside(par, a, e, KeywordBase)) ||
            !Mark(host, parNb, a, e, found, KeywordBase)) {
            ++p;
            continue;
        }
        par = host.IParList().ParPtr(parNb);
        if (first < 0 || a < first) first = a;
        p = e;
    }
    if (first < 0) return;
    if (auto* pad = dynamic_cast<TKestopad*>(&host); pad != nullptr && fLaunchURLs) JoinChanges(*pad);
    ForgetNavIndexes(host.Navigators(), host.IParList().ParPtr(parNb)->StartOffset + first, parNb);
}

bool TURLHighlighter::Mark(IParseHost& Host, std::int32_t ParNb, std::int32_t From, std::int32_t To, int K,
                           std::int32_t KeywordBase) {
    TParagraphsList& list = Host.IParList();
    ParInfo* par = list.ParPtr(ParNb);
    // An address marked there before goes first, so that the new one is not nested in it.
    if (ParIsExtended(par))
        std::erase_if(par->ParExtra->DynCodes, [&](const DynInfoRec& r) { return r.DynOffset == From && IsOwnAddress(r, KeywordBase); });
    fNav1.AttachTo(&Host);
    fNav2.AttachTo(&Host);
    fNav1.SetPos(par->StartOffset + From);
    StepPast(fNav1);
    // The item in force keeps its reach to its own end: the record that takes it up again
    // after the address is a copy of it.
    const DynInfoRec& inForce = *fNav1.pDynAttr();
    const int level = DynSectionLevel(inForce);
    const std::int32_t context = inForce.IsActive() ? inForce.Context : 0;
    const TURLType type = URLKeys[static_cast<std::size_t>(K)].URLSpecie;
    const bool allowed =
        level < kKeyLevels - 1 && (OnURL ? OnURL(this, static_cast<std::int16_t>(context), type) : fPriority || context == fScope);
    if (allowed) {
        const THighlightInfo& look = Style(type);
        // The look's alternate font is not used: an address keeps the font of the text around it.
        const TKeywordInfo info{{}, static_cast<std::uint8_t>(look.Style().Bits()), fBaseContext + K,
                                CursorNumber(look.Cursor), look.Background(), look.Foreground()};
        DynInfoRec rec = KeyedRecord(inForce, level + 1, static_cast<std::int16_t>(KeywordBase + K), info);
        rec.StartKlen = rec.StopKLen = KeyLength16(To - From);
        fNav2.SetPos(par->StartOffset + To);
        ApplyDynRange(list, fNav1, fNav2, rec, true, false);
    }
    fNav1.Detach();
    fNav2.Detach();
    return allowed;
}

void TURLHighlighter::JoinChanges(TKestopad& Pad) {
    if (&Pad == fMemo) return;
    fMemo = &Pad;
    if (std::find(fJoined.begin(), fJoined.end(), &Pad) != fJoined.end()) return;
    Pad.NotifyList().Add(this);
    Pad.FreeNotification(this);
    fJoined.push_back(&Pad);
}

}  // namespace kesto
