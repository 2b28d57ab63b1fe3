#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kesto {

// Code units before the first zero; 0 for a null pointer.
std::size_t StrLen(const char16_t* s);

// UTF-8 to UTF-16. Malformed input (bad or truncated sequences, overlong forms, encoded
// surrogates, values above U+10FFFF) gives one U+FFFD per bad sequence and clears *valid.
std::u16string ToUtf16(std::string_view utf8, bool* valid = nullptr);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view utf16);

}  // namespace kesto
