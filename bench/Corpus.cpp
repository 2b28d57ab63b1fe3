/*
 * Gathers the .h files below /usr/include and turns their lines into UTF-16 until the requested
 * count is reached, padding by repetition when they run out.
 */
#include "Corpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/Utf16.h"

namespace kesto::bench {

std::vector<std::u16string> HeaderLines(std::size_t count) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator("/usr/include", ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".h") files.push_back(it->path());
    // Directory iteration has no specified order, so sorting keeps the text the same between runs.
    std::sort(files.begin(), files.end());

    std::vector<std::u16string> lines;
    lines.reserve(count);
    for (const auto& file : files) {
        std::ifstream in(file);
        for (std::string line; lines.size() < count && std::getline(in, line);) lines.push_back(ToUtf16(line));
        if (lines.size() == count) break;
    }
    if (lines.empty()) lines.push_back(u"int main(int argc, char **argv);");
    // Reads lines this loop itself appended: 3 lines padded to 7 become 0 1 2 0 1 2 0.
    for (std::size_t i = 0; lines.size() < count; ++i) lines.push_back(lines[i]);
    return lines;
}

}  // namespace kesto::bench
