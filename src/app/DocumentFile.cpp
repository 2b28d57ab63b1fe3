#include "app/DocumentFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <string_view>
#include <vector>

#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/ReplacingFile.h"
#include "platform/Streams.h"
#include "platform/Utf16.h"

namespace kesto::app {

namespace {

// Whether some code unit has a bit of mask set, tested four units at a time, so that the
// paragraphs with nothing to count (most of them) are passed quickly.
bool AnyUnitWith(std::u16string_view text, char16_t mask) {
    const std::uint64_t masks = mask * 0x0001000100010001ull;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t units;
        std::memcpy(&units, text.data() + i, sizeof units);
        if ((units & masks) != 0) return true;
    }
    for (; i < text.size(); ++i)
        if ((text[i] & mask) != 0) return true;
    return false;
}

std::int64_t CountAbove(std::u16string_view text, char16_t limit) {
    std::int64_t n = 0;
    for (const char16_t c : text) n += c > limit;
    return n;
}

std::int64_t CountSurrogates(std::u16string_view text) {
    std::int64_t n = 0;
    for (const char16_t c : text) n += c >= 0xD800 && c <= 0xDFFF;
    return n;
}

// Characters beyond U+FFFF: a high surrogate followed by a low one.
std::int64_t CountPairs(std::u16string_view text) {
    std::int64_t n = 0;
    for (std::size_t i = 1; i < text.size(); ++i) n += IsHighSurrogate(text[i - 1]) && IsLowSurrogate(text[i]);
    return n;
}

std::int64_t CountOutsideByteForm(std::u16string_view text) {
    std::int64_t n = 0;
    for (const char16_t c : text) n += c >= 0x80 && ByteFormByte(c) < 0;
    return n;
}

std::int64_t UnencodableIn(std::u16string_view text, TEncodingKind Encoding) {
    switch (Encoding) {
        case enANSI:
            if (!AnyUnitWith(text, static_cast<char16_t>(~0x7F))) return 0;
            return CountOutsideByteForm(text) - CountPairs(text);
        case enASCII:
            if (!AnyUnitWith(text, static_cast<char16_t>(~0x7F))) return 0;
            return CountAbove(text, 0x7F) - CountPairs(text);
        case enUTF8:
            // Surrogates are above U+00FF.
            if (!AnyUnitWith(text, 0xFF00)) return 0;
            return CountSurrogates(text) - 2 * CountPairs(text);
        case enUnicode:
        case enBigEndianUnicode:
        case enUTF7: return 0;
    }
    return 0;
}

}  // namespace

namespace {

const char* BreakName(TKestoLineBreak Break) {
    static constexpr const char* kNames[] = {"CR LF", "LF CR", "CR", "LF"};
    return kNames[Break];
}

// A file read through for a load, each byte added to a checksum the first time it passes, so
// that the file is read once (the load looks at its first bytes twice).
class TChecksummedStream : public TStream {
public:
    explicit TChecksummedStream(TStream& Inner) : fInner(Inner) {}

    std::int64_t Read(void* buffer, std::int64_t count) override {
        const std::int64_t at = fInner.Position();
        const std::int64_t n = fInner.Read(buffer, count);
        if (at <= fSummed && at + n > fSummed) {
            fChecksum.Add(static_cast<const std::uint8_t*>(buffer) + (fSummed - at), static_cast<std::size_t>(at + n - fSummed));
            fSummed = at + n;
        }
        return n;
    }
    std::int64_t Write(const void*, std::int64_t) override { throw EWriteError(SWriteError); }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override { return fInner.Seek(offset, origin); }
    void SetSize(std::int64_t) override { throw EWriteError(SWriteError); }

    // The checksum of the whole file: what the load left unread (after a zero that ended the
    // text) is read now.
    std::uint64_t Finish() {
        SetPosition(fSummed);
        std::vector<std::uint8_t> buffer(1 << 16);
        while (Read(buffer.data(), static_cast<std::int64_t>(buffer.size())) > 0) {
        }
        return fChecksum.Value();
    }

private:
    TStream& fInner;
    TChecksum fChecksum;
    std::int64_t fSummed = 0;  // the bytes before it are in the checksum
};

// What a save of the text as it was read would change, from what the load reported.
std::vector<std::string> ChangesOnSave(const TLoadReport& Report, const TFileFormat& Format) {
    std::vector<std::string> changes;
    if (Report.StoppedAtNull)
        changes.push_back("it holds a zero character at byte " + std::to_string(Report.NullPosition) +
                          ": the text after it is not shown, and saving leaves it out");
    if (Report.MixedBreaks)
        changes.push_back(std::string("its lines end in more than one way: saving ends them all with ") +
                          BreakName(Format.LineBreak));
    if (Report.Malformed)
        changes.push_back(std::string("it is not valid ") + TEncoding(Format.Encoding).Name() +
                          ": what cannot be read shows as \uFFFD and is saved so");
    if (Report.OddByte) changes.push_back("it is UTF-16 with an odd number of bytes: saving leaves out its last byte");
    return changes;
}

}  // namespace

