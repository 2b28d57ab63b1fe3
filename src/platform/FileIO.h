#pragma once

#include <cstdint>

namespace kesto {

// The loops every stream on a file descriptor needs around the system's calls: an
// interrupted call is made again and a short transfer carried on. A transfer at a position
// (pread, pwrite) leaves the descriptor's own position alone; one without (read, write) goes
// from it, which is how pipes and FIFOs, having no positions, are read and written.

inline constexpr std::int64_t kAtOwnPosition = -1;

// What a transfer did: the bytes moved, and the system's error (errno) when it stopped on one.
struct TTransfer {
    std::int64_t Done = 0;
    int Error = 0;
};

// Reads Count bytes, fewer only at the end of the file or on an error.
TTransfer ReadFully(int Handle, void* Buffer, std::int64_t Count, std::int64_t At = kAtOwnPosition);
// Writes Count bytes, fewer only on an error.
TTransfer WriteFully(int Handle, const void* Buffer, std::int64_t Count, std::int64_t At = kAtOwnPosition);
// Cuts or extends the file to Size bytes; answers 0 or the system's error.
int ResizeFile(int Handle, std::int64_t Size);

}  // namespace kesto
