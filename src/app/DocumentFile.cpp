#include "app/DocumentFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <string_view>

#include "app/ReplacingFile.h"
#include "platform/Exceptions.h"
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

std::int64_t UnencodableIn(std::u16string_view text, TEncodingKind Encoding) {
    switch (Encoding) {
        case enANSI:
        case enASCII: {
            const char16_t limit = Encoding == enANSI ? 0xFF : 0x7F;
            if (!AnyUnitWith(text, static_cast<char16_t>(~limit))) return 0;
            return CountAbove(text, limit) - CountPairs(text);
        }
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

TOpenedFile OpenDocument(TKestopad& Pad, const std::string& FileName) {
    // A pipe would block the open; a device may never end.
    struct stat st;
    if (::stat(FileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw EFOpenError("Cannot open file \"" + FileName + "\". " +
                          (S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file"));
    // Without it every file would be saved with the control's break, whatever it had.
    if (!Pad.Options().Contains(kpoAutoLineBreak)) {
        TKestopadOptions options = Pad.Options();
        options.Include(kpoAutoLineBreak);
        Pad.SetOptions(options);
    }
    Pad.Lines().LoadFromFile(FileName);
    Pad.SetModified(false);
    return {CurrentFormat(Pad), Pad.LastLoadReport().StoppedAtNull};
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

void SaveDocument(TKestopad& Pad, const std::string& FileName, const TFileFormat& Format) {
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
}

std::string WithDefaultExtension(const std::string& FileName) {
    const std::size_t slash = FileName.rfind('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    return FileName.find('.', name) == std::string::npos ? FileName + ".TXT" : FileName;
}

}  // namespace kesto::app
