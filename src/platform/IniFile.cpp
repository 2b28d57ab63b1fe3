/*
 * Splits ini text into sections of raw lines, finds keys through case-folded indexes and joins the
 * lines into bytes again. FromBytes files each line under the latest header, and ToBytes writes
 * them out in the same order. A key is read through FindSection, FindLine and Value, and the typed
 * readers convert what Value returns. Writes check their input, get the section from
 * SectionToWrite, then change its lines and rebuild its key index if lines have moved. The indexes
 * hold positions rather than pointers, so they survive a vector's reallocation.
 */
#include "platform/IniFile.h"

#include "platform/Encoding.h"
#include "platform/Exceptions.h"
#include "platform/UpperCase.h"
#include "platform/Utf16.h"

namespace kesto {

namespace {

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Both indexes store and look up names in this form, so every name must pass through here before
// it meets them.
std::u16string Fold(std::u16string_view s) {
    std::u16string folded(s);
    LocaleUpperCase(folded.data(), folded.size());
    return folded;
}

// The name of a "[Name]" line, or nothing.
std::optional<std::u16string_view> HeaderName(std::u16string_view line) {
    const std::u16string_view t = Trim(line);
    if (t.empty() || t.front() != u'[') return std::nullopt;
    // Text after the first "]" is ignored: "[Main] x" has close = 5 and gives "Main". Without a
    // "]" the line is an ordinary one.
    const std::size_t close = t.find(u']');
    if (close == std::u16string_view::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// The key of a "Key=Value" line, or nothing for comments and other lines.
std::optional<std::u16string_view> KeyOf(std::u16string_view line) {
    const std::size_t eq = line.find(u'=');
    if (eq == std::u16string_view::npos) return std::nullopt;
    const std::u16string_view key = Trim(line.substr(0, eq));
    if (key.empty() || key.front() == u';' || key.front() == u'#') return std::nullopt;
    return key;
}

bool HasBreak(std::u16string_view s) { return s.find_first_of(u"\r\n") != std::u16string_view::npos; }

std::optional<std::int32_t> ParseInteger(std::u16string_view text) {
    std::u16string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == u'-' || t.front() == u'+')) {
        negative = t.front() == u'-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char16_t c : t) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked at each digit, so value is at most 2^31 before the next multiplication and
        // cannot overflow 64 bits, however long the text. 2^31 itself must pass here for
        // "-2147483648"; the range check below refuses it without the minus sign.
        if (value > std::int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::u16string IntegerText(std::int32_t value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace

// The headerless section exists from the start, so front() and back() have something to return
// even in a new file.
TIniFile::TIniFile() { AddSection(u"", false); }

TIniFile TIniFile::FromBytes(std::span<const std::uint8_t> Bytes) {
    TIniFile ini;
    if (Bytes.size() >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF) {
        ini.fByteOrderMark = true;
        Bytes = Bytes.subspan(3);
    }
    const std::u16string text =
        ScanUtf8(Bytes).Valid ? ToUtf16({reinterpret_cast<const char*>(Bytes.data()), Bytes.size()})
                              : TEncoding(enANSI).Decode(Bytes);
    const std::size_t firstLf = text.find(u'\n');
    // The first line break sets the style for lines added later; lines read keep their own. In
    // "a\r\nb" the LF is at 2 and the CR at 1.
    ini.fCrLf = firstLf != std::u16string::npos && firstLf > 0 && text[firstLf - 1] == u'\r';

    TSection* section = &ini.fSections.front();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(u'\n', pos);
        TLine line;
        line.Break = TBreak::Lf;
        if (end == std::u16string::npos) {
            end = text.size();
            line.Break = TBreak::None;
        } else if (end > pos && text[end - 1] == u'\r') {
            line.Break = TBreak::CrLf;
        }
        const std::size_t stop = line.Break == TBreak::CrLf ? end - 1 : end;
        line.Text.assign(text, pos, stop - pos);
        // Steps over the LF. After an unterminated last line pos lies past the size and the loop
        // ends; text ending in LF gives no extra empty line.
        pos = end + 1;
        if (const auto name = HeaderName(line.Text)) {
            // Adding a section may reallocate fSections, so the pointer is taken anew. name is a
            // view into line.Text, so the line may be moved only after this call.
            section = &ini.AddSection(*name, true);
            section->Header = std::move(line);
        } else {
            section->Lines.push_back(std::move(line));
            IndexLine(*section, section->Lines.size() - 1);
        }
    }
    return ini;
}

std::vector<std::uint8_t> TIniFile::ToBytes() const {
    std::vector<const TLine*> lines;
    for (const TSection& section : fSections) {
        if (section.HasHeader) lines.push_back(&section.Header);
        for (const TLine& line : section.Lines) lines.push_back(&line);
    }
    std::u16string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i]->Text;
        TBreak brk = lines[i]->Break;
        // A line that was the file's last, unterminated, gets a break once lines follow it.
        if (brk == TBreak::None && i + 1 < lines.size()) brk = fCrLf ? TBreak::CrLf : TBreak::Lf;
        if (brk == TBreak::CrLf) text += u"\r\n";
        if (brk == TBreak::Lf) text += u'\n';
    }
    std::vector<std::uint8_t> bytes;
    if (fByteOrderMark) bytes = {0xEF, 0xBB, 0xBF};
    const std::string utf8 = ToUtf8(text);
    bytes.insert(bytes.end(), utf8.begin(), utf8.end());
    return bytes;
}

const TIniFile::TSection* TIniFile::FindSection(std::u16string_view Section) const {
    const auto hit = fSectionIndex.find(Fold(Section));
    return hit == fSectionIndex.end() ? nullptr : &fSections[hit->second];
}

const TIniFile::TLine* TIniFile::FindLine(std::u16string_view Section, std::u16string_view Key) const {
    const TSection* section = FindSection(Section);
    if (section == nullptr) return nullptr;
    const auto hit = section->KeyLines.find(Fold(Trim(Key)));
    return hit == section->KeyLines.end() ? nullptr : &section->Lines[hit->second];
}

bool TIniFile::SectionExists(std::u16string_view Section) const { return FindSection(Section) != nullptr; }

bool TIniFile::ValueExists(std::u16string_view Section, std::u16string_view Key) const {
    return FindLine(Section, Key) != nullptr;
}

std::optional<std::u16string> TIniFile::Value(std::u16string_view Section, std::u16string_view Key) const {
    const TLine* line = FindLine(Section, Key);
    if (line == nullptr) return std::nullopt;
    // Only lines with a "=" are indexed, so find succeeds. Blanks are kept: "a = b=c" gives "
    // b=c".
    return line->Text.substr(line->Text.find(u'=') + 1);
}

std::u16string TIniFile::ReadString(std::u16string_view Section, std::u16string_view Key,
                                    std::u16string_view Default) const {
    return Value(Section, Key).value_or(std::u16string(Default));
}

std::int32_t TIniFile::ReadInteger(std::u16string_view Section, std::u16string_view Key, std::int32_t Default) const {
    const auto value = Value(Section, Key);
    if (!value) return Default;
    return ParseInteger(*value).value_or(Default);
}

bool TIniFile::ReadBool(std::u16string_view Section, std::u16string_view Key, bool Default) const {
    // Default goes through as 1 or 0, so a missing key and text that is not an integer both come
    // back as Default.
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::u16string_view Section, std::u16string_view Key, std::u16string_view Value) {
    const std::u16string_view key = Trim(Key);
    const std::u16string_view name = Trim(Section);
    // These checks must stay ahead of SectionToWrite, which may already add a section. key.empty()
    // is tested before the key.front() calls, which need a character.
    if (HasBreak(Section) || HasBreak(Key) || HasBreak(Value) || key.empty() ||
        key.find(u'=') != std::u16string_view::npos || key.front() == u'[' || key.front() == u';' ||
        key.front() == u'#' || name.find(u']') != std::u16string_view::npos)
        throw EConvertError("Settings entry cannot be written: [" + ToUtf8(Section) + "] " + ToUtf8(Key));

    TSection* section = &SectionToWrite(name);
    if (const auto hit = section->KeyLines.find(Fold(key)); hit != section->KeyLines.end()) {
        std::u16string& text = section->Lines[hit->second].Text;
        // The line keeps its own spelling up to the "=": writing 5 over "Size = 3" gives "Size
        // =5". No line moves, so the index still holds.
        text.replace(text.find(u'=') + 1, std::u16string::npos, Value);
        return;
    }
    // A new key follows the section's last line that is not blank, so the blank lines that part
    // it from the next section stay after it.
    std::size_t at = section->Lines.size();
    while (at > 0 && Trim(section->Lines[at - 1].Text).empty()) --at;
    // With the lines "a=1", "b=2" and "" at is 2, so the new key becomes the third line and the
    // blank one the fourth. In a section of blank lines only, at is 0.
    section->Lines.insert(section->Lines.begin() + static_cast<std::ptrdiff_t>(at),
                          NewLine(std::u16string(key) + u"=" + std::u16string(Value)));
    // The insertion shifts the lines after it, so their stored positions are stale. Indexing
    // upwards again keeps the first of any repeated keys.
    section->KeyLines.clear();
    for (std::size_t i = 0; i < section->Lines.size(); ++i) IndexLine(*section, i);
}

void TIniFile::WriteInteger(std::u16string_view Section, std::u16string_view Key, std::int32_t Value) {
    WriteString(Section, Key, IntegerText(Value));
}

void TIniFile::WriteBool(std::u16string_view Section, std::u16string_view Key, bool Value) {
    WriteString(Section, Key, Value ? u"1" : u"0");
}

std::vector<TIniFile::TNumberedLine> TIniFile::SectionLines(std::u16string_view Section) const {
    const TSection* wanted = FindSection(Section);
    std::vector<TNumberedLine> lines;
    if (wanted == nullptr) return lines;
    int number = 0;
    for (const TSection& section : fSections) {
        // Headers, blank lines and earlier sections all count: in "x=1", "[A]", "", "p" the line
        // "p" is number 4.
        if (section.HasHeader) ++number;
        for (const TLine& line : section.Lines) {
            ++number;
            // Compared by address, because a later section may bear the same name.
            if (&section == wanted && !Trim(line.Text).empty()) lines.push_back({number, line.Text});
        }
        if (&section == wanted) break;
    }
    return lines;
}

void TIniFile::ReplaceSectionLines(std::u16string_view Section, const std::vector<std::u16string>& Lines) {
    const std::u16string_view name = Trim(Section);
    const auto refuse = [&](const std::u16string& Line, const char* Why) {
        throw EConvertError("Cannot write \"" + ToUtf8(Line) + "\" in section [" + ToUtf8(name) + "]: " + Why);
    };
    if (HasBreak(Section) || name.find(u']') != std::u16string_view::npos) refuse(std::u16string(Section), "not a section name");
    for (const std::u16string& line : Lines) {
        if (HasBreak(line)) refuse(line, "it holds a line break");
        if (HeaderName(line)) refuse(line, "it would read as a section header");
    }

    TSection& section = SectionToWrite(name);
    // Becomes the position of the first trailing blank line; from there on the old lines are
    // carried over behind the new ones.
    std::size_t blanks = section.Lines.size();
    while (blanks > 0 && Trim(section.Lines[blanks - 1].Text).empty()) --blanks;
    std::vector<TLine> lines;
    for (const std::u16string& line : Lines) lines.push_back(NewLine(line));
    // Has to run before section.Lines is replaced, since it moves the blank lines out of it.
    lines.insert(lines.end(), std::make_move_iterator(section.Lines.begin() + static_cast<std::ptrdiff_t>(blanks)),
                 std::make_move_iterator(section.Lines.end()));
    section.Lines = std::move(lines);
    section.KeyLines.clear();
    for (std::size_t i = 0; i < section.Lines.size(); ++i) IndexLine(section, i);
}

TIniFile::TSection& TIniFile::SectionToWrite(std::u16string_view Name) {
    if (const auto hit = fSectionIndex.find(Fold(Name)); hit != fSectionIndex.end()) return fSections[hit->second];
    // A new section goes at the end, a blank line apart from what stands before it.
    TSection& last = fSections.back();
    // A section without lines ends with its header. In a new file that header's text is empty, so
    // no blank line is put above the first section.
    const TLine& lastLine = last.Lines.empty() ? last.Header : last.Lines.back();
    // Comes before AddSection, which may reallocate fSections and leave last dangling. A blank
    // line has no key and needs no indexing.
    if (!Trim(lastLine.Text).empty()) last.Lines.push_back(NewLine({}));
    TSection& section = AddSection(Name, true);
    section.Header = NewLine(u"[" + std::u16string(Name) + u"]");
    return section;
}

TIniFile::TSection& TIniFile::AddSection(std::u16string_view Name, bool HasHeader) {
    TSection& section = fSections.emplace_back();
    section.HasHeader = HasHeader;
    // try_emplace keeps the first section of a name: a second "[A]" is stored and written back,
    // but lookups find the first. The headerless section gets no entry, so no name reaches it.
    if (HasHeader) fSectionIndex.try_emplace(Fold(Name), fSections.size() - 1);
    return section;
}

TIniFile::TLine TIniFile::NewLine(std::u16string Text) const {
    return {std::move(Text), fCrLf ? TBreak::CrLf : TBreak::Lf};
}

void TIniFile::IndexLine(TSection& Section, std::size_t Index) {
    if (const auto key = KeyOf(Section.Lines[Index].Text)) Section.KeyLines.try_emplace(Fold(*key), Index);
}

}  // namespace kesto
