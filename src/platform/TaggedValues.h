#pragma once

#include <cstdint>
#include <string>

#include "platform/Streams.h"

namespace kesto {

// The typed values of component streams and binary keyword files: each value is a one-byte
// tag and its payload, multi-byte numbers little-endian.
enum TValueType : std::uint8_t {
    vaNull = 0,      // list end
    vaList = 1,      // list start
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaString = 6,    // 1-byte length, 8-bit characters
    vaFalse = 8,
    vaTrue = 9,
    vaLString = 12,  // 4-byte length, 8-bit characters
    vaWString = 18,  // 4-byte length in code units, UTF-16
    vaUTF8String = 20,  // 4-byte length in bytes, UTF-8
};

// Writes typed values at the stream's position.
class TValueWriter {
public:
    explicit TValueWriter(TStream& Stream) : fStream(Stream) {}

    void WriteListBegin();
    void WriteListEnd();
    // In the smallest of the three integer widths that holds the value.
    void WriteInteger(std::int32_t Value);
    void WriteBoolean(bool Value);
    // UTF-8 when that is shorter than twice the UTF-16 length (tag 20 when a byte is 128 or
    // more, else 12 above 255 bytes, else 6); otherwise UTF-16 (tag 18). The empty string is
    // tag 18 with length 0.
    void WriteString(const std::u16string& Value);

private:
    TStream& fStream;
};

// Reads typed values from the stream's position. Anything that does not follow the layout (a
// wrong tag, a length beyond the bytes left, a cut stream) raises EReadError with a message
// that says what was expected, before anything is allocated for it.
class TValueReader {
public:
    explicit TValueReader(TStream& Stream) : fStream(Stream) {}

    // The tag of the next value, without reading it.
    TValueType NextValue();
    bool EndOfList() { return NextValue() == vaNull; }
    void ReadListBegin();
    void ReadListEnd();
    // Any of the three integer widths.
    std::int32_t ReadInteger();
    bool ReadBoolean();
    // Any of the four string tags; 8-bit strings are taken as code units 0..255.
    std::u16string ReadString();

private:
    std::uint8_t ReadTag();
    void ReadBytes(void* Buffer, std::int64_t Count, const char* What);
    std::int64_t CheckLength(std::int64_t Length, std::int64_t UnitSize, const char* What);

    TStream& fStream;
};

}  // namespace kesto
