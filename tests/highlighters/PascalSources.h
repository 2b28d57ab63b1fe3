#pragma once

#include <string>
#include <vector>

namespace kesto::test {

// The Free Pascal sources the corpus script listed (KESTO_CORPUS/lists/pascal); none without
// the corpus.
std::vector<std::string> PascalSourceFiles();

// A file's bytes as text, one character per byte, as the control loads a one-byte file.
std::u16string BytesAsText(const std::string& bytes);

}  // namespace kesto::test
