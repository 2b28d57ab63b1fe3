#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "formatting/Highlighter.h"
#include "formatting/PassSupport.h"
#include "formatting/ReparseStretch.h"
#include "textstore/DynRange.h"
#include "textstore/ParagraphsList.h"

namespace kesto {

namespace {

constexpr char16_t kMask = 5;  // hides text from the keyword search
constexpr std::size_t kBatch = 16;

}  // namespace

void ParseKeywords(TKestoNavigator& Start, TKestoNavigator& Stop) { ParseKeywords(ParseHostOf(Start), Start, Stop); }

void ParseKeywords(IParseHost& host, TKestoNavigator& Start, TKestoNavigator& Stop) {
    TPassGuard guard(host);
    TKeywordList& keywords = host.Keywords();
    const int K = keywords.Count();
    if (TKestoHighlighter* highlighter = host.Highlighter()) highlighter->ScanKeywords(Start, Stop, K);
    if (!host.ApplyKeyWords() || K == 0) return;

    TParagraphsList& list = host.IParList();
    const bool reset = keywords.ResetKeywords;
    StepPast(Start);
    ParInfo* par = Start.Par();
    const std::int32_t parNb = Start.ParNumber();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t count = ParGetDynCount(par);
    const std::int32_t longest = keywords.LongestKeyword();
    // The search starts at the nearest point at or before Start that no keyword's place crosses:
    // what lies before it stays as parsed, and nothing found from there reaches back over it.
    const std::int32_t s0 = Start.ParOffset() > 0 ? TKeyPlaces(host, par, parNb, true).FreeAtOrBefore(Start.ParOffset()) : 0;
    const std::int32_t s1 = std::min(Stop.ParOffset() + longest + 1, len);
    if (s1 <= s0) return;
    // Nothing to find when keywords are allowed nowhere from the search start to Stop.
    {
        const std::int32_t idx = CountUpTo(par, s0);
        const DynInfoRec& atStart = idx > 0 ? par->ParExtra->DynCodes[static_cast<std::size_t>(idx - 1)] : *ParGetStartDyn(par);
        const bool recordInside = idx < count && par->ParExtra->DynCodes[static_cast<std::size_t>(idx)].DynOffset <= Stop.ParOffset();
        if (!KeywordsAllowed(atStart, reset) && !recordInside) return;
    }
    const auto n = static_cast<std::size_t>(s1 - s0);

    TParseWork& work = host.ParseWork();
    std::u16string& plain = work.Plain;
    std::u16string& upper = work.Upper;
    plain.assign(par->ParText + s0, n);
    const bool needUpper = !keywords.GlobalWordOptions().Contains(woMatchCase);
    if (needUpper) upper.assign(host.GetUpText(par, parNb, s0, s1 - s0), n);

    // Where keywords are not allowed, the text is masked.
    {
        std::int32_t idx = CountUpTo(par, s0);
        bool allowed = KeywordsAllowed(idx > 0 ? par->ParExtra->DynCodes[static_cast<std::size_t>(idx - 1)] : *ParGetStartDyn(par), reset);
        for (std::size_t q = 0; q < n; ++q) {
            while (idx < count && par->ParExtra->DynCodes[static_cast<std::size_t>(idx)].DynOffset <= s0 + static_cast<std::int32_t>(q))
                allowed = KeywordsAllowed(par->ParExtra->DynCodes[static_cast<std::size_t>(idx++)], reset);
            if (!allowed) {
                plain[q] = kMask;
                if (needUpper) upper[q] = kMask;
            }
        }
    }

    const TByteSet& dels = host.Delimiters();
    std::vector<TMatch>& pending = work.Pending;
    pending.clear();
    const auto commit = [&] {
        if (pending.empty()) return;
        for (const TMatch& m : pending) {
            const std::int32_t before = CountUpTo(par, m.Offset);
            const DynInfoRec& inForce = before > 0 ? par->ParExtra->DynCodes[static_cast<std::size_t>(before - 1)] : *ParGetStartDyn(par);
            // A keyword found again where its own record stands (ResetKeywords) takes that
            // record's place rather than nesting in it.
            const bool again = before > 0 && inForce.DynOffset == m.Offset && IsKeywordRecord(inForce) &&
                               inForce.KeyIndex[static_cast<std::size_t>(inForce.Level)] == m.Keyword;
            const int L = DynSectionLevel(inForce) - (again ? 1 : 0);
            if (L >= kKeyLevels - 1) continue;  // no seventeenth level
            DynInfoRec rec = KeyedRecord(inForce, L + 1, static_cast<std::int16_t>(m.Keyword), keywords.Key(m.Keyword).BasicPart);
            rec.StartKlen = rec.StopKLen = KeyLength16(m.Length);
            TKestoNavigator& from = *work.Work1;
            TKestoNavigator& to = *work.Work2;
            from.ForgetIndexes();
            from.SetPos(par->StartOffset + m.Offset);
            to.ForgetIndexes();
            to.SetPos(par->StartOffset + m.Offset + m.Length);
            ApplyDynRange(list, from, to, rec, true, false);
            const std::int32_t end = par->StartOffset + m.Offset + m.Length;
            for (TKestoNavigator* nav : {&Start, &Stop}) {
                if (nav->Pos() < end) {
                    nav->ForgetIndexes();
                    nav->SetPos(end);
                }
            }
        }
        ForgetNavIndexes(host.Navigators(), par->StartOffset + pending.front().Offset, parNb);
        pending.clear();
    };

    // Every place where some keyword stands, found in one sweep; then, keyword by keyword in
    // list order, the places that the keywords before it left unmasked. That is what searching
    // the stretch once per keyword would find, without the search per keyword.
    const TKeywordIndex& index = keywords.SearchIndex(dels);
    if (index.Empty()) return;
    const auto& keywordList = keywords.KeyList();
    std::vector<std::pair<int, std::int32_t>>& places = work.Places;  // keyword, offset
    places.clear();
    const bool anywhere = index.AnyAnywhere();
    for (std::size_t q = 0; q < n; ++q) {
        const std::int32_t at = s0 + static_cast<std::int32_t>(q);
        const bool wordStart = at == 0 || IsDelimiter(dels, par->ParText[at - 1]);
        if (!wordStart && !anywhere) continue;
        for (const bool matchCase : {true, false}) {
            if (!matchCase && !needUpper) break;
            const std::u16string& text = matchCase ? plain : upper;
            const auto tryAll = [&](std::span<const int> candidates) {
                for (const int k : candidates) {
                    const std::u16string& word = keywordList[static_cast<std::size_t>(k)]->KeywordTrans;
                    if (q + word.size() <= n && std::equal(word.begin() + 1, word.end(), text.begin() + static_cast<std::ptrdiff_t>(q) + 1))
                        places.push_back({k, at});
                }
            };
            tryAll(index.Anywhere(text[q], matchCase));
            if (wordStart) tryAll(index.AtWordStart(text[q], matchCase));
        }
    }
    std::sort(places.begin(), places.end());
    std::vector<char>& masked = work.Masked;
    masked.assign(n, 0);
    for (std::size_t i = 0; i < places.size();) {
        const int k = places[i].first;
        const TKeyInfoLen& key = keywords.Key(k);
        const bool whole = key.BasicPart.Options.Contains(woWholeWordsOnly);
        const std::int32_t keyLen = key.KeyLen;
        const std::int32_t last = std::min(Stop.ParOffset(), s1 - keyLen);  // a keyword begins at or before Stop
        std::int32_t resume = s0;
        for (; i < places.size() && places[i].first == k; ++i) {
            const std::int32_t at = places[i].second;
            if (at < resume || at > last) continue;
            const auto q = static_cast<std::size_t>(at - s0);
            if (std::any_of(masked.begin() + static_cast<std::ptrdiff_t>(q), masked.begin() + static_cast<std::ptrdiff_t>(q) + keyLen,
                            [](char m) { return m != 0; }))
                continue;  // an earlier keyword took part of it
            resume = at + keyLen;  // candidates never overlap, accepted or not
            if (whole && ((at > 0 && !IsDelimiter(dels, par->ParText[at - 1])) ||
                          (at + keyLen < len && !IsDelimiter(dels, par->ParText[at + keyLen]))))
                continue;
            if (pending.size() == kBatch) commit();
            pending.push_back({k, at, keyLen});
            std::fill_n(masked.begin() + static_cast<std::ptrdiff_t>(q), keyLen, 1);
        }
    }
    commit();
}

}  // namespace kesto
