#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/Streams.h"

namespace kesto::app {

// What a file on disk was when it was read or written: which file it is, its size and time,
// and a checksum of its bytes, so that a later save can tell whether someone changed it.
struct TFileIdentity {
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = -1;       // -1: no file was there
    std::int64_t ModifiedNs = 0;  // modification time in nanoseconds
    std::uint64_t Checksum = 0;   // of the bytes (TChecksum)
    friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

// A 64-bit checksum of bytes given in pieces of any size, eight bytes a step, so that it
// keeps up with reading a large file. It tells changed files apart; it is no defence against
// someone who makes a collision on purpose (nor needs to be: they could write the file).
class TChecksum {
public:
    void Add(const void* Bytes, std::size_t Count);
    std::uint64_t Value() const;

private:
    void Mix(std::uint64_t Word) {
        fHash = (fHash ^ Word) * 0x9E3779B97F4A7C15ull;
        fHash ^= fHash >> 29;
    }

    std::uint64_t fHash = 0x243F6A8885A308D3ull;
    std::uint64_t fLength = 0;
    std::uint8_t fTail[8] = {};  // the bytes of an unfinished word
    std::size_t fTailLength = 0;
};

// The identity of the file a name stands for now, its bytes read for the checksum; Size -1
// when there is none. Raises the file errors of TFileStream when it cannot be read.
TFileIdentity IdentifyFile(const std::string& FileName);

// Writes a file without ever losing the old one. Mostly a new file is written beside it and
// renamed over it once complete and on disk: the new file takes the old one's permission bits,
// owner, access-control list and extended attributes first. When it cannot take them all (the
// file belongs to someone else, or the system refuses an attribute), or the file has more
// than one name (a hard link would keep the old text), the file is instead written in place,
// keeping its inode and all it carries: a backup copy is made beside it first, the file is
// restored from it when the write fails, and it is removed once the write is on disk. Through
// a symbolic link the link's target is written and the link stays. Without an old file the
// new one gets NewFileMode less the umask (by default the usual 0666).
//
// The copies beside the file are named ".<name>.kestoed-save-XXXXXXXX" and
// ".<name>.kestoed-backup-XXXXXXXX" and locked while in use, so that copies left by a save
// that was killed are known (StaleCopies) and none in use is taken for one.
//
// Every failure removes the new file and raises an EWriteError naming the file and the
// system's reason: "Cannot save \"name\": reason".
class TReplacingFile : public TStream {
public:
    explicit TReplacingFile(const std::string& FileName, mode_t NewFileMode = 0666);
    // Removes the new file, or restores the old text, unless Commit completed.
    ~TReplacingFile() override;
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t size) override;

    // Flushes the new text to disk and puts it in place. A failure of the last step, flushing
    // the folder, comes after that: the new text is then in place but may not have reached
    // the disk.
    void Commit();

    // Whether the text is written into the old file itself (see above).
    bool InPlace() const { return fInPlace; }
    // The file as written, once Commit completed (the checksum is of what was written in order).
    const TFileIdentity& Written() const { return fWritten; }

    // The copies beside FileName that saves of this program left and no process holds: the
    // new files of saves that were killed, and backups of in-place saves that did not end.
    struct TStaleCopies {
        std::vector<std::string> NewFiles, Backups;
    };
    static TStaleCopies StaleCopies(const std::string& FileName);
    // Removes the stale new files of FileName's saves (never a backup, which may hold the only
    // whole copy of the old text); answers the backups left.
    static std::vector<std::string> RemoveStaleNewFiles(const std::string& FileName);

private:
    [[noreturn]] void Fail(int err);
    [[noreturn]] void Fail(const std::string& reason);
    void OpenBeside(int oldHandle, const struct ::stat& old);
    void OpenInPlace(int oldHandle);
    // Gives the new file the old one's owner, permissions and attributes; false when the
    // system refuses any of them.
    bool TakeOver(int oldHandle, const struct ::stat& old);
    // Answers false when the old text could not be put back (the backup then stays).
    bool Restore() noexcept;
    void Discard() noexcept;

    std::string fFileName;  // as the caller named it, for messages
    std::string fTarget;    // the file written: the name with its links followed
    std::string fNewName;   // the new file beside it
    std::string fBackupName;
    int fHandle = -1;
    int fBackupHandle = -1;
    mode_t fNewFileMode;
    bool fInPlace = false;
    bool fWritingInPlace = false;  // the old file is open for the new text: a failure restores it
    bool fDone = false;
    std::int64_t fPosition = 0, fEnd = 0;  // in the text written
    TChecksum fChecksum;
    bool fChecksumValid = true;  // the text was written in order, once
    TFileIdentity fWritten;
};

}  // namespace kesto::app
