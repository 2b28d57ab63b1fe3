/*
 * Moves a whole block through a descriptor by repeating system calls until the count is reached, a
 * call moves nothing, or one fails. ReadFully and WriteFully each pass the shared loop a lambda
 * that picks the positioned or the plain call. The loop keeps the running total and the error.
 */
#include "platform/FileIO.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace kesto {

namespace {

// One call moves at most this much, whatever the system allows.
constexpr std::int64_t kMaxPiece = std::int64_t{1} << 30;

std::size_t Piece(std::int64_t left) { return static_cast<std::size_t>(std::min(left, kMaxPiece)); }

// Calls Move(done, piece) until Count bytes have moved, the file has no more, or an error.
template <typename TMove>
TTransfer Transfer(std::int64_t Count, TMove Move) {
    TTransfer t;
    while (t.Done < Count) {
        const ssize_t n = Move(t.Done, Piece(Count - t.Done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Done keeps the bytes moved before the failure, so a result can hold both a partial
            // count and an error.
            t.Error = errno;
            break;
        }
        if (n == 0) break;
        t.Done += n;
    }
    return t;
}

}  // namespace

TTransfer ReadFully(int Handle, void* Buffer, std::int64_t Count, std::int64_t At) {
    auto* out = static_cast<std::uint8_t*>(Buffer);
    return Transfer(Count, [&](std::int64_t done, std::size_t piece) {
        // read advances the descriptor itself; pread needs the offset worked out: At 4096 with
        // 1000 bytes done continues at 5096.
        return At == kAtOwnPosition ? ::read(Handle, out + done, piece) : ::pread(Handle, out + done, piece, static_cast<off_t>(At + done));
    });
}

TTransfer WriteFully(int Handle, const void* Buffer, std::int64_t Count, std::int64_t At) {
    const auto* in = static_cast<const std::uint8_t*>(Buffer);
    return Transfer(Count, [&](std::int64_t done, std::size_t piece) {
        return At == kAtOwnPosition ? ::write(Handle, in + done, piece) : ::pwrite(Handle, in + done, piece, static_cast<off_t>(At + done));
    });
}

int ResizeFile(int Handle, std::int64_t Size) { return ::ftruncate(Handle, static_cast<off_t>(Size)) == 0 ? 0 : errno; }

}  // namespace kesto
