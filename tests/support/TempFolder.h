#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kesto::test {

// A fresh folder for one test, removed with everything in it afterwards. Others may enter it,
// so that a test can act as an unprivileged user inside (TUnprivileged).
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kesto-files-XXXXXX").string();
        fPath = ::mkdtemp(pattern.data());
        std::filesystem::permissions(fPath, std::filesystem::perms(0755));
    }
    ~TTempFolder() {
        // Folders a test made read-only must be writable again to be emptied.
        std::error_code ignored;
        namespace fs = std::filesystem;
        for (const auto& entry : fs::recursive_directory_iterator(fPath, ignored))
            if (!entry.is_symlink(ignored) && entry.is_directory(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        std::filesystem::remove_all(fPath, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    std::string Path(const std::string& name = "") const { return name.empty() ? fPath : fPath + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(Path(name), std::ios::binary);
        out << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The names in a folder, sorted: a save must leave no file of its own behind.
    std::vector<std::string> Names(const std::string& folder = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string fPath;
};

// Runs Save in a child process, which it kills for real once the folder holds a name more (the
// copy a save writes beside its file), within five seconds; answers the name that the killed
// save left, empty when none.
inline std::string KilledHalfway(const TTempFolder& Folder, const std::function<void()>& Save) {
    const std::vector<std::string> before = Folder.Names();
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        Save();
        ::_exit(0);
    }
    std::vector<std::string> now = before;
    for (int i = 0; i < 500 && now.size() <= before.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = Folder.Names();
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (const std::string& name : Folder.Names())
        if (std::find(before.begin(), before.end(), name) == before.end()) return name;
    return {};
}

// The output of a shell command, or nothing when it failed.
inline std::optional<std::string> Shell(const std::string& Command) {
    FILE* pipe = ::popen((Command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return ::pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

// Makes write() fail with "File too large" past a size, as a full disk fails it.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &fOld);
        rlimit limit = fOld;
        limit.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &fOld);
        std::signal(SIGXFSZ, fOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit fOld{};
    void (*fOldHandler)(int);
};

// Root passes every permission check, so when the tests run as root, a scope that must meet
// them acts as the user nobody; anyone else meets them already.
class TUnprivileged {
public:
    static constexpr uid_t kNobody = 65534;
    TUnprivileged() : fWasRoot(::geteuid() == 0) {
        if (fWasRoot) {
            EXPECT_TRUE(::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0);
        }
    }
    ~TUnprivileged() {
        if (fWasRoot) {
            EXPECT_TRUE(::seteuid(0) == 0 && ::setegid(0) == 0);
        }
    }
    TUnprivileged(const TUnprivileged&) = delete;
    TUnprivileged& operator=(const TUnprivileged&) = delete;

private:
    bool fWasRoot;
};

}  // namespace kesto::test
