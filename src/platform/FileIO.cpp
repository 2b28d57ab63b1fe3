#include "platform/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace kesto {

namespace {

// One call moves at most this much, whatever the system allows.
constexpr std::int64_t kMaxPiece = std::int64_t{1} << 30;

std::size_t Piece(std::int64_t left) { return static_cast<std::size_t>(std::min(left, kMaxPiece)); }

}  // namespace

TTransfer ReadFully(int Handle, void* Buffer, std::int64_t Count, std::int64_t At) {
    auto* out = static_cast<std::uint8_t*>(Buffer);
    TTransfer t;
    while (t.Done < Count) {
        const ssize_t n = At == kAtOwnPosition ? ::read(Handle, out + t.Done, Piece(Count - t.Done))
                                               : ::pread(Handle, out + t.Done, Piece(Count - t.Done), static_cast<off_t>(At + t.Done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            t.Error = errno;
            break;
        }
        if (n == 0) break;
        t.Done += n;
    }
    return t;
}

TTransfer WriteFully(int Handle, const void* Buffer, std::int64_t Count, std::int64_t At) {
    const auto* in = static_cast<const std::uint8_t*>(Buffer);
    TTransfer t;
    while (t.Done < Count) {
        const ssize_t n = At == kAtOwnPosition ? ::write(Handle, in + t.Done, Piece(Count - t.Done))
                                               : ::pwrite(Handle, in + t.Done, Piece(Count - t.Done), static_cast<off_t>(At + t.Done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            t.Error = errno;
            break;
        }
        t.Done += n;
    }
    return t;
}

int ResizeFile(int Handle, std::int64_t Size) { return ::ftruncate(Handle, static_cast<off_t>(Size)) == 0 ? 0 : errno; }

}  // namespace kesto
