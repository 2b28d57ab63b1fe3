/*
 * Cleans format codes out of paragraph text: one function copies the text without them, the other
 * edits it in place and takes out only the pairs that cancel.
 */
#include "textstore/StyleCodes.h"

namespace kesto {

std::u16string StripFormatCodes(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (!IsFormatCode(c)) out += c;
    return out;
}

bool RemoveStrayPairs(std::u16string& text) {
    bool removed = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (IsFormatCode(c)) {
            std::size_t j = i + 1;
            while (j < text.size() && IsFormatCode(text[j]) && text[j] != c) ++j;
            if (j < text.size() && text[j] == c) {
                // The later code goes first, so that i still points at the earlier one.
                text.erase(j, 1);
                text.erase(i, 1);
                removed = true;
                continue;  // the codes now at i may pair up too
            }
        }
        ++i;
    }
    return removed;
}

}  // namespace kesto
