/*
 * Sorts the indexes of a list's keywords into four tables, by how they are compared and where they
 * may begin, each keyed by the first code unit of KeywordTrans. The constructor does all the
 * filling, so KeywordTrans must already be derived when it runs, and lookups afterwards only read.
 * The entries are positions in the list and go stale once it changes.
 */
#include "formatting/KeywordIndex.h"

#include <algorithm>

#include "formatting/KeywordList.h"
#include "textstore/CharClass.h"

namespace kesto {

TKeywordIndex::TKeywordIndex(const TKeywordList& list, const TByteSet& delimiters) : fDelimiters(delimiters) {
    const int count = list.Count();
    for (int k = 0; k < count; ++k) {
        const TKeyInfoLen& key = list.Key(k);
        if (key.BasicPart.ContextNumber == 0 || key.KeywordTrans.empty()) continue;  // never matched
        const auto hasDelimiter = [&](const std::u16string& s) {
            return std::any_of(s.begin(), s.end(), [&](char16_t c) { return delimiters.Contains(CharToAnsi(c)); });
        };
        // A whole-word keyword with a delimiter in it must be looked for anywhere, because a
        // rejected candidate still blocks the text it covers. With "-" a delimiter, "a-a" in
        // "xa-a-a" is rejected at 1, and that hides the one at 3, which does start a word.
        const bool wordStart = key.BasicPart.Options.Contains(woWholeWordsOnly) && !hasDelimiter(key.KeywordOrg) &&
                               !hasDelimiter(key.KeywordTrans);
        const bool matchCase = key.BasicPart.Options.Contains(woMatchCase);
        TTable& table = wordStart ? (matchCase ? fPlainWordStart : fUpperWordStart) : (matchCase ? fPlain : fUpper);
        const char16_t first = key.KeywordTrans.front();
        if (first < 256) {
            // k only grows, so each entry keeps list order.
            table.low[first].push_back(k);
        } else {
            // Inserting at the lower bound keeps the table sorted, as the binary search in
            // LookupHigh needs.
            auto it = std::lower_bound(table.high.begin(), table.high.end(), first,
                                       [](const auto& entry, char16_t c) { return entry.first < c; });
            if (it == table.high.end() || it->first != first) it = table.high.insert(it, {first, {}});
            it->second.push_back(k);
        }
        fEmpty = false;
        if (!wordStart) fAnyAnywhere = true;
        // The text characters that may match the first one: itself; compared upper-cased, also
        // its lower-case letter, and whatever lies beyond ASCII (locale rules may map it).
        TByteSet& starts = wordStart ? fStartsWord : fStartsAnywhere;
        starts.Include(CharToAnsi(first));
        if (!matchCase) {
            if (first >= u'A' && first <= u'Z') starts.Include(static_cast<std::uint8_t>(first - u'A' + u'a'));
            if (first >= 128 || (first >= u'A' && first <= u'Z'))
                for (int c = 128; c < 256; ++c) starts.Include(static_cast<std::uint8_t>(c));
        }
    }
}

std::span<const int> TKeywordIndex::LookupHigh(const TTable& table, char16_t c) {
    const auto it = std::lower_bound(table.high.begin(), table.high.end(), c,
                                     [](const auto& entry, char16_t ch) { return entry.first < ch; });
    // The lower bound may be a greater code unit, so it must be compared with c before use.
    if (it == table.high.end() || it->first != c) return {};
    return it->second;
}

}  // namespace kesto
