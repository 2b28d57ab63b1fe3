#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kesto::test {

// The real files the corpus script listed (KESTO_CORPUS/files.txt, or another of its lists);
// none without the corpus.
inline std::vector<std::string> CorpusFiles(const std::string& List = "files.txt") {
    const char* dir = std::getenv("KESTO_CORPUS");
    if (dir == nullptr) return {};
    std::ifstream list(std::string(dir) + "/" + List);
    std::vector<std::string> files;
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) files.push_back(line);
    return files;
}

// A real Pascal file of the machine's Free Pascal sources (fpc-source), by its path inside them;
// empty when they are missing.
inline std::string PascalSource(const std::string& RelativePath) {
    std::error_code ignored;
    for (const auto& version : std::filesystem::directory_iterator("/usr/share/fpcsrc", ignored)) {
        const std::filesystem::path file = version.path() / RelativePath;
        if (std::filesystem::exists(file)) return file.string();
    }
    return {};
}

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kesto::test
