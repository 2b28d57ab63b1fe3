#pragma once

#include <cstddef>

namespace kesto {

// Folds text in place with Unicode's simple case folding (one code point to one), so that texts
// differing only in case compare equal, whatever the language: "ÉTÉ", "Été" and "été" all fold
// to "été". A surrogate pair folds as one code point; the length never changes.
void SimpleCaseFold(char16_t* Text, std::size_t Length);

}  // namespace kesto
