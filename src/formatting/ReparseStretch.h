#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textstore/ParRecords.h"

namespace kesto {

class IParseHost;
class TKestoNavigator;
class TKeywordIndex;
class TKeywordList;
struct DynInfoRec;

// The places of one paragraph where the control's own keys could match: a stretch parsed again
// from and to points that no such place crosses gives what parsing the whole paragraph gives,
// however the keys before and after it chain or overlap.
class TKeyPlaces {
public:
    // With keywordsOnly, the keywords alone count (the keyword pass); else every start key, stop
    // key and keyword.
    TKeyPlaces(IParseHost& host, ParInfo* par, std::int32_t parNb, bool keywordsOnly);

    // The nearest offset at or before `offset` whose character before it lies in no place (0 at
    // the latest), and the nearest at or after it whose own character lies in none (the
    // paragraph's length at the latest).
    std::int32_t FreeAtOrBefore(std::int32_t offset);
    std::int32_t FreeAtOrAfter(std::int32_t offset);
    // The longest key that counts.
    std::int32_t Longest() const { return fLongest; }

private:
    struct TSectionKey {
        std::u16string text;  // as compared
        bool matchCase, leftCheck, rightCheck;
    };

    bool Covered(std::int32_t at);
    bool Matches(const std::u16string& key, bool matchCase, std::int32_t q) const;
    bool IsDelimiterAt(std::int32_t q) const;

    IParseHost& fHost;
    ParInfo* fPar;
    std::int32_t fParNb, fLength;
    const TKeywordList* fKeywords = nullptr;  // null when no keyword can match
    const TKeywordIndex* fIndex = nullptr;
    std::vector<TSectionKey> fSectionKeys;
    std::int32_t fLongest = 0;
    bool fNeedUpper = false;
    std::u16string fUpper;         // the upper-cased text from fUpperFrom, when some key needs it
    std::int32_t fUpperFrom = 0;
};

// Widens the stretch Start..Stop of one paragraph that an edit parses again, so that none of
// the control's own keys can match across its ends, even where the edit lengthened or cut one:
// Start goes back and Stop on by the longest key to where no key's place crosses, and Start
// back further over a highlighter's keyword item it would cut (keywords are found after the
// sections, so the section pass must never start inside one). Records at the new Start belong
// to the stretch; Expected becomes what the text after the new Stop was parsed with.
void WidenReparseStretch(IParseHost& host, TKestoNavigator& Start, TKestoNavigator& Stop, DynInfoRec& Expected);

}  // namespace kesto
