/*
 * Implements byte streams over owned memory, borrowed memory and files behind one Read, Write and
 * Seek interface. The base class builds its helpers from those virtual calls: Size goes through
 * Seek, while ReadBuffer and WriteBuffer turn a short transfer into an exception. CopyFrom and the
 * memory stream's load and save rest on these helpers in turn, so they need to know nothing about
 * the stream at the other end. Reads and writes of a stream share one position; the in-memory
 * streams keep it in a field, the file stream leaves it to the descriptor.
 */
#include "platform/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"

namespace kesto {

namespace {

std::string SystemReason(int err) { return std::strerror(err); }

[[noreturn]] void RaiseIOError(bool reading, const std::string& fileName, int err) {
    const std::string what = reading ? "Cannot read file \"" : "Cannot write file \"";
    const std::string message = what + fileName + "\". " + SystemReason(err);
    if (reading) throw EReadError(message);
    throw EWriteError(message);
}

}  // namespace

// TStream

std::int64_t TStream::Size() {
    // The position is saved first because the seek to the end overwrites it. At position 10 of 100
    // bytes the three seeks answer 10, 100 and 10. A stream that cannot seek, such as a pipe,
    // raises here.
    const std::int64_t pos = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    if (count > 0 && Read(buffer, count) != count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count > 0 && Write(buffer, count) != count) throw EWriteError(SWriteError);
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    if (count == 0) {
        // The rewind comes before Size, which puts the position back where it found it, so the
        // loop below starts at the first byte.
        source.SetPosition(0);
        count = source.Size();
    }
    constexpr std::int64_t kChunk = 1 << 16;
    // The buffer is never larger than the copy needs: 100000 bytes go as a chunk of 65536 and one
    // of 34464.
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(count, kChunk)));
    std::int64_t left = count;
    while (left > 0) {
        const std::int64_t n = std::min(left, kChunk);
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= n;
    }
    return count;
}

// TMemoryStream

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    const auto size = static_cast<std::int64_t>(fData.size());
    // A seek may have left the position past the end; that reads as the end of the stream, and the
    // test keeps size - fPosition positive below.
    if (count <= 0 || fPosition >= size) return 0;
    const std::int64_t n = std::min(count, size - fPosition);
    std::memcpy(buffer, fData.data() + fPosition, static_cast<std::size_t>(n));
    fPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    const std::int64_t end = fPosition + count;
    // New bytes are zero, so a write after a seek past the end leaves a zeroed gap: 5 bytes of
    // data, position 8 and 2 bytes written give size 10 with bytes 5 to 7 zero. Resizing may move
    // the storage, so pointers taken from Memory() may not survive a write.
    if (end > static_cast<std::int64_t>(fData.size())) fData.resize(static_cast<std::size_t>(end));
    std::memcpy(fData.data() + fPosition, buffer, static_cast<std::size_t>(count));
    fPosition = end;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == soCurrent) base = fPosition;
    if (origin == soEnd) base = static_cast<std::int64_t>(fData.size());
    // Clamped at the start only; a position past the end is allowed and takes no memory until
    // something is written there.
    fPosition = std::max<std::int64_t>(0, base + offset);
    return fPosition;
}

void TMemoryStream::SetSize(std::int64_t size) {
    fData.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
    fPosition = std::min(fPosition, static_cast<std::int64_t>(fData.size()));
}

void TMemoryStream::Clear() {
    fData.clear();
    fData.shrink_to_fit();
    fPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
    source.SetPosition(0);
    const std::int64_t size = source.Size();
    // Read into a separate vector, so that a failed read leaves the old contents and position as
    // they were.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    source.ReadBuffer(data.data(), size);
    fData = std::move(data);
    fPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& dest) {
    // Writes from the first byte, whatever the position is.
    dest.WriteBuffer(fData.data(), static_cast<std::int64_t>(fData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

// TPointerStream

std::int64_t TPointerStream::Read(void* buffer, std::int64_t count) {
    if (count <= 0 || fPosition >= fSize) return 0;
    const std::int64_t n = std::min(count, fSize - fPosition);
    std::memcpy(buffer, fData + fPosition, static_cast<std::size_t>(n));
    fPosition += n;
    return n;
}

std::int64_t TPointerStream::Write(const void*, std::int64_t) { throw EWriteError(SWriteError); }

std::int64_t TPointerStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == soCurrent) base = fPosition;
    if (origin == soEnd) base = fSize;
    fPosition = std::max<std::int64_t>(0, base + offset);
    return fPosition;
}

void TPointerStream::SetSize(std::int64_t) { throw EWriteError(SWriteError); }

// TFileStream

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fFileName(fileName) {
    int flags = O_CLOEXEC;
    switch (mode) {
        case fmCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        case fmOpenWrite: flags |= O_WRONLY; break;
        case fmOpenReadWrite: flags |= O_RDWR; break;
        case fmOpenRead: flags |= O_RDONLY; break;
    }
    // The mode counts only when the file is created, and the umask takes bits from it: with umask
    // 022 a new file gets 0644.
    fHandle = ::open(fileName.c_str(), flags, 0666);
    if (fHandle < 0) {
        const std::string what = mode == fmCreate ? "Cannot create file \"" : "Cannot open file \"";
        throw EFOpenError(what + fileName + "\". " + SystemReason(errno));
    }
}

TFileStream::~TFileStream() {
    if (fHandle >= 0) ::close(fHandle);
}

// At the descriptor's own position, so that pipes and FIFOs can be streams too.
std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
    const TTransfer t = ReadFully(fHandle, buffer, count);
    // An error raises even when part of the bytes went through; their number is then lost to the
    // caller.
    if (t.Error != 0) RaiseIOError(true, fFileName, t.Error);
    return t.Done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
    const TTransfer t = WriteFully(fHandle, buffer, count);
    if (t.Error != 0) RaiseIOError(false, fFileName, t.Error);
    return t.Done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(fHandle, static_cast<off_t>(offset), whence);
    if (pos < 0) RaiseIOError(true, fFileName, errno);
    return pos;
}

void TFileStream::SetSize(std::int64_t size) {
    if (const int error = ResizeFile(fHandle, size); error != 0) RaiseIOError(false, fFileName, error);
    // Keeps the position inside the file after a cut, as the memory stream does: cutting to 40
    // bytes at position 70 leaves it at 40.
    if (Position() > size) SetPosition(size);
}

}  // namespace kesto
