/*
 * Builds the bytes that stand before the text in a recovery file, and reads such a file back into
 * a header and a text. Reading goes from the outside in: size, magic and version first, then the
 * checksum over the whole file, and only then the fields one by one. The field reader keeps count
 * of the bytes left before the checksum, so that no stored length can make it read or allocate
 * beyond them. Writer and reader must name the fields in the same order and widths. A text that
 * passes is put into the control by a separate step.
 */
#include "app/RecoveryFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/ByteOrder.h"
#include "platform/Streams.h"

namespace kesto::app {

namespace {

// Twelve bytes: eight of magic and four of version.
constexpr std::int64_t kPrologueSize = sizeof kRecoveryMagic + 4;  // the magic and the version
constexpr std::int64_t kTrailerSize = 8;

// Collects the header in one growing buffer, numbers in little-endian order.
class THeaderWriter {
public:
    void U8(std::uint8_t v) { fBytes.push_back(v); }
    void U32(std::uint32_t v) { PutLE32(Grow(4), v); }
    void U64(std::uint64_t v) { PutLE64(Grow(8), v); }
    // The length comes first, then the bytes without a terminator: "ab" becomes 02 00 00 00 61 62.
    void Bytes(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        fBytes.insert(fBytes.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> Take() { return std::move(fBytes); }

private:
    // Adds n bytes at the end and returns where they start. The pointer is good only until the
    // buffer grows again, so it is written through at once.
    std::uint8_t* Grow(std::size_t n) {
        fBytes.resize(fBytes.size() + n);
        return fBytes.data() + fBytes.size() - n;
    }
    std::vector<std::uint8_t> fBytes;
};

// The text in brackets completes a message that begins with "it is". Never returning, it lets the
// code after a check rely on the value.
[[noreturn]] void Damaged(const std::string& what) { throw ERecoveryFileError("it is damaged (" + what + ")"); }

// Reads the fields after the prologue, never past the bytes the file has left before its
// checksum.
class TFieldReader {
public:
    // Counts from where the stream stands, which must be just after the prologue: in a file of 100
    // bytes at position 12, 80 bytes are left.
    explicit TFieldReader(TStream& Stream) : fStream(Stream), fLeft(Stream.Size() - Stream.Position() - kTrailerSize) {}

    std::int64_t Left() const { return fLeft; }
    std::uint8_t U8() { return *Take(1); }
    std::uint32_t U32() { return GetLE32(Take(4)); }
    std::uint64_t U64() { return GetLE64(Take(8)); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    // The length and the bytes pass through the same buffer, so n is taken out before the second
    // Take overwrites it, and the result is copied before the next one does.
    std::string Bytes() {
        const std::uint32_t n = U32();
        const std::uint8_t* p = Take(n);
        return {reinterpret_cast<const char*>(p), n};
    }
    // Reads straight into the caller's vector, which spares a second copy of a long text.
    void Read(std::vector<std::uint8_t>& Into, std::int64_t Count) {
        Reserve(Count);
        Into.resize(static_cast<std::size_t>(Count));
        fStream.ReadBuffer(Into.data(), Count);
    }

private:
    // Runs before the buffers are resized, so a false length is refused before memory is asked
    // for. Count must not be negative; the callers pass fixed sizes, unsigned lengths or a checked
    // text size.
    void Reserve(std::int64_t Count) {
        if (Count > fLeft) Damaged("a length runs past its end");
        fLeft -= Count;
    }
    // The returned pointer leads into fField and holds only until the next Take.
    const std::uint8_t* Take(std::int64_t Count) {
        Reserve(Count);
        fField.resize(static_cast<std::size_t>(Count));
        fStream.ReadBuffer(fField.data(), Count);
        return fField.data();
    }

    TStream& fStream;
    std::int64_t fLeft;
    std::vector<std::uint8_t> fField;
};

// Expects the stream at its start. The smallest size let through is 20 bytes, prologue and
// checksum. The version is looked at before the checksum, so a file in another format is reported
// as such and not as damaged.
void CheckPrologue(TStream& File) {
    std::uint8_t prologue[kPrologueSize];
    if (File.Size() < kPrologueSize + kTrailerSize) throw ERecoveryFileError("it is not a recovery file of Kesto Editor");
    File.ReadBuffer(prologue, kPrologueSize);
    if (std::memcmp(prologue, kRecoveryMagic, sizeof kRecoveryMagic) != 0)
        throw ERecoveryFileError("it is not a recovery file of Kesto Editor");
    const std::uint32_t version = GetLE32(prologue + sizeof kRecoveryMagic);
    if (version != kRecoveryVersion)
        throw ERecoveryFileError("it is written in format " + std::to_string(version) +
                                 ", which this version of Kesto Editor cannot read");
}

// Sums everything but the last eight bytes in pieces of up to 1 MiB: a file of 1048676 bytes is
// read as 1048576 and then 92. The loop stops right at the stored checksum, which the next read
// fetches. The stream is left at its end.
void CheckChecksum(TStream& File) {
    const std::int64_t end = File.Size() - kTrailerSize;
    File.SetPosition(0);
    std::vector<std::uint8_t> buffer(1 << 20);
    TChecksum checksum;
    for (std::int64_t at = 0; at < end;) {
        const std::int64_t n = std::min<std::int64_t>(end - at, static_cast<std::int64_t>(buffer.size()));
        File.ReadBuffer(buffer.data(), n);
        checksum.Add(buffer.data(), static_cast<std::size_t>(n));
        at += n;
    }
    std::uint8_t stored[kTrailerSize];
    File.ReadBuffer(stored, kTrailerSize);
    if (GetLE64(stored) != checksum.Value()) Damaged("its checksum does not match its bytes");
}

TFileFormat ReadFormat(TFieldReader& Fields) {
    TFileFormat format;
    // The three declarations are evaluated from left to right, which is the order of the bytes in
    // the file.
    const std::uint8_t encoding = Fields.U8(), bom = Fields.U8(), lineBreak = Fields.U8();
    // The numbers are checked before the casts, with enUTF7 and pbLF taken as the highest values
    // of their enums.
    if (encoding > enUTF7) Damaged("an unknown encoding");
    if (bom > 1) Damaged("a byte-order mark that is neither on nor off");
    if (lineBreak > pbLF) Damaged("an unknown line break");
    format.Encoding = static_cast<TEncodingKind>(encoding);
    format.WriteBOM = bom == 1;
    format.LineBreak = static_cast<TKestoLineBreak>(lineBreak);
    return format;
}

// The control's length of the text: each break counts two.
std::int64_t CheckText(const std::vector<std::uint8_t>& Text) {
    std::int64_t length = 0;
    // Steps by whole code units, so the size must be even; the caller reads twice the number of
    // units.
    for (std::size_t i = 0; i < Text.size(); i += 2) {
        const std::uint16_t unit = GetLE16(Text.data() + i);
        // The store's paragraphs hold neither: a zero would end the load, a CR split a paragraph.
        if (unit == 0 || unit == u'\r') Damaged("its text holds a zero or a carriage return");
        // "ab", a break and "c" give 2 + 2 + 1 = 5, though only four units are stored.
        length += unit == u'\n' ? 2 : 1;
    }
    // Summed in 64 bits, so the sum cannot wrap before this check; the caret that is compared with
    // it has 32 bits.
    if (length > INT32_MAX) Damaged("its text is longer than a text can be");
    return length;
}

}  // namespace

// Ends with the number of text units; the text and the checksum are not part of the result. A
// change in order or width here needs the same change in ReadRecoveryFile, and a new version
// number.
std::vector<std::uint8_t> RecoveryHeaderBytes(const TRecoveryHeader& Header, std::uint64_t TextUnits) {
    THeaderWriter out;
    for (char c : kRecoveryMagic) out.U8(static_cast<std::uint8_t>(c));
    out.U32(kRecoveryVersion);
    out.U64(static_cast<std::uint64_t>(Header.WrittenAt));
    out.Bytes(Header.FileName);
    out.U8(static_cast<std::uint8_t>(Header.Format.Encoding));
    // Written as exactly 0 or 1, since ReadFormat refuses other values.
    out.U8(Header.Format.WriteBOM ? 1 : 0);
    out.U8(static_cast<std::uint8_t>(Header.Format.LineBreak));
    out.U32(static_cast<std::uint32_t>(Header.Caret));
    const TFileIdentity& id = Header.Identity;
    out.U64(id.Device);
    out.U64(id.Inode);
    out.U64(static_cast<std::uint64_t>(id.Size));
    out.U64(static_cast<std::uint64_t>(id.ModifiedNs));
    out.U64(id.Checksum);
    out.U32(static_cast<std::uint32_t>(Header.SaveChanges.size()));
    for (const std::string& change : Header.SaveChanges) out.Bytes(change);
    out.U64(TextUnits);
    return out.Take();
}

// Returns a complete result or throws; a half-read text never reaches the caller.
TRecoveredText ReadRecoveryFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead);
    CheckPrologue(file);
    CheckChecksum(file);

