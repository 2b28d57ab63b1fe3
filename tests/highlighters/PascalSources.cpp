#include "PascalSources.h"

#include <cstdlib>
#include <fstream>

namespace kesto::test {

std::vector<std::string> PascalSourceFiles() {
    const char* dir = std::getenv("KESTO_CORPUS");
    if (dir == nullptr) return {};
    std::ifstream list(std::string(dir) + "/lists/pascal");
    std::vector<std::string> files;
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) files.push_back(line);
    return files;
}

std::u16string BytesAsText(const std::string& bytes) {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
    return text;
}

}  // namespace kesto::test
