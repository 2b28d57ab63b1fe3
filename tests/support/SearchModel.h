#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Sets.h"

namespace kesto::test {

// What a search should select, worked out the slow and obvious way: every occurrence of the
// key in every paragraph, then the nearest one in the search's direction.
struct TExpectedFind {
    bool Found = false;
    std::int32_t SelStart = 0, SelLength = 0;  // the caret and the signed length after
};

// Where the key occurs, in order. Text has CR LF paragraph ends; without MatchCase letters fold
// as Unicode's simple case folding does, for ASCII, É, capital sharp s, sigmas and the Kelvin
// sign (the letters the tests use).
std::vector<std::size_t> NaiveMatches(const std::u16string& Text, const std::u16string& Key, bool MatchCase,
                                      bool WholeWords, const TByteSet& Delimiters);

TExpectedFind NaiveFind(const std::u16string& Text, std::int32_t Caret, const std::u16string& Key, bool Forward,
                        bool MatchCase, bool WholeWords, bool Global, const TByteSet& Delimiters);

}  // namespace kesto::test
