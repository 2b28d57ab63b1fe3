#include "app/ReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace kesto::app {

namespace {

constexpr char kNewKind[] = "save";
constexpr char kBackupKind[] = "backup";
constexpr std::size_t kSuffixLength = 8;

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

// The copies' names start with the file's, cut so that they stay legal names, and say whose
// and what they are: ".<name>.kestoed-<kind>-".
std::string CopyPrefix(const std::string& name, const char* kind) {
    std::size_t keep = std::min<std::size_t>(name.size(), 64);
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return "." + name.substr(0, keep) + ".kestoed-" + kind + "-";
}

std::string RandomSuffix(std::random_device& random) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(kSuffixLength, ' ');
    for (char& c : suffix) c = kChars[random() % (sizeof kChars - 1)];
    return suffix;
}

// A fresh name that nobody can have prepared (O_EXCL refuses any existing file or link),
// locked at once so that nobody takes it for a copy left behind. Answers the handle or -1 with
// errno set.
int CreateCopy(const std::string& folder, const std::string& prefix, mode_t mode, std::string& name) {
    std::random_device random;
    for (int attempt = 1;; ++attempt) {
        name = folder + "/" + prefix + RandomSuffix(random);
        const int handle = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (handle >= 0) {
            ::flock(handle, LOCK_EX);  // a fresh file: nobody else can hold it
            return handle;
        }
        if (errno != EEXIST || attempt == 100) return -1;
    }
}

bool WriteAll(int handle, const std::uint8_t* bytes, std::int64_t count, std::int64_t at) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(handle, bytes + done, static_cast<std::size_t>(count - done), static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += n;
    }
    return true;
}

// Copies all of one open file into another from the start; errno says what failed.
bool CopyContents(int from, int to) {
    std::vector<std::uint8_t> buffer(1 << 20);
    std::int64_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!WriteAll(to, buffer.data(), n, at)) return false;
        at += n;
    }
    return ::ftruncate(to, static_cast<off_t>(at)) == 0 && ::fsync(to) == 0;
}

std::vector<std::string> AttributeNames(int handle) {
    for (;;) {
        const ssize_t size = ::flistxattr(handle, nullptr, 0);
        if (size <= 0) return {};
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(handle, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // grew in between
        if (got < 0) return {};
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
}

// The extended attributes of one file given to another, the access-control list among them
// (Linux keeps it as the attribute "system.posix_acl_access"), and those the new file got
// from its folder's defaults taken away again.
bool CopyAttributes(int from, int to) {
    const std::vector<std::string> names = AttributeNames(from);
    for (const std::string& name : names) {
        const ssize_t needed = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (needed < 0) return false;
        std::vector<char> value(static_cast<std::size_t>(needed));
        const ssize_t size = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (size < 0) return false;  // also when it grew in between: the file is then written in place
        if (::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) return false;
    }
    for (const std::string& name : AttributeNames(to))
        if (std::find(names.begin(), names.end(), name) == names.end() && ::fremovexattr(to, name.c_str()) != 0) return false;
    return true;
}

std::int64_t Nanoseconds(const struct timespec& t) { return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec; }

TFileIdentity IdentityOf(const struct stat& st, std::uint64_t checksum) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
            Nanoseconds(st.st_mtim), checksum};
}

// Whether a copy beside a file is one that no process holds: a regular file of this user's
// (a privileged process gives its new files their old owners) whose lock can be had.
bool IsStale(const std::string& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) return false;
    struct stat st;
    const bool stale = ::fstat(handle, &st) == 0 && S_ISREG(st.st_mode) &&
                       (st.st_uid == ::geteuid() || ::geteuid() == 0) && ::flock(handle, LOCK_EX | LOCK_NB) == 0;
    ::close(handle);
    return stale;
}

}  // namespace

void TChecksum::Add(const void* Bytes, std::size_t Count) {
    const auto* p = static_cast<const std::uint8_t*>(Bytes);
    fLength += Count;
    while (fTailLength > 0 && fTailLength < 8 && Count > 0) {
        fTail[fTailLength++] = *p++;
        --Count;
    }
    if (fTailLength == 8) {
        std::uint64_t word;
        std::memcpy(&word, fTail, 8);
        Mix(word);
        fTailLength = 0;
    }
    for (; Count >= 8; p += 8, Count -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        Mix(word);
    }
    std::memcpy(fTail + fTailLength, p, Count);
    fTailLength += Count;
}