TOpenedFile OpenDocument(TKestopad& Pad, const std::string& FileName) {
    // A pipe would block the open; a device may never end.
    struct stat st;
    if (::stat(FileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw EFOpenError("Cannot open file \"" + FileName + "\". " +
                          (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file"));
    TFileStream file(FileName, fmOpenRead);
    TOpenedFile opened;
    opened.LeftBackups = TReplacingFile::RemoveStaleNewFiles(FileName);

    // Without it every file would be saved with the control's break, whatever it had.
    if (!Pad.Options().Contains(kpoAutoLineBreak)) {
        TKestopadOptions options = Pad.Options();
        options.Include(kpoAutoLineBreak);
        Pad.SetOptions(options);
    }
    TChecksummedStream stream(file);
    Pad.Lines().LoadFromStream(stream);
    Pad.SetModified(false);
    if (::fstat(file.Handle(), &st) == 0)
        opened.Identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                           static_cast<std::int64_t>(st.st_size),
                           std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec, stream.Finish()};
    opened.Format = CurrentFormat(Pad);
    opened.CutAtZero = Pad.LastLoadReport().StoppedAtNull;
    opened.Changes = ChangesOnSave(Pad.LastLoadReport(), opened.Format);
    return opened;
}

void StartNewText(TKestopad& Pad) {
    Pad.Clear();
    Pad.ClearUndo();
    Pad.Encoding = TEncoding(enUTF8);
    Pad.Lines().WriteBOM = false;
    Pad.LineBreak = pbLF;
    Pad.SetModified(false);
}

TFileFormat CurrentFormat(TKestopad& Pad) { return {Pad.Encoding.Kind(), Pad.Lines().WriteBOM, Pad.LineBreak}; }

std::int64_t UnencodableCount(TKestopad& Pad, TEncodingKind Encoding) {
    const TParagraphsList& list = Pad.IParList();
    std::int64_t count = 0;
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        count += UnencodableIn({par->ParText, static_cast<std::size_t>(ParGetLength(par))}, Encoding);
    }
    return count;
}

TFileIdentity SaveDocument(TKestopad& Pad, const std::string& FileName, const TFileFormat& Format) {
    TReplacingFile file(FileName);
    const TFileFormat before = CurrentFormat(Pad);
    Pad.LineBreak = Format.LineBreak;
    Pad.Lines().WriteBOM = Format.WriteBOM;
    try {
        Pad.Lines().SaveToStream(file, TEncoding(Format.Encoding));
        file.Commit();
    } catch (...) {
        Pad.LineBreak = before.LineBreak;
        Pad.Lines().WriteBOM = before.WriteBOM;
        Pad.Encoding = TEncoding(before.Encoding);
        throw;
    }
    Pad.SetModified(false);
    return file.Written();
}

bool ChangedOnDisk(const std::string& FileName, const TFileIdentity& Known) {
    struct stat st;
    if (::stat(FileName.c_str(), &st) != 0) return false;
    if (Known.Size < 0) return true;
    const std::int64_t modified = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    if (static_cast<std::uint64_t>(st.st_dev) == Known.Device && static_cast<std::uint64_t>(st.st_ino) == Known.Inode &&
        static_cast<std::int64_t>(st.st_size) == Known.Size && modified == Known.ModifiedNs)
        return false;
    // Touched, copied back or replaced by an equal file: only other bytes count.
    const TFileIdentity now = IdentifyFile(FileName);
    return now.Size != Known.Size || now.Checksum != Known.Checksum;
}

std::string WithDefaultExtension(const std::string& FileName) {
    const std::size_t slash = FileName.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return FileName.find('.', name) == std::string::npos ? FileName + ".TXT" : FileName;
}

std::string ResolvedSaveName(const std::string& FileName, const std::string& Folder) {
    if (FileName.empty() || FileName.starts_with('/') || Folder.empty()) return FileName;
    return Folder.ends_with('/') ? Folder + FileName : Folder + "/" + FileName;
}

}  // namespace kesto::app
