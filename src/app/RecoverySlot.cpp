/*
 * Manages the places where windows keep their recovery files. Each place is a pair of files with
 * one random id, a recovery file and a lock file, and the window that uses it holds the lock
 * through an open handle. The system drops that lock when the process ends, however it ends, so a
 * recovery file whose lock can be taken has no window any more. Create opens a new place, TakeLeft
 * collects the abandoned ones, and a place is finished by Remove or KeepAside, which delete the
 * lock file only after the recovery file is out of the way.
 */
#include "app/RecoverySlot.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace kesto::app {

namespace {

constexpr char kRecoveryEnd[] = ".recovery";
constexpr char kLockEnd[] = ".lock";
// A lock file is made and locked in one breath; one without a recovery file for this long
// was left by a window that died before its first copy.
constexpr std::time_t kOrphanSeconds = 60;

std::string Reason(int err) { return std::strerror(err); }

// Makes the folder and those above it that are missing, private to the user.
void MakeFolder(const std::string& Folder) {
    // The search starts at 1 to pass over the root's slash: "/a/b" makes "/a" and then "/a/b",
    // where no further slash is found and the loop ends.
    for (std::size_t slash = Folder.find('/', 1);; slash = Folder.find('/', slash + 1)) {
        const std::string path = Folder.substr(0, slash);
        // A name that is already there counts as success, even if it is no folder; the check after
        // the loop catches that for the last one. Folders that exist keep their permissions.
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            throw EFOpenError("Cannot create folder \"" + path + "\". " + Reason(errno));
        if (slash == std::string::npos) break;
    }
    struct stat st;
    if (::stat(Folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw EFOpenError("Cannot create folder \"" + Folder + "\". " + Reason(ENOTDIR));
}

std::string RandomId() {
    std::random_device random;
    // Sixteen hexadecimal digits and the terminating zero.
    char id[17];
    std::snprintf(id, sizeof id, "%08x%08x", random(), random());
    return id;
}

// A regular file of this user's, not reached through a link.
bool IsOwnFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

// lstat looks at a link itself and not at its target, so a link is refused. A missing file gives
// false too.
bool IsOwnFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && IsOwnFile(st);
}

// The lock of a recovery file, taken when no one holds it; -1 when someone does. Made when it
// is missing: a recovery file without its lock has no one.
int TakeLock(const std::string& path, int flags) {
    // O_CLOEXEC keeps the handle from programs started by this one; an inherited handle would hold
    // the lock after the window is gone.
    const int handle = ::open(path.c_str(), flags | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) return -1;
    struct stat st;
    // The open file itself is checked, not its name, which could meanwhile stand for another file.
    // LOCK_NB makes a held lock fail at once instead of waiting.
    if (::fstat(handle, &st) == 0 && IsOwnFile(st) && ::flock(handle, LOCK_EX | LOCK_NB) == 0) return handle;
    ::close(handle);
    return -1;
}

// Cuts the ending off: "12ab.lock" gives "12ab". A name that is nothing but the ending has no id
// and is skipped.
std::set<std::string> IdsEndingWith(const std::vector<std::string>& names, const std::string& end) {
    std::set<std::string> ids;
    for (const std::string& name : names)
        if (name.size() > end.size() && name.ends_with(end)) ids.insert(name.substr(0, name.size() - end.size()));
    return ids;
}

}  // namespace

// Takes the first absolute path of XDG_STATE_HOME, HOME and the user database; a relative value is
// passed over as if unset. The folder is only named here, not made.
std::string RecoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/kestoed";
    const char* home = std::getenv("HOME");
    std::string base = home != nullptr && home[0] == '/' ? home : "";
    if (base.empty())
        if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) base = user->pw_dir;
    return base + "/.local/state/kestoed";
}

// Takes over the lock handle and closes it in the end. fFileName is built from fBase, so fBase
// must be declared before it in the class.
TRecoverySlot::TRecoverySlot(const std::string& Folder, const std::string& Id, int Lock)
    : fBase(Folder + "/" + Id), fFileName(fBase + kRecoveryEnd), fLock(Lock) {}

// Closing the handle releases the lock but leaves the files on the disk, so a recovery file still
// there can be found by a later TakeLeft.
TRecoverySlot::~TRecoverySlot() {
    if (fLock >= 0) ::close(fLock);
}

