#pragma once

#include <string>
#include <vector>

#include "textstore/ParagraphsList.h"

namespace kesto::bench {

inline constexpr std::size_t kLoadBufferChars = 65500;

// Refills list with one compact paragraph per line, pointing into shared 65500-character
// buffers as loading leaves a text.
void FillLikeLoading(TParagraphsList& list, const std::vector<std::u16string>& lines);

}  // namespace kesto::bench
