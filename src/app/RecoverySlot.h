#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kesto::app {

// The per-user folder of the recovery files: $XDG_STATE_HOME/kestoed when that is an absolute
// path, else ~/.local/state/kestoed.
std::string RecoveryFolder();

// One window's place in the recovery folder: its recovery file "<id>.recovery" and the lock
// file "<id>.lock", which the window holds locked (flock) while it lives, so that no other
// window takes the recovery file for one left by a crash. The lock goes with the process, so
// a window that was killed holds nothing.
class TRecoverySlot {
public:
    // A new slot of this window, the folder made first (mode 0700, its missing parents too).
    // Raises EFOpenError saying what could not be made and why.
    static std::unique_ptr<TRecoverySlot> Create(const std::string& Folder);
    // The recovery files in Folder that no running program holds, each now held by this one,
    // the newest first. Lock files that lost their recovery file long ago are removed.
    static std::vector<std::unique_ptr<TRecoverySlot>> TakeLeft(const std::string& Folder);

    ~TRecoverySlot();  // lets the lock go; the files stay
    TRecoverySlot(const TRecoverySlot&) = delete;
    TRecoverySlot& operator=(const TRecoverySlot&) = delete;

    const std::string& FileName() const { return fFileName; }
    // Removes the recovery file and then the lock: nothing is left to recover.
    void Remove();
    // Renames a recovery file that cannot be read to "<id>.damaged", where it is kept but no
    // longer offered, and removes the lock; answers the new name. Raises EWriteError when the
    // rename fails (the file then stays where it was).
    std::string KeepAside();

private:
    TRecoverySlot(const std::string& Folder, const std::string& Id, int Lock);

    std::string fBase;  // the folder and the id
    std::string fFileName;
    int fLock;
};

}  // namespace kesto::app
