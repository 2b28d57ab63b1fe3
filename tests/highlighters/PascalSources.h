#pragma once

#include <string>
#include <vector>

#include "support/CorpusFiles.h"

namespace kesto::test {

// The Free Pascal sources the corpus script listed; none without the corpus.
inline std::vector<std::string> PascalSourceFiles() { return CorpusFiles("lists/pascal"); }

// A file's bytes as text, one character per byte, as the control loads a one-byte file.
std::u16string BytesAsText(const std::string& bytes);

}  // namespace kesto::test
