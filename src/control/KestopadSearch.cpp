// Text search: plain substrings within one paragraph, with or without case and whole words.
#include <string_view>

#include "control/Kestopad.h"
#include "platform/CaseFold.h"
#include "textstore/CharClass.h"

namespace kesto {

namespace {

// Key is a view and Delimiters a reference, so both must outlive the search. Offsets taken and
// returned count from the start of the text passed in.
struct TSearch {
    std::u16string_view Key;
    bool WholeWords;
    const TByteSet& Delimiters;

    // Looks just outside the match, where either end of the text counts as a delimiter. For "cat"
    // at 4 in "the cat", Text[3] must be a delimiter, while end is 7, the text's size, and passes.
    bool IsWord(std::u16string_view Text, std::size_t At) const {
        const auto delimiter = [&](char16_t c) { return Delimiters.Contains(CharToAnsi(c)); };
        const std::size_t end = At + Key.size();
        return (At == 0 || delimiter(Text[At - 1])) && (end == Text.size() || delimiter(Text[end]));
    }

    // The first match at or after From.
    std::size_t First(std::u16string_view Text, std::size_t From) const {
        // Stepping by one, not by the key's length, still tries a match that overlaps a rejected
        // one.
        for (std::size_t at = Text.find(Key, From); at != std::u16string_view::npos; at = Text.find(Key, at + 1))
            if (!WholeWords || IsWord(Text, at)) return at;
        return std::u16string_view::npos;
    }

    // The last match that begins before Before.
    std::size_t Last(std::u16string_view Text, std::size_t Before) const {
        // Zero must leave here, as Before - 1 would wrap round to npos and search from the end.
        if (Before == 0 || Key.size() > Text.size()) return std::u16string_view::npos;
        for (std::size_t at = Text.rfind(Key, Before - 1); at != std::u16string_view::npos; at = Text.rfind(Key, at - 1)) {
            if (!WholeWords || IsWord(Text, at)) return at;
            if (at == 0) break;
        }
        return std::u16string_view::npos;
    }
};

}  // namespace

bool TKestopad::FindTxt(const std::u16string& Text, bool GoForward, bool MatchCase, bool WholeWordsOnly, bool Global) {
    if (Text.empty()) return false;
    // Without case, texts compare folded: by Unicode's own rules, whatever the keyword
    // matching upper-cases by, so that accented and other non-ASCII capitals match too.
    std::u16string key = Text;
    // Folding is done in place and keeps the length, so an offset in folded text is also one in
    // the paragraph.
    if (!MatchCase) SimpleCaseFold(key.data(), key.size());
    const TSearch search{key, WholeWordsOnly, fDelimiters};
    const std::int32_t last = ParagraphCount() - 1;
    std::int32_t par = Global ? (GoForward ? 0 : last) : fcp->ParNumber();
    std::size_t point = 0;
    if (!Global) point = static_cast<std::size_t>(fcp->ParOffset());
    std::u16string folded;
    // Without case the view points into folded, which the next call overwrites.
    const auto textOf = [&](std::int32_t p) {
        const ParInfo* info = fParagraphs->ParPtr(p);
        const std::u16string_view text(info->ParText, static_cast<std::size_t>(ParGetLength(info)));
        if (MatchCase) return text;
        folded.assign(text);
        SimpleCaseFold(folded.data(), folded.size());
        return std::u16string_view(folded);
    };
    if (Global && !GoForward) point = textOf(par).size();
    for (; par >= 0 && par <= last; par += GoForward ? 1 : -1) {
        const std::u16string_view text = textOf(par);
        const std::size_t at = GoForward ? search.First(text, point) : search.Last(text, point);
        if (at != std::u16string_view::npos) {
            // The caret ends on the side the search is heading for, so a repeated search moves on.
            // A match of 3 characters at 25 gives start 28 and length -3 going forward, caret at
            // 28; going back, start 25 and length 3, caret at 25.
            const std::int32_t pos = fParagraphs->ParPtr(par)->StartOffset + static_cast<std::int32_t>(at);
            const auto n = static_cast<std::int32_t>(key.size());
            if (GoForward) {
                SetSelLength(0);
                SetSelStart(pos + n);
                SetSelLength(-n);
            } else {
                SetSelStart(pos);
                SetSelLength(n);
            }
            return true;
        }
        // The paragraphs that follow are searched whole: rfind takes a position past the end as
        // the last possible one.
        point = GoForward ? 0 : std::u16string_view::npos;
    }
    return false;
}

}  // namespace kesto
