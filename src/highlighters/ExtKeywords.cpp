// The keyword hook of the extended highlighters: every keyword candidate of the stretch, in
// list order, committed where the rules of scope, priority and position let it open.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formatting/PassSupport.h"
#include "highlighters/ExtHighlighter.h"
#include "highlighters/KeyLength.h"
#include "textstore/DynRange.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

constexpr std::size_t kBatch = 16;

// Whether the records that start strictly inside From..To (From stepped past its own) are only
// complete keyword items at the depth of the candidate or deeper, which it may replace.
bool OnlyWholeKeywordsInside(const ParInfo* par, std::int32_t index, std::int32_t to, int levelInForce) {
    bool keywordOpen = false;
    for (std::int32_t i = index; i < ParGetDynCount(par); ++i) {
        const DynInfoRec& rec = par->ParExtra->DynCodes[static_cast<std::size_t>(i)];
        if (rec.DynOffset >= to) break;
        const int level = DynSectionLevel(rec);
        if (level >= 0) {
            if (rec.KeyIndex[static_cast<std::size_t>(level)] < 0 || level < levelInForce) return false;
            keywordOpen = true;
        } else if (keywordOpen) {
            keywordOpen = false;  // the end of that keyword
        } else {
            return false;
        }
    }
    return !keywordOpen;
}

}  // namespace

void TCustomExtHighlighter::ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) {
    if (fActive && fKeywords.Count() > 0) FindKeywords(Start, Stop, KeywordBase);
    if (fSubHighlighter != nullptr) fSubHighlighter->ScanKeywords(Start, Stop, SubKeywordBase(KeywordBase));
}

