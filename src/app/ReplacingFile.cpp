#include "app/ReplacingFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace kesto::app {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a name stands for with its symbolic links followed, also when the last one points to
// a file not made yet. Returns false on a loop of links.
bool FollowLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
        if (n < 0 || n == static_cast<ssize_t>(sizeof link)) return true;  // the later steps report it
        const std::string to(link, static_cast<std::size_t>(n));
        path = to.starts_with('/') ? to : FolderOf(path) + "/" + to;
    }
    return false;
}

// The new file's name starts with the old one's, cut so that it stays a legal name.
std::string NewNameStem(const std::string& target) {
    std::string name = NameOf(target);
    std::size_t keep = std::min<std::size_t>(name.size(), 64);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name.resize(keep);
    return FolderOf(target) + "/." + name + ".";
}

std::string RandomSuffix(std::random_device& random) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(8, ' ');
    for (char& c : suffix) c = kChars[random() % (sizeof kChars - 1)];
    return suffix;
}

}  // namespace

TReplacingFile::TReplacingFile(const std::string& FileName) : fFileName(FileName), fTarget(FileName) {
    if (!FollowLinks(fTarget)) Fail(ELOOP);
    if (NameOf(fTarget).empty()) Fail(EISDIR);
    struct stat old;
    const bool replacing = ::stat(fTarget.c_str(), &old) == 0;
    if (!replacing && errno != ENOENT) Fail(errno);
    if (replacing) {
        if (S_ISDIR(old.st_mode)) Fail(EISDIR);
        // A rename would put a plain file in the place of a device or a pipe.
        if (!S_ISREG(old.st_mode)) Fail("Not a regular file");
        // The folder may allow what the file forbids.
        if (::faccessat(AT_FDCWD, fTarget.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);
    }

    // A fresh name that nobody can have prepared: O_EXCL refuses any existing file or link.
    // A new file gets the umask's default from the kernel; one that replaces another is
    // private until it has the old one's permissions, so that nobody opens it in between.
    const std::string stem = NewNameStem(fTarget);
    const mode_t mode = replacing ? 0600 : 0666;
    std::random_device random;
    for (int attempt = 1;; ++attempt) {
        const std::string name = stem + RandomSuffix(random);
        fHandle = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fHandle >= 0) {
            fNewName = name;
            break;
        }
        if (errno != EEXIST || attempt == 100) Fail(errno);
    }

    if (replacing) {
        // Only a privileged process can give a file away; a member of the old group can
        // still give it that group.
        if (::fchown(fHandle, old.st_uid, old.st_gid) != 0 && ::fchown(fHandle, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // the new file stays with its maker's group
        }
        if (::fchmod(fHandle, old.st_mode & 07777) != 0) Fail(errno);
    }
}

TReplacingFile::~TReplacingFile() { Discard(); }

void TReplacingFile::Discard() noexcept {
    if (fHandle >= 0) ::close(fHandle);
    fHandle = -1;
    if (!fNewName.empty() && !fRenamed) ::unlink(fNewName.c_str());
    fNewName.clear();
}

void TReplacingFile::Fail(int err) { Fail(std::strerror(err)); }

void TReplacingFile::Fail(const std::string& reason) {
    Discard();
    throw EWriteError("Cannot save \"" + fFileName + "\": " + reason);
}

std::int64_t TReplacingFile::Read(void* buffer, std::int64_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fHandle, out + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno);
        if (n == 0) break;
        done += n;
    }
    return done;
}

std::int64_t TReplacingFile::Write(const void* buffer, std::int64_t count) {
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fHandle, in + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno);
        done += n;
    }
    return done;
}

std::int64_t TReplacingFile::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(fHandle, static_cast<off_t>(offset), whence);
    if (pos < 0) Fail(errno);
    return pos;
}

void TReplacingFile::SetSize(std::int64_t size) {
    if (::ftruncate(fHandle, static_cast<off_t>(size)) != 0) Fail(errno);
    if (Position() > size) SetPosition(size);
}

void TReplacingFile::Commit() {
    if (::fsync(fHandle) != 0) Fail(errno);
    const int handle = fHandle;
    fHandle = -1;
    if (::close(handle) != 0) Fail(errno);
    if (::rename(fNewName.c_str(), fTarget.c_str()) != 0) Fail(errno);
    fRenamed = true;
    const int folder = ::open(FolderOf(fTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) Fail(errno);
    const int synced = ::fsync(folder) == 0 ? 0 : errno;
    ::close(folder);
    // A file system that cannot flush a folder (EINVAL) keeps the rename as safe as it can.
    if (synced != 0 && synced != EINVAL) Fail(synced);
}

}  // namespace kesto::app