    // The checksum pass left the stream at the end, so it goes back to the first field after the
    // version.
    file.SetPosition(kPrologueSize);
    TFieldReader fields(file);
    TRecoveredText recovered;
    TRecoveryHeader& header = recovered.Header;
    header.WrittenAt = fields.I64();
    header.FileName = fields.Bytes();
    header.Format = ReadFormat(fields);
    header.Caret = fields.I32();
    TFileIdentity& id = header.Identity;
    id.Device = fields.U64();
    id.Inode = fields.U64();
    id.Size = fields.I64();
    id.ModifiedNs = fields.I64();
    id.Checksum = fields.U64();
    // The value -1 is let through; only sizes below it are refused.
    if (id.Size < -1) Damaged("a file size below zero");
    const std::uint32_t changes = fields.U32();
    // Each entry takes at least the four bytes of its length, so with 10 bytes left a count above
    // 2 cannot be true. This stops a huge count before the loop.
    if (changes > fields.Left() / 4) Damaged("a length runs past its end");
    for (std::uint32_t i = 0; i < changes; ++i) header.SaveChanges.push_back(fields.Bytes());
    const std::uint64_t units = fields.U64();
    // Halves what is left instead of doubling units, because doubling a very large count would
    // wrap round to a small one.
    if (units > static_cast<std::uint64_t>(fields.Left()) / 2) Damaged("a length runs past its end");
    // The text must fill the rest exactly: with 80 bytes left, only 40 units pass.
    if (units * 2 != static_cast<std::uint64_t>(fields.Left())) Damaged("bytes after its text");
    fields.Read(recovered.Text, static_cast<std::int64_t>(units * 2));
    const std::int64_t length = CheckText(recovered.Text);
    // A caret equal to the length stands after the last character and is allowed.
    if (header.Caret < 0 || header.Caret > length) Damaged("a caret outside the text");
    return recovered;
}

// Uses only the text, the format and the caret; file name, identity and save changes are left to
// the caller.
void RestoreRecoveredText(TKestopad& Pad, const TRecoveredText& Recovered) {
    TPointerStream text(Recovered.Text.data(), static_cast<std::int64_t>(Recovered.Text.size()));
    Pad.LoadText(text, tfUtf16, true);
    const TFileFormat& format = Recovered.Header.Format;
    Pad.Encoding = TEncoding(format.Encoding);
    Pad.Lines().WriteBOM = format.WriteBOM;
    Pad.LineBreak = format.LineBreak;
    // The caret counts positions in the recovered text, so it can be set only after the load.
    Pad.SetSelStart(Recovered.Header.Caret);
    // Set last, so that none of the steps above can leave the flag otherwise.
    Pad.SetModified(true);
}

}  // namespace kesto::app
