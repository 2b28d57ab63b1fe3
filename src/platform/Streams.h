#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kesto {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// A sequence of bytes with a position. Sizes and positions are 64-bit.
class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes at the position; fewer only at the end of the stream.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // Writes count bytes at the position, growing the stream as needed.
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // Moves the position and returns the new one.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    virtual void SetSize(std::int64_t size) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t pos) { Seek(pos, soBeginning); }
    std::int64_t Size();

    // Like Read and Write, but anything short of count raises "Stream read error" or
    // "Stream write error".
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);

    // Copies count bytes from source's position; count 0 copies all of source from its start.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

// A stream held in memory.
class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t size) override;

    const std::uint8_t* Memory() const { return fData.data(); }
    std::uint8_t* Memory() { return fData.data(); }
    void Clear();
    void LoadFromStream(TStream& source);
    void SaveToStream(TStream& dest);
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

private:
    std::vector<std::uint8_t> fData;
    std::int64_t fPosition = 0;
};

// A read-only stream over memory it does not own, which must outlive it.
class TPointerStream : public TStream {
public:
    TPointerStream(const void* data, std::int64_t size) : fData(static_cast<const std::uint8_t*>(data)), fSize(size) {}

    std::int64_t Read(void* buffer, std::int64_t count) override;
    // Raises "Stream write error": the memory is not the stream's to change.
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t size) override;

private:
    const std::uint8_t* fData;
    std::int64_t fSize;
    std::int64_t fPosition = 0;
};

enum TFileMode : std::uint16_t { fmOpenRead = 0, fmOpenWrite = 1, fmOpenReadWrite = 2, fmCreate = 0xFF00 };

// A stream on a file. fmCreate makes a new empty file (or empties an existing one) open for
// reading and writing; the others open an existing file. Failures raise EFOpenError with the
// file name and the system's reason.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& fileName, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    void SetSize(std::int64_t size) override;

    const std::string& FileName() const { return fFileName; }
    // The system's handle of the open file.
    int Handle() const { return fHandle; }

private:
    std::string fFileName;
    int fHandle = -1;
};

}  // namespace kesto
