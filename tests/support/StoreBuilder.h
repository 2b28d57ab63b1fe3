#pragma once

#include <string>
#include <vector>

#include "textstore/ParagraphsList.h"

namespace kesto::test {

// Refills list with one paragraph per text, each in its own buffer with one display line,
// offsets, line numbers and totals consistent. An empty vector gives the empty text.
void FillStore(TParagraphsList& list, const std::vector<std::u16string>& texts);

// The text of each paragraph.
std::vector<std::u16string> ParagraphTexts(const TParagraphsList& list);

// The whole text, every paragraph end as CR LF.
std::u16string FlatText(const TParagraphsList& list);

}  // namespace kesto::test
