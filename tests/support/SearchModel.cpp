/*
 * Finds by brute force the selection a search should end with. NaiveMatches cuts the text into
 * paragraphs and tries the key at each position inside them, so no match crosses a paragraph end;
 * NaiveFind then picks one from that ordered list by caret and direction.
 */
#include "support/SearchModel.h"

#include "textstore/CharClass.h"

namespace kesto::test {

namespace {

// Case folding for the letters the search tests use, written out: ASCII, and a few whose
// capitals lie elsewhere.
char16_t Folded(char16_t c, bool MatchCase) {
    if (MatchCase) return c;
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    switch (c) {
        case u'\u00C9': return u'\u00E9';  // É é
        case u'\u1E9E': return u'\u00DF';  // capital sharp s
        case u'\u03A3':                    // Σ
        case u'\u03C2': return u'\u03C3';  // final sigma
        case u'\u212A': return u'k';       // Kelvin sign
        default: return c;
    }
}

}  // namespace

std::vector<std::size_t> NaiveMatches(const std::u16string& Text, const std::u16string& Key, bool MatchCase,
                                      bool WholeWords, const TByteSet& Delimiters) {
    std::vector<std::size_t> matches;
    if (Key.empty()) return matches;
    struct TPar {
        std::size_t Start, Length;
    };
    std::vector<TPar> pars;
    // The last paragraph is added before the break, so an empty text gives one empty paragraph,
    // and "a\r\n" gives (0, 1) and (3, 0).
    for (std::size_t start = 0;;) {
        const std::size_t end = Text.find(u"\r\n", start);
        pars.push_back({start, (end == std::u16string::npos ? Text.size() : end) - start});
        if (end == std::u16string::npos) break;
        start = end + 2;
    }
    const auto delimiter = [&](char16_t c) { return Delimiters.Contains(CharToAnsi(c)); };
    for (const TPar& p : pars) {
        // The sum avoids an unsigned wrap when the key is longer than the paragraph. Steps of one
        // keep overlapping matches: "aa" in "aaa" gives 0 and 1.
        for (std::size_t i = 0; i + Key.size() <= p.Length; ++i) {
            bool same = true;
            for (std::size_t k = 0; k < Key.size() && same; ++k)
                same = Folded(Text[p.Start + i + k], MatchCase) == Folded(Key[k], MatchCase);
            if (!same) continue;
            const std::size_t end = i + Key.size();
            // A paragraph's edge serves as a delimiter.
            if (WholeWords && !((i == 0 || delimiter(Text[p.Start + i - 1])) && (end == p.Length || delimiter(Text[p.Start + end]))))
                continue;
            matches.push_back(p.Start + i);
        }
    }
    return matches;
}

TExpectedFind NaiveFind(const std::u16string& Text, std::int32_t Caret, const std::u16string& Key, bool Forward,
                        bool MatchCase, bool WholeWords, bool Global, const TByteSet& Delimiters) {
    const std::vector<std::size_t> matches = NaiveMatches(Text, Key, MatchCase, WholeWords, Delimiters);
    const auto n = static_cast<std::int32_t>(Key.size());
    if (Forward) {
        // A match starting at the caret counts. In "abcab" with key "ab" and caret 1, the match at
        // 3 gives SelStart 5 and SelLength -2.
        const std::size_t from = Global ? 0 : static_cast<std::size_t>(Caret);
        for (const std::size_t m : matches)
            if (m >= from) return {true, static_cast<std::int32_t>(m) + n, -n};
    } else {
        // A match must start before the caret but may end past it. Text.size() + 1 lies above
        // every start, so Global takes the last match.
        const std::size_t before = Global ? Text.size() + 1 : static_cast<std::size_t>(Caret);
        for (auto m = matches.rbegin(); m != matches.rend(); ++m)
            if (*m < before) return {true, static_cast<std::int32_t>(*m), n};
    }
    return {};
}

}  // namespace kesto::test
