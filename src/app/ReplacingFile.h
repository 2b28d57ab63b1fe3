#pragma once

#include <string>

#include "platform/Streams.h"

namespace kesto::app {

// A new file written beside the one it replaces, put in its place only once it is complete
// and on disk, so that a failed save leaves the old file as it was. Through a symbolic link
// the link's target is replaced and the link stays. The new file takes the old one's
// permission bits and, where the system allows, its owner; without an old file it gets the
// usual default of the umask.
//
// Every failure removes the new file and raises an EWriteError naming the file and the
// system's reason: "Cannot save \"name\": reason".
class TReplacingFile : public TStream {
public:
    explicit TReplacingFile(const std::string& FileName);
    // Removes the new file unless Commit completed.
    ~TReplacingFile() override;
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t size) override;

    // Flushes the new file to disk and renames it over the old name. A failure of the last
    // step, flushing the folder, comes after the rename: the new text is then in place but
    // may not have reached the disk.
    void Commit();

private:
    [[noreturn]] void Fail(int err);
    [[noreturn]] void Fail(const std::string& reason);
    void Discard() noexcept;

    std::string fFileName;  // as the caller named it, for messages
    std::string fTarget;    // the file replaced: the name with its links followed
    std::string fNewName;
    int fHandle = -1;
    bool fRenamed = false;
};

}  // namespace kesto::app
