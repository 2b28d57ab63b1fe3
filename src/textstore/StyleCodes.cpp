#include "textstore/StyleCodes.h"

namespace kesto {

std::u16string StripFormatCodes(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (!IsFormatCode(c)) out += c;
    return out;
}

}  // namespace kesto
