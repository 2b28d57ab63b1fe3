#pragma once

#include <cstddef>

namespace kesto {

// Upper-cases text in place with the simple (one code point to one) mapping of the user's
// locale, or of Unicode itself when the locale is not a UTF-8 one; the length never changes.
// Surrogate pairs are mapped as one code point and kept when the result would change length.
void LocaleUpperCase(char16_t* Text, std::size_t Length);

}  // namespace kesto
