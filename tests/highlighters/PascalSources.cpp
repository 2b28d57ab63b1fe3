/*
 * Widens bytes to UTF-16 units one for one, so positions stay the same.
 */
#include "PascalSources.h"

namespace kesto::test {

std::u16string BytesAsText(const std::string& bytes) {
    std::u16string text(bytes.size(), u'\0');
    // Without the cast, a signed char 0xE9 would become 0xFFE9.
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

}  // namespace kesto::test
