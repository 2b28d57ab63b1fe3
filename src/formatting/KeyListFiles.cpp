#include "formatting/KeyListFiles.h"

#include <string>

#include "formatting/KeyForms.h"
#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/Streams.h"
#include "platform/TaggedValues.h"
#include "platform/Utf16.h"

namespace kesto {

namespace {

bool IsBlankLine(std::u16string_view Line) { return Line.find_first_not_of(u" \t") == std::u16string_view::npos; }

std::string Quoted(std::u16string_view Text) { return "\"" + ToUtf8(Text) + "\""; }

// UTF-8 cannot carry half of a character beyond U+FFFF: such a key would come back as another.
bool HoldsHalfCharacter(std::u16string_view Text) {
    std::int64_t replaced = 0;
    ToUtf8(Text, &replaced);
    return replaced > 0;
}

// What differs between the two kinds of list in their files.
struct TListFile {
    std::u16string_view IniSection, Header;
    const char* NotThisKind;
};
const TListFile kKeywordFile{kKeywordsIniSection, kKeywordsFileHeader, "File does not contain valid keyword list"};
const TListFile kStartStopFile{kStartStopIniSection, kStartStopFileHeader, "File does not contain valid start-stop list"};
const TListFile& FileOf(const TKeywordList&) { return kKeywordFile; }
const TListFile& FileOf(const TStartStopKeyList&) { return kStartStopFile; }

// Styles carry six defined bits; what a file holds beyond them means nothing to a key.
void KeepDefinedStyles(TKeywordList& List) {
    for (int i = 0; i < List.Count(); ++i) List.Key(i).BasicPart.Style &= kKeyStyleBits;
}
void KeepDefinedStyles(TStartStopKeyList& List) {
    for (int i = 0; i < List.Count(); ++i) List.Key(i).Attributes.Style &= kKeyStyleBits;
}

// Runs Read into List; a failure leaves List empty, so nothing half-read is taken for a list.
template <class TList, class TRead>
void ReadWhole(TList& List, TRead&& Read) {
    try {
        Read();
    } catch (...) {
        List.Clear();
        throw;
    }
    KeepDefinedStyles(List);
}

template <class TList>
void ReadIniList(std::span<const std::uint8_t> Bytes, TList& List) {
    const TListFile& file = FileOf(List);
    ReadWhole(List, [&] {
        const TIniFile ini = TIniFile::FromBytes(Bytes);
        if (!ini.SectionExists(file.IniSection))
            throw EReadError("File has no [" + ToUtf8(file.IniSection) + "] section");
        const std::vector<TIniFile::TNumberedLine> lines = ini.SectionLines(file.IniSection);
        TStringList strings;
        for (const TIniFile::TNumberedLine& line : lines) {
            // Lines end at a line feed: a carriage return inside one is no text a key can hold,
            // and no file could be written with it again.
            if (line.Text.find(u'\r') != std::u16string::npos)
                throw EReadError("Line " + std::to_string(line.Number) + " of the file holds a carriage return");
            strings.Add(line.Text);
        }
        try {
            List.LoadFromIniStrings(&strings);
        } catch (const EConvertError& e) {
            // The lists read their lines in order and skip those without a key part: the one
            // that failed is the first with a key part after the keys read.
            int keys = 0;
            for (const TIniFile::TNumberedLine& line : lines)
                if (HasKeyPart(line.Text) && keys++ == List.Count())
                    throw EConvertError("Line " + std::to_string(line.Number) + " of the file: " + e.Message());
            throw;
        }
    });
}

template <class TList>
TFileBytes IniListBytes(std::span<const std::uint8_t> OldFile, const TList& List) {
    TIniFile ini = TIniFile::FromBytes(OldFile);
    TStringList strings;
    List.SaveToIniStrings(&strings);
    std::vector<std::u16string> lines;
    for (int i = 0; i < strings.Count(); ++i) {
        lines.push_back(strings.Get(i));
        if (HoldsHalfCharacter(lines.back()))
            throw EWriteError("The line " + Quoted(lines.back()) + " cannot be written in an ini file: it holds half a character");
    }
    ini.ReplaceSectionLines(FileOf(List).IniSection, lines);
    return ini.ToBytes();
}

template <class TList>
void ReadBinaryList(std::span<const std::uint8_t> Bytes, TList& List) {
    const TListFile& file = FileOf(List);
    ReadWhole(List, [&] {
        TPointerStream in(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        TValueReader reader(in);
        std::u16string header;
        try {
            header = reader.ReadString();
        } catch (const EReadError&) {
            throw EReadError(file.NotThisKind);
        }
        if (header != file.Header) throw EReadError(file.NotThisKind);
        List.ReadData(reader);
        if (const std::int64_t left = in.Size() - in.Position(); left > 0)
            throw EReadError("Invalid stream format: " + std::to_string(left) + " bytes follow the end of the list");
    });
}

template <class TList>
TFileBytes BinaryListBytes(const TList& List) {
    TMemoryStream out;
    TValueWriter writer(out);
    writer.WriteString(std::u16string(FileOf(List).Header));
    List.WriteData(writer);
    return TFileBytes(out.Memory(), out.Memory() + out.Size());
}

}  // namespace

TEditedKeys ReadKeyTextList(std::span<const std::uint8_t> Bytes, bool StartStop) {
    const TDetectedEncoding encoding = ChooseEncoding(Bytes);
    TStringList lines;
    // Half a character in a UTF-16 file is malformed input, which becomes U+FFFD as it does in
    // UTF-8, so that every key read can be written.
    lines.SetText(ToUtf16(ToUtf8(encoding.Encoding.Decode(Bytes.subspan(encoding.PreambleLength)))));
    TEditedKeys keys;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::u16string line = lines.Get(i);
        if (IsBlankLine(line)) continue;
        TEditedKey key;
        if (StartStop)
            SplitStartStop(line, key.Key, key.Stop);
        else
            key.Key = line;
        const std::string where = " (line " + std::to_string(i + 1) + ")";
        if (key.Key.size() > static_cast<std::size_t>(kMaxKeyLength) || key.Stop.size() > static_cast<std::size_t>(kMaxKeyLength))
            throw EKestopadError("Key too long" + where);
        if (keys.size() >= static_cast<std::size_t>(kMaxKeyCount)) throw EKestopadError("Too many keys" + where);
        keys.push_back(std::move(key));
    }
    return keys;
}

TFileBytes KeyTextListBytes(const TEditedKeys& Keys, bool StartStop) {
    std::u16string text;
    for (const TEditedKey& key : Keys) {
        if (IsEmptyKey(key)) continue;
        const std::u16string line = StartStop ? key.Key + u'|' + key.Stop : key.Key;
        if (line.find_first_of(u"\r\n") != std::u16string::npos || IsBlankLine(line))
            throw EWriteError("The key " + Quoted(key.Key) + " cannot be written in a text list: it would read back as another");
        if (HoldsHalfCharacter(line))
            throw EWriteError("The key " + Quoted(key.Key) + " cannot be written in a text list: it holds half a character");
        if (StartStop && key.Key.find(u'|') != std::u16string::npos)
            throw EWriteError("The start key " + Quoted(key.Key) + " cannot be written in a text list: it holds \"|\"");
        text += line + u'\n';
    }
    // A first key starting with U+FEFF would be read as the byte-order mark: a mark goes before it.
    const std::string utf8 = (text.starts_with(u'\uFEFF') ? "\xEF\xBB\xBF" : "") + ToUtf8(text);
    return TFileBytes(utf8.begin(), utf8.end());
}

void ReadIniKeyList(std::span<const std::uint8_t> Bytes, TKeywordList& List) { ReadIniList(Bytes, List); }
void ReadIniKeyList(std::span<const std::uint8_t> Bytes, TStartStopKeyList& List) { ReadIniList(Bytes, List); }
TFileBytes IniKeyListBytes(std::span<const std::uint8_t> OldFile, const TKeywordList& List) { return IniListBytes(OldFile, List); }
TFileBytes IniKeyListBytes(std::span<const std::uint8_t> OldFile, const TStartStopKeyList& List) {
    return IniListBytes(OldFile, List);
}

void ReadBinaryKeyList(std::span<const std::uint8_t> Bytes, TKeywordList& List) { ReadBinaryList(Bytes, List); }
void ReadBinaryKeyList(std::span<const std::uint8_t> Bytes, TStartStopKeyList& List) { ReadBinaryList(Bytes, List); }
TFileBytes BinaryKeyListBytes(const TKeywordList& List) { return BinaryListBytes(List); }
TFileBytes BinaryKeyListBytes(const TStartStopKeyList& List) { return BinaryListBytes(List); }

}  // namespace kesto
