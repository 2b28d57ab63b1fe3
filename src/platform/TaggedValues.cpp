/*
 * Writes and reads integers, Booleans, strings and list marks on a stream, each as a tag byte with
 * the payload that the tag calls for. The writer chooses the tag from the value; the reader takes
 * the tag first and lets it decide how many bytes follow. Neither keeps any state beyond the
 * stream, so values must be read in the order they were written. Lists carry no count: a caller
 * reads ReadListBegin, then values until EndOfList answers true, then ReadListEnd to consume the
 * end mark.
 */
#include "platform/TaggedValues.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Exceptions.h"
#include "platform/Utf16.h"

namespace kesto {

namespace {

// Lengths take four bytes and are read back as signed, so this is the largest one the reader
// accepts.
constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void RaiseFormat(const std::string& What) { throw EReadError("Invalid stream format: " + What); }

std::string Expected(const char* What, std::uint8_t Tag) {
    return "expected " + std::string(What) + ", found value tag " + std::to_string(Tag);
}

}  // namespace

// TValueWriter

void TValueWriter::WriteListBegin() {
    const std::uint8_t tag = vaList;
    fStream.WriteBuffer(&tag, 1);
}

void TValueWriter::WriteListEnd() {
    const std::uint8_t tag = vaNull;
    fStream.WriteBuffer(&tag, 1);
}

void TValueWriter::WriteInteger(std::int32_t Value) {
    std::uint8_t bytes[5];
    std::int64_t size;
    // The payload is two's complement, which the reader's signed casts undo. -2 goes as tag 2 with
    // byte FE; 200 is beyond the signed 8-bit range and goes as tag 3 with bytes C8 00.
    if (Value >= -128 && Value <= 127) {
        bytes[0] = vaInt8;
        bytes[1] = static_cast<std::uint8_t>(Value);
        size = 2;
    } else if (Value >= -32768 && Value <= 32767) {
        bytes[0] = vaInt16;
        PutLE16(bytes + 1, static_cast<std::uint16_t>(Value));
        size = 3;
    } else {
        bytes[0] = vaInt32;
        PutLE32(bytes + 1, static_cast<std::uint32_t>(Value));
        size = 5;
    }
    fStream.WriteBuffer(bytes, size);
}

void TValueWriter::WriteBoolean(bool Value) {
    const std::uint8_t tag = Value ? vaTrue : vaFalse;
    fStream.WriteBuffer(&tag, 1);
}

void TValueWriter::WriteString(const std::u16string& Value) {
    std::int64_t replaced = 0;
    const std::string utf8 = ToUtf8(Value, &replaced);
    // A text with unpaired surrogates has no UTF-8 form; UTF-16 keeps it as it is.
    const bool useUtf8 = replaced == 0 && utf8.size() < 2 * Value.size();
    // Bytes for UTF-8, code units for UTF-16. Three characters of three UTF-8 bytes each take 9
    // bytes against 6, so UTF-16 is used; a tie, such as one character of two bytes, goes to
    // UTF-16 too.
    const std::size_t length = useUtf8 ? utf8.size() : Value.size();
    if (static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(kMaxLength))
        throw EWriteError("String too long for a stream value");

    std::uint8_t head[5];
    if (!useUtf8) {
        head[0] = vaWString;
        PutLE32(head + 1, static_cast<std::uint32_t>(length));
        fStream.WriteBuffer(head, 5);
        std::vector<std::uint8_t> bytes(2 * length);
        // Unit by unit, so the bytes come out little-endian whatever the machine's own order is.
        for (std::size_t i = 0; i < length; ++i) PutLE16(bytes.data() + 2 * i, Value[i]);
        fStream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return;
    }
    // Pure ASCII has the same bytes in the 8-bit forms, so only other text needs the UTF-8 tag.
    // Under an 8-bit tag the reader would make a separate code unit of each byte of a longer
    // sequence.
    const bool wide = std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 128; });
    if (wide || length > 255) {
        head[0] = wide ? vaUTF8String : vaLString;
        PutLE32(head + 1, static_cast<std::uint32_t>(length));
        fStream.WriteBuffer(head, 5);
    } else {
        head[0] = vaString;
        head[1] = static_cast<std::uint8_t>(length);
        fStream.WriteBuffer(head, 2);
    }
    fStream.WriteBuffer(utf8.data(), static_cast<std::int64_t>(length));
}

