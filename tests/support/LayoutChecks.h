#pragma once

#include <random>
#include <string>
#include <vector>

#include "control/Kestopad.h"
#include "support/GreedyWrapModel.h"

namespace kesto::test {

// The display lines of a paragraph in the model's terms.
std::vector<TModelLine> ModelLinesOf(TKestopad& pad, std::int32_t par);

// Words of varied widths (kerning pairs, a wide character, now and then a word longer than
// most lines or than many) separated by one or more blanks, sometimes with blanks at either end.
std::u16string RandomParagraph(std::mt19937& rng);

std::u16string JoinParagraphs(const std::vector<std::u16string>& pars);

// Every paragraph of the control is laid out as the model wraps it, and the store is sound.
void ExpectLayoutAsModel(TKestopad& pad, TGreedyWrapModel& model, const std::vector<std::u16string>& pars,
                         const std::string& what);

}  // namespace kesto::test