std::uint64_t TChecksum::Value() const {
    TChecksum last = *this;
    std::uint64_t word = 0;
    std::memcpy(&word, fTail, fTailLength);
    last.Mix(word);
    last.Mix(fLength);
    // The final mix of MurmurHash3: every bit of the state reaches every bit of the value.
    std::uint64_t h = last.fHash;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

TFileIdentity IdentifyFile(const std::string& FileName) {
    TFileIdentity identity;
    struct stat st;
    if (::stat(FileName.c_str(), &st) != 0) return identity;
    TFileStream file(FileName, fmOpenRead);
    std::vector<std::uint8_t> buffer(1 << 20);
    TChecksum checksum;
    for (std::int64_t n; (n = file.Read(buffer.data(), static_cast<std::int64_t>(buffer.size()))) > 0;)
        checksum.Add(buffer.data(), static_cast<std::size_t>(n));
    return IdentityOf(st, checksum.Value());
}

TReplacingFile::TReplacingFile(const std::string& FileName, mode_t NewFileMode)
    : fFileName(FileName), fTarget(FileName), fNewFileMode(NewFileMode) {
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
    RemoveStaleNewFiles(fTarget);

    int oldHandle = -1;
    if (replacing) {
        oldHandle = ::open(fTarget.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (oldHandle < 0) Fail(errno);
    }
    try {
        OpenBeside(oldHandle, old);
        if (fHandle < 0) OpenInPlace(oldHandle);
    } catch (...) {
        if (oldHandle >= 0) ::close(oldHandle);
        throw;
    }
    if (oldHandle >= 0) ::close(oldHandle);
}

void TReplacingFile::OpenBeside(int oldHandle, const struct stat& old) {
    const bool replacing = oldHandle >= 0;
    // Another name of the file would keep the old text.
    if (replacing && old.st_nlink > 1) return;
    // A new file is created with the caller's mode and the umask; one that replaces another is
    // private until it has the old one's permissions, so that nobody opens it in between.
    fHandle = CreateCopy(FolderOf(fTarget), CopyPrefix(NameOf(fTarget), kNewKind), replacing ? 0600 : fNewFileMode, fNewName);
    if (fHandle < 0) Fail(errno);
    if (replacing && !TakeOver(oldHandle, old)) {
        // What the new file could not take, the old file keeps when it is written in place.
        ::close(fHandle);
        fHandle = -1;
        ::unlink(fNewName.c_str());
        fNewName.clear();
    }
}

bool TReplacingFile::TakeOver(int oldHandle, const struct stat& old) {
    // Only a privileged process can give a file away.
    if (::fchown(fHandle, old.st_uid, old.st_gid) != 0) return false;
    if (::fchmod(fHandle, old.st_mode & 07777) != 0) return false;
    // Last: setting the access-control list sets the group bits of the mode to its mask.
    return CopyAttributes(oldHandle, fHandle);
}

void TReplacingFile::OpenInPlace(int oldHandle) {
    fInPlace = true;
    fBackupHandle = CreateCopy(FolderOf(fTarget), CopyPrefix(NameOf(fTarget), kBackupKind), 0600, fBackupName);
    if (fBackupHandle < 0) Fail(errno);
    if (!CopyContents(oldHandle, fBackupHandle)) Fail(errno);
    fHandle = ::open(fTarget.c_str(), O_WRONLY | O_CLOEXEC);
    if (fHandle < 0) Fail(errno);
    fWritingInPlace = true;
}

TReplacingFile::~TReplacingFile() { Discard(); }

bool TReplacingFile::Restore() noexcept { return CopyContents(fBackupHandle, fHandle); }

void TReplacingFile::Discard() noexcept {
    // Until the file is opened for writing, the backup may be incomplete and the file is whole.
    const bool restored = fDone || !fWritingInPlace || Restore();
    if (fHandle >= 0) ::close(fHandle);
    fHandle = -1;
    if (!fNewName.empty() && !fDone) ::unlink(fNewName.c_str());
    fNewName.clear();
    if (fBackupHandle >= 0) {
        if (restored) ::unlink(fBackupName.c_str());
        ::close(fBackupHandle);
        fBackupHandle = -1;
        if (restored) fBackupName.clear();
    }
}

void TReplacingFile::Fail(int err) { Fail(std::strerror(err)); }

void TReplacingFile::Fail(const std::string& reason) {
    const bool hadBackup = fBackupHandle >= 0 && !fDone;
    Discard();
    std::string message = "Cannot save \"" + fFileName + "\": " + reason;
    if (hadBackup && !fBackupName.empty()) message += "; the old text is kept in \"" + fBackupName + "\"";
    throw EWriteError(message);
}

std::int64_t TReplacingFile::Read(void* buffer, std::int64_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    count = std::max<std::int64_t>(0, std::min(count, fEnd - fPosition));
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fHandle, out + done, static_cast<std::size_t>(count - done), static_cast<off_t>(fPosition + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno);
        if (n == 0) break;
        done += n;
    }
    fPosition += done;
    return done;
}

std::int64_t TReplacingFile::Write(const void* buffer, std::int64_t count) {
    if (!WriteAll(fHandle, static_cast<const std::uint8_t*>(buffer), count, fPosition)) Fail(errno);
    if (fPosition == fEnd)
        fChecksum.Add(buffer, static_cast<std::size_t>(count));
    else
        fChecksumValid = false;
    fPosition += count;
    fEnd = std::max(fEnd, fPosition);
    return count;
}

std::int64_t TReplacingFile::Seek(std::int64_t offset, TSeekOrigin origin) {
    const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? fPosition : fEnd;
    if (base + offset < 0) Fail(EINVAL);
    fPosition = base + offset;
    return fPosition;
}

void TReplacingFile::SetSize(std::int64_t size) {
    // An in-place file keeps its old bytes past the new text until Commit cuts them off.
    if (!fInPlace && ::ftruncate(fHandle, static_cast<off_t>(size)) != 0) Fail(errno);
    if (size != fEnd) fChecksumValid = false;
    fEnd = size;
    if (fPosition > size) fPosition = size;
}

void TReplacingFile::Commit() {
    if (fInPlace && ::ftruncate(fHandle, static_cast<off_t>(fEnd)) != 0) Fail(errno);
    if (::fsync(fHandle) != 0) Fail(errno);
    struct stat st;
    if (::fstat(fHandle, &st) != 0) Fail(errno);
    if (!fInPlace) {
        const int handle = fHandle;
        fHandle = -1;
        if (::close(handle) != 0) Fail(errno);
        if (::rename(fNewName.c_str(), fTarget.c_str()) != 0) Fail(errno);
    }
    fDone = true;
    Discard();  // the backup is no longer needed
    fWritten = fChecksumValid ? IdentityOf(st, fChecksum.Value()) : IdentifyFile(fTarget);
    const int folder = ::open(FolderOf(fTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) Fail(errno);
    const int synced = ::fsync(folder) == 0 ? 0 : errno;
    ::close(folder);
    // A file system that cannot flush a folder (EINVAL) keeps the rename as safe as it can.
    if (synced != 0 && synced != EINVAL) Fail(synced);
}

TReplacingFile::TStaleCopies TReplacingFile::StaleCopies(const std::string& FileName) {
    std::string target = FileName;
    FollowLinks(target);
    const std::string folder = FolderOf(target), name = NameOf(target);
    const std::string newPrefix = CopyPrefix(name, kNewKind), backupPrefix = CopyPrefix(name, kBackupKind);
    TStaleCopies found;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        const bool isNew = entryName.starts_with(newPrefix) && entryName.size() == newPrefix.size() + kSuffixLength;
        const bool isBackup = entryName.starts_with(backupPrefix) && entryName.size() == backupPrefix.size() + kSuffixLength;
        if (!isNew && !isBackup) continue;
        const std::string path = folder + "/" + entryName;
        if (IsStale(path)) (isNew ? found.NewFiles : found.Backups).push_back(path);
    }
    ::closedir(dir);
    return found;
}

std::vector<std::string> TReplacingFile::RemoveStaleNewFiles(const std::string& FileName) {
    TStaleCopies stale = StaleCopies(FileName);
    for (const std::string& path : stale.NewFiles) ::unlink(path.c_str());
    return stale.Backups;
}

}  // namespace kesto::app
