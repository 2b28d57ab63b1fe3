#include "platform/UpperCase.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

#include "platform/Utf16.h"

namespace kesto {

namespace {

// The user's character-type locale when it is a UTF-8 one (only then does wchar_t mean
// Unicode to it), else the plain Unicode one; "C" as the last resort keeps ASCII working.
locale_t MakeUpperCaseLocale() {
    if (locale_t user = newlocale(LC_CTYPE_MASK, "", nullptr)) {
        if (std::strcmp(nl_langinfo_l(CODESET, user), "UTF-8") == 0) return user;
        freelocale(user);
    }
    if (locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) return unicode;
    return newlocale(LC_CTYPE_MASK, "C", nullptr);
}

locale_t UpperCaseLocale() {
    static const locale_t locale = MakeUpperCaseLocale();  // made once, thread-safely
    return locale;
}


}  // namespace

void LocaleUpperCase(char16_t* Text, std::size_t Length) {
    const locale_t locale = UpperCaseLocale();
    for (std::size_t i = 0; i < Length; ++i) {
        const char32_t c = Text[i];
        if (IsHighSurrogate(c) && i + 1 < Length && IsLowSurrogate(Text[i + 1])) {
            const char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (Text[i + 1] - 0xDC00);
            const auto up = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), locale));
            // Only a result that is again a pair keeps the length.
            if (up >= 0x10000 && up <= 0x10FFFF) {
                Text[i] = static_cast<char16_t>(0xD800 + ((up - 0x10000) >> 10));
                Text[i + 1] = static_cast<char16_t>(0xDC00 + ((up - 0x10000) & 0x3FF));
            }
            ++i;
            continue;
        }
        const auto up = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
        if (up <= 0xFFFF && !IsHighSurrogate(up) && !IsLowSurrogate(up)) Text[i] = static_cast<char16_t>(up);
    }
}

}  // namespace kesto
