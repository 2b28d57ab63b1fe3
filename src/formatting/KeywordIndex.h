#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/Sets.h"

namespace kesto {

class TKeywordList;

// The keywords the keyword pass can match, looked up by their first code unit, so that each
// place of the text is tried only against the keywords that can start there.
class TKeywordIndex {
public:
    TKeywordIndex(const TKeywordList& list, const TByteSet& delimiters);

    // Keywords (in list order) whose compared text starts with c, compared on the plain text
    // (matchCase) or on the upper-cased text: those that can be found anywhere, and those that
    // only count where a word starts (whole-word keywords without delimiters in them: a
    // candidate of one elsewhere is never accepted and never hides one that could be).
    std::span<const int> Anywhere(char16_t c, bool matchCase) const { return Lookup(matchCase ? fPlain : fUpper, c); }
    std::span<const int> AtWordStart(char16_t c, bool matchCase) const {
        return Lookup(matchCase ? fPlainWordStart : fUpperWordStart, c);
    }
    // Whether a keyword found anywhere, or one found only at a word start, may begin at a
    // character of the text (looked up through CharToAnsi, in either case where case does not
    // matter): most characters are passed over on this alone.
    bool MayStartAnywhere(std::uint8_t c) const { return fStartsAnywhere.Contains(c); }
    bool MayStartWord(std::uint8_t c) const { return fStartsWord.Contains(c); }
    bool Empty() const { return fEmpty; }
    bool AnyAnywhere() const { return fAnyAnywhere; }
    const TByteSet& Delimiters() const { return fDelimiters; }

private:
    struct TTable {
        std::array<std::vector<int>, 256> low;                     // first code units below 256
        std::vector<std::pair<char16_t, std::vector<int>>> high;  // the others, sorted
    };

    static std::span<const int> Lookup(const TTable& table, char16_t c) {
        return c < 256 ? std::span<const int>(table.low[c]) : LookupHigh(table, c);
    }
    static std::span<const int> LookupHigh(const TTable& table, char16_t c);

    TTable fPlain, fUpper, fPlainWordStart, fUpperWordStart;
    TByteSet fStartsAnywhere, fStartsWord;
    bool fEmpty = true;
    bool fAnyAnywhere = false;
    TByteSet fDelimiters;
};

}  // namespace kesto
