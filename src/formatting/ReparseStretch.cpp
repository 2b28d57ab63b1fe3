#include "formatting/ReparseStretch.h"

#include <algorithm>

#include "formatting/KeywordIndex.h"
#include "formatting/PassSupport.h"

namespace kesto {

TKeyPlaces::TKeyPlaces(IParseHost& host, ParInfo* par, std::int32_t parNb, bool keywordsOnly)
    : fHost(host), fPar(par), fParNb(parNb), fLength(ParGetLength(par)) {
    const TByteSet& dels = host.Delimiters();
    const TKeywordList& keywords = host.Keywords();
    if (host.ApplyKeyWords() && keywords.Count() > 0 && !keywords.SearchIndex(dels).Empty()) {
        fKeywords = &keywords;
        fIndex = &keywords.SearchIndex(dels);
        fLongest = keywords.LongestKeyword();
        fNeedUpper = !keywords.GlobalWordOptions().Contains(woMatchCase);
    }
    if (keywordsOnly || !host.ApplyStartStopKeys()) return;
    for (const StartStopInfo& key : host.StartStopKeys().Keys()) {
        const bool matchCase = key.Attributes.Options.Contains(woMatchCase);
        const bool whole = key.Attributes.Options.Contains(woWholeWordsOnly);
        for (const std::u16string* text : {&key.StartKey, &key.StopKey}) {
            if (text->empty()) continue;  // never matches
            fSectionKeys.push_back({*text, matchCase, whole && !IsDelimiter(dels, text->front()), whole && !IsDelimiter(dels, text->back())});
            fLongest = std::max(fLongest, static_cast<std::int32_t>(text->size()));
            fNeedUpper = fNeedUpper || !matchCase;
        }
    }
}

std::int32_t TKeyPlaces::FreeAtOrBefore(std::int32_t offset) {
    std::int32_t x = std::clamp(offset, 0, fLength);
    while (x > 0 && Covered(x - 1)) --x;
    return x;
}

std::int32_t TKeyPlaces::FreeAtOrAfter(std::int32_t offset) {
    std::int32_t x = std::clamp(offset, 0, fLength);
    while (x < fLength && Covered(x)) ++x;
    return x;
}

bool TKeyPlaces::IsDelimiterAt(std::int32_t q) const { return IsDelimiter(fHost.Delimiters(), fPar->ParText[q]); }

bool TKeyPlaces::Matches(const std::u16string& key, bool matchCase, std::int32_t q) const {
    if (q + static_cast<std::int32_t>(key.size()) > fLength) return false;
    const char16_t* text = matchCase ? fPar->ParText + q : fUpper.data() + (q - fUpperFrom);
    return std::equal(key.begin(), key.end(), text);
}

// Whether a key could match over character `at`. Only a candidate that a pass could accept, or
// that could keep the keyword pass from accepting another, counts: a section key failing its
// whole-word checks hides nothing, and a whole-word keyword without delimiters counts only at a
// word start and with a delimiter after it (a candidate of it overlapping another cannot be at
// a word start).
bool TKeyPlaces::Covered(std::int32_t at) {
    if (fLongest == 0) return false;
    const std::int32_t first = std::max(0, at - fLongest + 1);
    if (fNeedUpper && (fUpper.empty() || first < fUpperFrom || at + fLongest > fUpperFrom + static_cast<std::int32_t>(fUpper.size()))) {
        // A window around `at`, wide enough for the next few characters too.
        const std::int32_t from = std::max(0, first - 4 * fLongest - 64);
        const std::int32_t to = std::min(fLength, at + 4 * fLongest + 64);
        fUpper.assign(fHost.GetUpText(fPar, fParNb, from, to - from), static_cast<std::size_t>(to - from));
        fUpperFrom = from;
    }
    const auto ends = [&](std::int32_t q, std::int32_t length) { return q + length > at && q + length <= fLength; };
    for (std::int32_t q = first; q <= at; ++q) {
        if (fIndex != nullptr) {
            const bool wordStart = q == 0 || IsDelimiterAt(q - 1);
            for (const bool matchCase : {true, false}) {
                if (!matchCase && !fNeedUpper) break;
                const char16_t c = matchCase ? fPar->ParText[q] : fUpper[static_cast<std::size_t>(q - fUpperFrom)];
                for (const int k : fIndex->Anywhere(c, matchCase)) {
                    const std::u16string& word = fKeywords->Key(k).KeywordTrans;
                    if (ends(q, static_cast<std::int32_t>(word.size())) && Matches(word, matchCase, q)) return true;
                }
                if (!wordStart) continue;
                for (const int k : fIndex->AtWordStart(c, matchCase)) {
                    const std::u16string& word = fKeywords->Key(k).KeywordTrans;
                    const auto length = static_cast<std::int32_t>(word.size());
                    if (ends(q, length) && Matches(word, matchCase, q) && (q + length == fLength || IsDelimiterAt(q + length)))
                        return true;
                }
            }
        }
        for (const TSectionKey& key : fSectionKeys) {
            const auto length = static_cast<std::int32_t>(key.text.size());
            if (ends(q, length) && Matches(key.text, key.matchCase, q) && (!key.leftCheck || q == 0 || IsDelimiterAt(q - 1)) &&
                (!key.rightCheck || q + length == fLength || IsDelimiterAt(q + length)))
                return true;
        }
    }
    return false;
}

void WidenReparseStretch(IParseHost& host, TKestoNavigator& Start, TKestoNavigator& Stop, DynInfoRec& Expected) {
    ParInfo* par = Start.Par();
    const std::int32_t parNb = Start.ParNumber();
    TKeyPlaces places(host, par, parNb, false);
    const std::int32_t longest = places.Longest();
    // A keyword item over the character before the start is parsed again whole: a highlighter's
    // (the control's own cover no free point), found after the sections, so the section pass may
    // not start inside it.
    const auto inKeywordItem = [](const DynInfoRec& rec) {
        for (int l = 0; l <= DynSectionLevel(rec); ++l)
            if (rec.KeyIndex[static_cast<std::size_t>(l)] >= 0) return true;
        return false;
    };
    std::int32_t a = places.FreeAtOrBefore(Start.ParOffset() - longest);
    for (std::int32_t before; a > 0 && (before = CountUpTo(par, a - 1)) > 0;) {
        const DynInfoRec& rec = par->ParExtra->DynCodes[static_cast<std::size_t>(before - 1)];
        if (!inKeywordItem(rec)) break;
        a = places.FreeAtOrBefore(rec.DynOffset);
    }
    std::int32_t b = places.FreeAtOrAfter(Stop.ParOffset() + longest);
    Start.SetParOffset(a);
    Start.ForgetIndexes();  // left of the records at a: they are parsed again
    // What the text after the new Stop was parsed with: the last record after the old Stop and
    // before the new one, else what the old Stop expected (the records before it may be new).
    Stop.RightOfDyn();
    const std::int32_t after = Stop.DynNb();
    Stop.SetParOffset(b);
    Stop.ForgetIndexes();
    if (Stop.DynNb() > after) Expected = *Stop.pDynAttr();
}

}  // namespace kesto
