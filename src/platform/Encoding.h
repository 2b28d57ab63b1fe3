#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kesto {

// The encodings a text file may be read and written in. The single-byte ones are the byte
// form below; Linux has no system code page behind them.
enum TEncodingKind { enANSI, enASCII, enUnicode, enBigEndianUnicode, enUTF8, enUTF7 };

// The byte form: Windows-1252, the single-byte text of most files that are not UTF-8. Bytes
// 0x80-0x9F are its 27 characters there (the euro sign, curly quotes, dashes...); the five
// bytes it leaves undefined, like every other byte b, are the code unit b, so every byte
// comes back as it was.
char16_t ByteFormUnit(std::uint8_t b);
// The byte of a code unit in the byte form; -1 for a unit it cannot hold.
int ByteFormByte(char16_t c);

class TEncoding {
public:
    constexpr explicit TEncoding(TEncodingKind kind) : fKind(kind) {}

    TEncodingKind Kind() const { return fKind; }
    // The name the save dialog shows: "ANSI", "ASCII", "Unicode", "Big Endian Unicode", "UTF-8", "UTF-7".
    const char* Name() const;
    bool IsSingleByte() const { return fKind == enANSI || fKind == enASCII; }
    // The byte-order mark; empty for encodings that have none.
    std::vector<std::uint8_t> Preamble() const;

    // The bytes of text. A code unit the encoding cannot hold (ByteFormByte -1 in a single-byte
    // form, an unpaired surrogate in UTF-8) is written as '?' or U+FFFD and counted in *lost.
    std::vector<std::uint8_t> Encode(std::u16string_view text, std::int64_t* lost = nullptr) const;
    // The text of bytes (after any mark). Malformed input becomes U+FFFD and clears *valid.
    std::u16string Decode(std::span<const std::uint8_t> bytes, bool* valid = nullptr) const;

    friend bool operator==(const TEncoding&, const TEncoding&) = default;

private:
    TEncodingKind fKind;
};

struct TDetectedEncoding {
    TEncoding Encoding;
    std::size_t PreambleLength;  // bytes of the byte-order mark, 0 when there is none
};

// The encoding a byte-order mark at the start of bytes names: EF BB BF, FF FE or FE FF.
std::optional<TDetectedEncoding> DetectPreamble(std::span<const std::uint8_t> bytes);

// The encoding of a text read without one given: its byte-order mark's, else UTF-8 when the
// bytes are valid UTF-8, else the byte form, which keeps every byte as it was.
TDetectedEncoding ChooseEncoding(std::span<const std::uint8_t> bytes);

struct TUtf8Scan {
    bool Valid;  // well-formed UTF-8
    bool Ascii;  // no byte above 127: the byte form and UTF-8 read such text alike
};
TUtf8Scan ScanUtf8(std::span<const std::uint8_t> bytes);

}  // namespace kesto
