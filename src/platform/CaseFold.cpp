#include "platform/CaseFold.h"

#include <unicode/uchar.h>

#include "platform/Utf16.h"

namespace kesto {

void SimpleCaseFold(char16_t* Text, std::size_t Length) {
    for (std::size_t i = 0; i < Length; ++i) {
        const char16_t c = Text[i];
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z') Text[i] = static_cast<char16_t>(c + (u'a' - u'A'));
            continue;
        }
        if (IsHighSurrogate(c) && i + 1 < Length && IsLowSurrogate(Text[i + 1])) {
            const UChar32 cp = 0x10000 + ((UChar32{c} - 0xD800) << 10) + (UChar32{Text[i + 1]} - 0xDC00);
            const UChar32 folded = u_foldCase(cp, U_FOLD_CASE_DEFAULT);
            // Simple folding keeps a code point beyond U+FFFF there: the pair stays a pair.
            if (folded >= 0x10000) {
                Text[i] = static_cast<char16_t>(0xD800 + ((folded - 0x10000) >> 10));
                Text[i + 1] = static_cast<char16_t>(0xDC00 + ((folded - 0x10000) & 0x3FF));
            }
            ++i;
            continue;
        }
        // A code point of the first plane folds within it.
        Text[i] = static_cast<char16_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    }
}

}  // namespace kesto