// TValueReader

std::uint8_t TValueReader::ReadTag() {
    std::uint8_t tag;
    if (fStream.Read(&tag, 1) != 1) RaiseFormat("the stream ends where a value was expected");
    return tag;
}

void TValueReader::ReadBytes(void* Buffer, std::int64_t Count, const char* What) {
    if (Count > 0 && fStream.Read(Buffer, Count) != Count) RaiseFormat(std::string("the stream ends inside ") + What);
}

std::int64_t TValueReader::CheckLength(std::int64_t Length, std::int64_t UnitSize, const char* What) {
    // Callers allocate only after this test, so a length of 2000000000 in a 50-byte stream costs
    // no more than the exception. Lengths come from at most four bytes, so the product cannot
    // overflow 64 bits. Size and Position both seek, so strings can be read only from a stream
    // that can.
    const std::int64_t left = fStream.Size() - fStream.Position();
    if (Length < 0 || Length * UnitSize > left)
        RaiseFormat(std::string("length ") + std::to_string(Length) + " of " + What + " exceeds the " + std::to_string(left) +
                    " bytes left");
    return Length * UnitSize;
}

TValueType TValueReader::NextValue() {
    const std::uint8_t tag = ReadTag();
    // Steps back over the tag, which again needs a stream that can seek. The tag is not checked,
    // so the answer may be a number that TValueType does not name.
    fStream.Seek(-1, soCurrent);
    return static_cast<TValueType>(tag);
}

void TValueReader::ReadListBegin() {
    const std::uint8_t tag = ReadTag();
    if (tag != vaList) RaiseFormat(Expected("a list start (tag 1)", tag));
}

void TValueReader::ReadListEnd() {
    const std::uint8_t tag = ReadTag();
    if (tag != vaNull) RaiseFormat(Expected("a list end (tag 0)", tag));
}

std::int32_t TValueReader::ReadInteger() {
    const std::uint8_t tag = ReadTag();
    std::uint8_t bytes[4];
    switch (tag) {
        case vaInt8:
            ReadBytes(bytes, 1, "an integer");
            // The signed cast restores negative values: FE becomes -2, not 254.
            return static_cast<std::int8_t>(bytes[0]);
        case vaInt16:
            ReadBytes(bytes, 2, "an integer");
            return static_cast<std::int16_t>(GetLE16(bytes));
        case vaInt32:
            ReadBytes(bytes, 4, "an integer");
            return static_cast<std::int32_t>(GetLE32(bytes));
        default:
            RaiseFormat(Expected("an integer (tag 2, 3 or 4)", tag));
    }
}

bool TValueReader::ReadBoolean() {
    const std::uint8_t tag = ReadTag();
    if (tag != vaFalse && tag != vaTrue) RaiseFormat(Expected("a Boolean (tag 8 or 9)", tag));
    return tag == vaTrue;
}

std::u16string TValueReader::ReadString() {
    const std::uint8_t tag = ReadTag();
    std::uint8_t head[4];
    std::int64_t length;
    switch (tag) {
        case vaString:
            ReadBytes(head, 1, "a string length");
            length = head[0];
            break;
        case vaLString:
        case vaWString:
        case vaUTF8String:
            ReadBytes(head, 4, "a string length");
            // A length with its top bit set turns negative here, and CheckLength refuses it.
            length = static_cast<std::int32_t>(GetLE32(head));
            break;
        default:
            RaiseFormat(Expected("a string (tag 6, 12, 18 or 20)", tag));
    }

    // From here on, length counts code units for UTF-16 and bytes for the other tags, while size
    // is always in bytes.
    const std::int64_t size = CheckLength(length, tag == vaWString ? 2 : 1, "a string");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    ReadBytes(bytes.data(), size, "a string");
    // Malformed UTF-8 does not raise; ToUtf16 puts U+FFFD in its place.
    if (tag == vaUTF8String) return ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    if (tag == vaWString) {
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(GetLE16(bytes.data() + 2 * i));
    } else {
        std::copy(bytes.begin(), bytes.end(), text.begin());  // 8-bit: code units 0..255
    }
    return text;
}

}  // namespace kesto