void TCustomExtHighlighter::FindKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) {
    IParseHost& host = ParseHostOf(Start);
    ParInfo* par = Start.Par();
    const std::int32_t parNb = Start.ParNumber();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t so = Start.ParOffset();
    const std::int32_t st = Stop.ParOffset();
    const std::int32_t longest = fKeywords.LongestKeyword();
    const std::int32_t s0 = std::max(0, so - longest - 1);
    const std::int32_t s1 = std::min(st + longest + 1, len);
    if (s1 <= s0) return;
    const auto n = static_cast<std::size_t>(s1 - s0);
    const char16_t* plain = par->ParText + s0;
    const bool needUpper = !fKeywords.GlobalWordOptions().Contains(woMatchCase);
    const char16_t* upper = needUpper ? host.GetUpText(par, parNb, s0, s1 - s0) : nullptr;

    // Every place where some keyword stands, found in one sweep; the keyword list's own lookup
    // tries each place only against the keywords that can start there. A keyword that may not
    // open over the item in force there never will once other keywords are written, so it is
    // not tried at all (the comments and strings of a source hold most of its words).
    const TKeywordIndex& index = fKeywords.SearchIndex(fDelimiters);
    if (index.Empty()) return;
    const auto& keys = fKeywords.KeyList();
    const std::int32_t ssBase = KeyBasesIn(host, *this).Section;
    TRecordCursor records(par, DynCountUpTo(par, s0));
    TItemInForce here = ItemInForce(records.InForce(), ssBase);
    std::vector<std::pair<int, std::int32_t>>& places = fPlaces;  // keyword, offset
    places.clear();
    for (std::size_t q = 0; q < n; ++q) {
        const std::int32_t at = s0 + static_cast<std::int32_t>(q);
        if (records.PassUpTo(at)) here = ItemInForce(records.InForce(), ssBase);
        const std::uint8_t c = CharToAnsi(plain[q]);
        const bool startsAnywhere = index.MayStartAnywhere(c);
        if (!startsAnywhere && !index.MayStartWord(c)) continue;
        const bool wordStart = at == 0 || IsDelimiter(par->ParText[at - 1]);
        if (!wordStart && !startsAnywhere) continue;
        // A keyword that counts only at a word start has no delimiter in it, so it is the word.
        std::size_t wordLength = 0;
        if (wordStart)
            while (q + wordLength < n && !IsDelimiter(plain[q + wordLength])) ++wordLength;
        for (const bool matchCase : {true, false}) {
            if (!matchCase && !needUpper) break;
            const char16_t* text = matchCase ? plain : upper;
            const auto tryAll = [&](std::span<const int> candidates, bool wholeWord) {
                for (const int k : candidates) {
                    const TKeyInfoLen& key = *keys[static_cast<std::size_t>(k)];
                    const std::u16string& word = key.KeywordTrans;
                    if (wholeWord ? word.size() != wordLength : q + word.size() > n) continue;
                    if (!MayOpen(key.Scope, key.Priority, here, false)) continue;
                    if (std::equal(word.begin() + 1, word.end(), text + q + 1)) places.push_back({k, at});
                }
            };
            tryAll(index.Anywhere(text[q], matchCase), false);
            if (wordStart) tryAll(index.AtWordStart(text[q], matchCase), true);
        }
    }
    if (places.empty()) return;
    std::sort(places.begin(), places.end());

    // The candidates of each keyword, from its length before Start to Stop, never overlapping
    // one another; those of different keywords may.
    std::vector<TCandidate>& candidates = fCandidates;
    candidates.clear();
    for (std::size_t i = 0; i < places.size();) {
        const int k = places[i].first;
        const TKeyInfoLen& key = fKeywords.Key(k);
        const bool whole = key.BasicPart.Options.Contains(woWholeWordsOnly);
        const std::int32_t keyLen = key.KeyLen;
        // Keyword numbers are 16-bit: keys the chain would number beyond them are never matched.
        const bool numbered = KeywordBase + k <= kTopPriority;
        std::int32_t resume = std::max(s0, so - keyLen);
        for (; i < places.size() && places[i].first == k; ++i) {
            const std::int32_t at = places[i].second;
            if (!numbered || at < resume || at > st || at + keyLen > s1) continue;
            if (whole && ((at > 0 && !IsDelimiter(par->ParText[at - 1])) ||
                          (at + keyLen < len && !IsDelimiter(par->ParText[at + keyLen]))))
                continue;
            candidates.push_back({k, at, keyLen});
            resume = at + keyLen;
        }
    }
    if (candidates.empty()) return;

    TParagraphsList& list = host.IParList();
    const TAttached attached(*this, &host);
    const auto commit = [&](std::size_t from, std::size_t to) {
        std::int32_t first = -1;
        for (std::size_t c = from; c < to; ++c) {
            const TCandidate& m = candidates[c];
            par = list.ParPtr(parNb);
            fNav1.SetParNumber(parNb);
            fNav1.SetParOffset(m.Offset);
            StepPast(fNav1);
            DynInfoRec& inForce = *fNav1.pDynAttr();
            const TItemInForce item = ItemInForce(inForce, ssBase);
            const TKeyInfoLen& key = fKeywords.Key(m.Keyword);
            if (item.Level >= kKeyLevels - 1) continue;  // no seventeenth level
            if (!MayOpen(key.Scope, key.Priority, item, false)) continue;
            if (!OnlyWholeKeywordsInside(par, fNav1.DynNb(), m.Offset + m.Length, item.Level)) continue;
            if (!PositionAllows(key.BasicPart.Options, par, m.Offset)) continue;
            fNav2.SetParNumber(parNb);
            fNav2.SetParOffset(m.Offset + m.Length);
            if (OnKeyword) {
                bool accept = true;
                OnKeyword(this, &fNav1, &fNav2, m.Keyword, accept);
                if (!accept) continue;
                par = list.ParPtr(parNb);
                fNav1.SetParNumber(parNb);
                fNav1.SetParOffset(m.Offset);
                StepPast(fNav1);
                fNav2.SetParNumber(parNb);
                fNav2.SetParOffset(m.Offset + m.Length);
            }
            DynInfoRec& before = *fNav1.pDynAttr();
            if (item.Level >= 0) before.StopKLen = 0;  // the next record is no longer its end
            DynInfoRec rec = KeyedRecord(before, item.Level + 1, static_cast<std::int16_t>(KeywordBase + m.Keyword), key.BasicPart);
            rec.StartKlen = rec.StopKLen = ClampKeyLength(m.Length);
            // Room for what the candidates left may write, so that the records grow once.
            if (ParIsExtended(par)) {
                TDynInfoArray& codes = par->ParExtra->DynCodes;
                const std::size_t room = codes.size() + 2 * (candidates.size() - c);
                if (codes.capacity() < room) codes.reserve(room);
            }
            ApplyDynRange(list, fNav1, fNav2, rec, true, false);
            if (first < 0) first = m.Offset;
        }
        if (first >= 0) ForgetNavIndexes(host.Navigators(), list.ParPtr(parNb)->StartOffset + first, parNb);
    };
    for (std::size_t from = 0; from < candidates.size(); from += kBatch)
        commit(from, std::min(candidates.size(), from + kBatch));
}

}  // namespace kesto
