/*
 * Labels every character of a text in two independent ways, by a simple scan written here and from
 * the attributes the control's parser stored, so that the lists can be compared. A label is kNone,
 * the index of a keyword, or kSection plus the index of a section. ParseWithEngine must have
 * filled the control before EngineLabels reads it, with the same paragraphs and the same key lists
 * in the same order, as labels are positions in those lists.
 */
#include "support/ReferenceScanner.h"

#include <algorithm>

#include "textstore/CharClass.h"

namespace kesto::test {

namespace {

// Only a to z are folded; other letters, accented ones included, match only themselves.
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameText(std::u16string_view a, std::u16string_view b, bool matchCase) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (matchCase ? a[i] != b[i] : AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

}  // namespace

// Each paragraph is scanned twice: first for sections, then for keywords among the characters that
// no section took. Breaks between paragraphs get no label.
std::vector<int> ReferenceLabels(const std::vector<std::u16string>& paragraphs, const std::vector<TRefSection>& sections,
                                 const std::vector<TRefKeyword>& keywords, const TByteSet& delimiters) {
    std::vector<int> labels;
    int inside = -1;  // the open section, carried across paragraphs
    for (const std::u16string& text : paragraphs) {
        const std::size_t len = text.size();
        std::vector<int> par(len, kNone);
        std::size_t i = 0;
        // Stays 0 for a section carried in from an earlier paragraph, whose stop may stand at the
        // very start. For one opened here it is moved past the start key, so that key cannot serve
        // as its own stop: in 'a' the start is at 0, the search begins at 1 and the stop is found
        // at 2.
        std::size_t searchFrom = 0;  // where the open section's stop may begin
        while (i < len) {
            if (inside >= 0) {
                const TRefSection& s = sections[static_cast<std::size_t>(inside)];
                // An empty stop key would be found at once, so it counts as not found and the
                // section takes the rest of the paragraph.
                const std::size_t q = s.Stop.empty() ? std::u16string::npos : text.find(s.Stop, searchFrom);
                // The stop key belongs to the section and is labelled with it.
                const std::size_t end = q == std::u16string::npos ? len : q + s.Stop.size();
                std::fill(par.begin() + static_cast<std::ptrdiff_t>(i), par.begin() + static_cast<std::ptrdiff_t>(end), kSection + inside);
                i = end;
                if (q != std::u16string::npos) inside = -1;
                continue;
            }
            // The earliest start key, the first of the list at the same place.
            std::size_t best = len;
            int which = -1;
            for (std::size_t k = 0; k < sections.size(); ++k) {
                const std::size_t q = text.find(sections[k].Start, i);
                if (q != std::u16string::npos && q < best) best = q, which = static_cast<int>(k);
            }
            if (which < 0) break;
            inside = which;
            const std::size_t startEnd = best + sections[static_cast<std::size_t>(which)].Start.size();
            std::fill(par.begin() + static_cast<std::ptrdiff_t>(best), par.begin() + static_cast<std::ptrdiff_t>(startEnd), kSection + which);
            i = searchFrom = startEnd;
        }
        // Reached also when the start key was the last thing in the paragraph. Without ParStop the
        // section stays open into the next one.
        if (inside >= 0 && sections[static_cast<std::size_t>(inside)].ParStop) inside = -1;

        // Whole words outside sections.
        const auto isDel = [&](char16_t c) { return delimiters.Contains(CharToAnsi(c)); };
        for (std::size_t w = 0; w < len;) {
            if (isDel(text[w])) {
                ++w;
                continue;
            }
            std::size_t e = w;
            while (e < len && !isDel(text[e])) ++e;
            // One character in a section rules out the whole run between delimiters. Were the
            // brace no delimiter, end{x} would be a single run and its end would get no keyword
            // label.
            const bool outside = std::all_of(par.begin() + static_cast<std::ptrdiff_t>(w), par.begin() + static_cast<std::ptrdiff_t>(e),
                                             [](int l) { return l == kNone; });
            if (outside) {
                const std::u16string_view word(text.data() + w, e - w);
                // The first keyword that matches wins, so of duplicates the earlier one gives the
                // label.
                for (std::size_t k = 0; k < keywords.size(); ++k) {
                    if (SameText(word, keywords[k].Word, keywords[k].MatchCase)) {
                        std::fill(par.begin() + static_cast<std::ptrdiff_t>(w), par.begin() + static_cast<std::ptrdiff_t>(e), static_cast<int>(k));
                        break;
                    }
                }
            }
            w = e;
        }
        labels.insert(labels.end(), par.begin(), par.end());
    }
    return labels;
}

std::vector<int> EngineLabels(TKestopad& pad) {
    std::vector<int> labels;
    TParagraphsList& list = pad.IParList();
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        // The start attribute holds until the first record at or before the character. Records are
        // taken in order of offset, and of several at one offset the last one applies.
        const DynInfoRec* current = ParGetStartDyn(par);
        std::size_t next = 0;
        const auto count = static_cast<std::size_t>(ParGetDynCount(par));
        for (std::int32_t o = 0; o < ParGetLength(par); ++o) {
            while (next < count && par->ParExtra->DynCodes[next].DynOffset <= o) current = &par->ParExtra->DynCodes[next++];
            const int level = DynSectionLevel(*current);
            if (level < 0) {
                labels.push_back(kNone);
            } else {
                const int key = current->KeyIndex[static_cast<std::size_t>(level)];
                // Keywords have indexes from 0 up and sections count up from -32768, so -32768
                // becomes kSection and -32767 becomes kSection + 1.
                labels.push_back(key >= 0 ? key : kSection + key + 32768);
            }
        }
    }
    return labels;
}

// Keys are added to those the control already has, so it must come without any: key k of a list
// here has to be key k in the control for the labels to agree.
void ParseWithEngine(TKestopad& pad, const std::vector<std::u16string>& paragraphs, const std::vector<TRefSection>& sections,
                     const std::vector<TRefKeyword>& keywords) {
    for (std::size_t k = 0; k < sections.size(); ++k)
        pad.StartStopKeys().AddStartStopKey(sections[k].Start, sections[k].Stop, {woMatchCase}, 0,
                                            static_cast<std::int32_t>(1 + k), 0, clNone, clNone, sections[k].ParStop);
    for (std::size_t k = 0; k < keywords.size(); ++k) {
        TWordOptions options{woWholeWordsOnly};
        if (keywords[k].MatchCase) options.Include(woMatchCase);
        pad.Keywords().AddKeyWord(keywords[k].Word, options, 1, static_cast<std::int32_t>(100 + k), 0, clNone, clNone);
    }
    std::u16string flat;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) flat += (i > 0 ? u"\r\n" : u"") + paragraphs[i];
    TParagraphsList& list = pad.IParList();
    // The store is emptied and loaded directly, not through the control's own load, and parsed
    // last, when the keys and the text are both in place.
    list.CleanUp();
    TPointerStream stream(flat.data(), static_cast<std::int64_t>(flat.size() * 2));
    TkpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(stream, tfUtf16, 0, false, lineBreak, nullptr, 300);
    pad.DoDynParse(0, list.Count() - 1, false);
}

}  // namespace kesto::test
