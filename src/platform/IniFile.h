#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kesto {

// An ini file held in memory: "[Section]" headers and "Key=Value" lines. Sections and keys are
// found without regard to case; a value is everything after the first "=", kept as it stands.
// Comments, blank lines, lines it does not understand and the order of everything survive a
// rewrite, so a file nobody changed comes back byte for byte. Reading and writing files is the
// caller's business (with a replacing file, so the old one is never lost).
class TIniFile {
public:
    TIniFile();
    // Takes a file's bytes: UTF-8 with or without a byte-order mark, else the byte form;
    // lines end with LF or CR LF.
    static TIniFile FromBytes(std::span<const std::uint8_t> Bytes);
    // The file as UTF-8, with the line break and byte-order mark of the bytes it was read from
    // (LF and no mark for a new file).
    std::vector<std::uint8_t> ToBytes() const;

    bool SectionExists(std::u16string_view Section) const;
    bool ValueExists(std::u16string_view Section, std::u16string_view Key) const;
    std::optional<std::u16string> Value(std::u16string_view Section, std::u16string_view Key) const;

    std::u16string ReadString(std::u16string_view Section, std::u16string_view Key, std::u16string_view Default) const;
    // A decimal integer, blanks around it allowed; anything else, or a number outside 32 bits,
    // reads as Default.
    std::int32_t ReadInteger(std::u16string_view Section, std::u16string_view Key, std::int32_t Default) const;
    // Any integer other than 0 reads as true; text that is not an integer reads as Default.
    bool ReadBool(std::u16string_view Section, std::u16string_view Key, bool Default) const;

    // Replaces the value of the key's first line, or adds the key at the end of its section
    // (the section at the end of the file when it is new). A section, key or value holding a
    // line break, a key holding "=" or starting with "[", or a section holding "]" would change
    // what the file says on reading, so it raises EConvertError and nothing is written.
    void WriteString(std::u16string_view Section, std::u16string_view Key, std::u16string_view Value);
    void WriteInteger(std::u16string_view Section, std::u16string_view Key, std::int32_t Value);
    void WriteBool(std::u16string_view Section, std::u16string_view Key, bool Value);

    // The lines of a section as they stand (blank ones left out), for sections that hold a
    // list rather than keys: each with its line number in the file, counted from 1. None when
    // the section is missing.
    struct TNumberedLine {
        int Number;
        std::u16string Text;
    };
    std::vector<TNumberedLine> SectionLines(std::u16string_view Section) const;
    // Makes Lines the lines of the section (the first of that name; a new one goes at the end),
    // keeping the blank lines that part it from the next. A line holding a break, or one that
    // would read as a section header, raises EConvertError and nothing is written.
    void ReplaceSectionLines(std::u16string_view Section, const std::vector<std::u16string>& Lines);

private:
    enum class TBreak { None, Lf, CrLf };
    struct TLine {
        std::u16string Text;  // without its break
        TBreak Break = TBreak::None;
    };
    struct TSection {
        bool HasHeader = true;  // false only for the lines before the first header
        TLine Header;
        std::vector<TLine> Lines;
        std::unordered_map<std::u16string, std::size_t> KeyLines;  // folded key -> its first line
    };

    const TSection* FindSection(std::u16string_view Section) const;
    const TLine* FindLine(std::u16string_view Section, std::u16string_view Key) const;
    TSection& AddSection(std::u16string_view Name, bool HasHeader);
    // The section of that name, added at the end when there is none.
    TSection& SectionToWrite(std::u16string_view Name);
    static void IndexLine(TSection& Section, std::size_t Index);
    TLine NewLine(std::u16string Text) const;

    std::vector<TSection> fSections;
    std::unordered_map<std::u16string, std::size_t> fSectionIndex;  // folded name -> first section
    bool fCrLf = false;
    bool fByteOrderMark = false;
};

}  // namespace kesto