// Makes only the lock file. O_EXCL fails if the name exists, so two windows cannot get the same
// id.
std::unique_ptr<TRecoverySlot> TRecoverySlot::Create(const std::string& Folder) {
    MakeFolder(Folder);
    for (int attempt = 1;; ++attempt) {
        const std::string id = RandomId();
        const std::string lock = Folder + "/" + id + kLockEnd;
        const int handle = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (handle >= 0) {
            ::flock(handle, LOCK_EX);  // new: nobody else holds it
            return std::unique_ptr<TRecoverySlot>(new TRecoverySlot(Folder, id, handle));
        }
        // Only a name already in use is worth another try, at most 100 in all; other errors are
        // reported at once.
        if (errno != EEXIST || attempt == 100) throw EFOpenError("Cannot create file \"" + lock + "\". " + Reason(errno));
    }
}

// Returns the abandoned places, newest first, each with its lock held by the caller. A folder that
// cannot be opened gives an empty list. The names are collected first, because the loops below add
// and delete files in the same folder.
std::vector<std::unique_ptr<TRecoverySlot>> TRecoverySlot::TakeLeft(const std::string& Folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(Folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    const std::set<std::string> recoveries = IdsEndingWith(names, kRecoveryEnd);

    struct TFound {
        std::unique_ptr<TRecoverySlot> Slot;
        std::int64_t Written;  // nanoseconds: copies a moment apart keep their order
    };
    std::vector<TFound> found;
    for (const std::string& id : recoveries) {
        const std::string base = Folder + "/" + id;
        if (!IsOwnFile(base + kRecoveryEnd)) continue;
        const int lock = TakeLock(base + kLockEnd, O_CREAT);
        // Someone holds the lock, so the window of this file is still running, or another one has
        // just taken it over.
        if (lock < 0) continue;
        // From here the slot owns the handle, and leaving the loop in any way closes it.
        auto slot = std::unique_ptr<TRecoverySlot>(new TRecoverySlot(Folder, id, lock));
        // Its window may have saved the text and removed the file meanwhile.
        struct stat st;
        if (::lstat(slot->fFileName.c_str(), &st) != 0) {
            // Also deletes the lock file, which TakeLock may have made anew a moment ago.
            slot->Remove();
            continue;
        }
        found.push_back({std::move(slot), std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec});
    }
    // Files with equal times stay in the order of their ids, which the set has sorted.
    std::stable_sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) { return a.Written > b.Written; });

    for (const std::string& id : IdsEndingWith(names, kLockEnd)) {
        if (recoveries.contains(id)) continue;
        const std::string lock = Folder + "/" + id + kLockEnd;
        // Without O_CREAT, so a lock file that has vanished since the listing is not made again.
        const int handle = TakeLock(lock, 0);
        if (handle < 0) continue;
        struct stat st;
        // The folder is asked once more for a recovery file, since one may have been written after
        // the names were read. A lock file exactly 60 seconds old still stays.
        if (::fstat(handle, &st) == 0 && std::time(nullptr) - st.st_mtime > kOrphanSeconds &&
            !IsOwnFile(Folder + "/" + id + kRecoveryEnd))
            ::unlink(lock.c_str());
        ::close(handle);
    }

    std::vector<std::unique_ptr<TRecoverySlot>> slots;
    for (TFound& f : found) slots.push_back(std::move(f.Slot));
    return slots;
}

// The recovery file goes first and the lock is held until both are gone. In the other order,
// another process could find a recovery file without a lock and take it for an abandoned one.
void TRecoverySlot::Remove() {
    ::unlink(fFileName.c_str());
    ::unlink((fBase + kLockEnd).c_str());
    ::close(fLock);
    // Tells the destructor that there is nothing left to close.
    fLock = -1;
}

// Renames the recovery file, gives up the lock and returns the new name. The new ending is neither
// of the two that TakeLeft looks for, so the file is not offered again.
std::string TRecoverySlot::KeepAside() {
    // Never over another file kept aside before.
    std::string aside = fBase + ".damaged";
    // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on until a name is free.
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n) aside = fBase + ".damaged-" + std::to_string(n);
    // If the rename fails, the slot is unchanged and still holds its lock.
    if (::rename(fFileName.c_str(), aside.c_str()) != 0)
        throw EWriteError("Cannot rename \"" + fFileName + "\" to \"" + aside + "\": " + Reason(errno));
    fFileName = aside;
    ::unlink((fBase + kLockEnd).c_str());
    ::close(fLock);
    fLock = -1;
    return aside;
}

}  // namespace kesto::app
