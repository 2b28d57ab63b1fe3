/*
 * Converts key text to upper case in place, by locale rules, through a procedure the host
 * supplies, or for the letters a to z alone. UpperCased runs UpperCaseText over a copy, so both
 * follow the same choice.
 */
#include "formatting/KeyOptions.h"

#include "platform/UpperCase.h"

namespace kesto {

TUserUpperCaseProc UserUpperCaseProc = nullptr;

namespace {

void AsciiUpperCase(char16_t* Text, std::size_t Length) {
    for (std::size_t i = 0; i < Length; ++i)
        if (Text[i] >= u'a' && Text[i] <= u'z') Text[i] = static_cast<char16_t>(Text[i] - (u'a' - u'A'));
}

}  // namespace

void UpperCaseText(TkpUpperCase Kind, char16_t* Text, std::size_t Length) {
    switch (Kind) {
        case kpuAnsi:
            LocaleUpperCase(Text, Length);
            return;
        case kpuUserDefined:
            // With no procedure set, control leaves the switch and the ASCII conversion at the end
            // applies.
            if (UserUpperCaseProc != nullptr) {
                // The procedure wants a terminated text; copying it back unit for unit keeps
                // the length whatever it does.
                std::u16string copy(Text, Length);
                UserUpperCaseProc(copy.data());
                copy.copy(Text, Length);
                return;
            }
            break;
        case kpuAscii:
            break;
    }
    AsciiUpperCase(Text, Length);
}

std::u16string UpperCased(TkpUpperCase Kind, std::u16string_view Text) {
    std::u16string result(Text);
    UpperCaseText(Kind, result.data(), result.size());
    return result;
}

}  // namespace kesto
