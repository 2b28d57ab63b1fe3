// Pastes from a clipboard that may say it holds a column block: a block puts each of its lines
// into the next paragraph at the caret's column, padded with blanks where a line is shorter,
// anything else goes in as text; undo takes the paste back and redo puts it back.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "control/ClipboardFormats.h"
#include "support/PadFixture.h"
#include "textstore/StyleCodes.h"

namespace kesto::fuzz {
namespace {

// The model of a text: its paragraphs.
std::vector<std::u16string> Paragraphs(const std::u16string& Text) {
    std::vector<std::u16string> pars{{}};
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text.compare(i, 2, u"\r\n") == 0) {
            pars.emplace_back();
            ++i;
        } else {
            pars.back() += Text[i];
        }
    }
    return pars;
}

std::u16string Joined(const std::vector<std::u16string>& Pars) {
    std::u16string text;
    for (std::size_t i = 0; i < Pars.size(); ++i) text += (i > 0 ? u"\r\n" : u"") + Pars[i];
    return text;
}

// Each break of pasted text (CR LF, LF CR, CR or LF) ends a line.
std::vector<std::u16string> PastedLines(const std::u16string& Text) {
    std::vector<std::u16string> lines{{}};
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c != u'\r' && c != u'\n') {
            lines.back() += c;
            continue;
        }
        if (i + 1 < Text.size() && Text[i + 1] != c && (Text[i + 1] == u'\r' || Text[i + 1] == u'\n')) ++i;
        lines.emplace_back();
    }
    return lines;
}

// Columns: one per character, a tab to the next stop.
std::int32_t NextColumn(std::int32_t Column, char16_t c, std::int32_t TabStops) {
    return c == u'\t' && TabStops > 0 ? (Column / TabStops + 1) * TabStops : Column + 1;
}

std::int32_t ColumnsBefore(const std::u16string& Par, std::size_t Offset, std::int32_t TabStops) {
    std::int32_t column = 0;
    for (std::size_t i = 0; i < Offset; ++i) column = NextColumn(column, Par[i], TabStops);
    return column;
}

// A block's line goes before the first character that would end past the column.
std::size_t OffsetOfColumn(const std::u16string& Par, std::int32_t Column, std::int32_t TabStops) {
    std::size_t n = 0;
    for (std::int32_t at = 0; n < Par.size(); ++n) {
        const std::int32_t next = NextColumn(at, Par[n], TabStops);
        if (next > Column) break;
        at = next;
    }
    return n;
}

std::u16string PastedText(const std::u16string& Before, std::size_t Par, std::size_t Offset, const std::u16string& Pasted,
                          bool Block, std::int32_t TabStops) {
    std::vector<std::u16string> pars = Paragraphs(Before);
    // Text goes in up to a zero; a block takes each of its lines up to a zero.
    const auto upToZero = [](const std::u16string& t) { return t.substr(0, t.find(u'\0')); };
    std::vector<std::u16string> lines = PastedLines(Block ? Pasted : upToZero(Pasted));
    if (!Block) {
        const std::u16string& at = pars[Par];
        lines.front() = at.substr(0, Offset) + lines.front();
        lines.back() += at.substr(Offset);
        pars.erase(pars.begin() + static_cast<std::ptrdiff_t>(Par));
        pars.insert(pars.begin() + static_cast<std::ptrdiff_t>(Par), lines.begin(), lines.end());
        return Joined(pars);
    }
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    for (std::u16string& line : lines) line = upToZero(line);
    const std::int32_t column = ColumnsBefore(pars[Par], Offset, TabStops);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (Par + i >= pars.size()) pars.emplace_back();
        std::u16string& par = pars[Par + i];
        const std::size_t offset = OffsetOfColumn(par, column, TabStops);
        const auto blanks = static_cast<std::size_t>(column - ColumnsBefore(par, offset, TabStops));
        par.insert(offset, std::u16string(blanks, u' ') + lines[i]);
    }
    return Joined(pars);
}

bool HasCodes(const std::u16string& Text) { return std::any_of(Text.begin(), Text.end(), IsFormatCode); }

}  // namespace
}  // namespace kesto::fuzz

// Input: choices, the text, the clipboard's text, the data under the column-block format.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kesto;
    using namespace kesto::fuzz;
    const auto parts = SplitParts(Data, Size, 4);
    TChoices choices(parts[0]);
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umOnNeed);
    pad->SetStaticFormat(choices.Flag());
    pad->SetTabStops(static_cast<std::int32_t>(choices.Below(9)));
    TKestopadOptions options = pad->Options();
    for (const TKestopadOption option : {kpoBlockSelection, kpoNoOverwriteBlocks, kpoPersistentBlocks})
        if (choices.Flag()) options.Include(option);
    pad->SetOptions(options);
    test::LoadText(*pad, TextOf(parts[1]));
    const std::u16string before = pad->Text();
    const std::vector<std::u16string> pars = Paragraphs(before);
    const std::size_t par = choices.Below(static_cast<std::uint32_t>(pars.size()));
    const std::size_t offset = choices.Below(static_cast<std::uint32_t>(pars[par].size()) + 1);
    std::size_t caret = offset;
    for (std::size_t i = 0; i < par; ++i) caret += pars[i].size() + 2;
    pad->SetSelStart(static_cast<std::int32_t>(caret));

    TClipContents contents;
    contents.Text = TextOf(parts[2]);
    const bool marked = choices.Flag();
    if (marked) contents.Formats[kColumnBlockFormat].assign(parts[3].begin(), parts[3].end());
    Clipboard().SetContents(contents);
    const bool block = marked && options.Contains(kpoBlockSelection) && (parts[3].empty() || parts[3][0] == kColumnBlockMark);
    pad->PasteFromClipboard();
    RequireConsistent(*pad, "after pasting");
    const std::u16string after = pad->Text();
    // Format codes in play are balanced and cleaned up by every edit, which this model leaves out.
    if (!pad->StaticFormat() || (!HasCodes(before) && !HasCodes(*contents.Text))) {
        const std::u16string expected = PastedText(before, par, offset, *contents.Text, block, pad->TabStops());
        Require(after == expected, block ? "block-lands-at-the-caret-column" : "text-lands-at-the-caret", [&] {
            return "pasting " + Shown(*contents.Text) + " at " + std::to_string(par) + ":" + std::to_string(offset) + " of " +
                   Shown(before) + " gave " + Shown(after) + ", not " + Shown(expected);
        });
    }
    pad->Undo();
    RequireConsistent(*pad, "after undoing the paste");
    Require(pad->Text() == before, "undo-takes-back-the-paste", [&] { return "undo gave " + Shown(pad->Text()) + ", not " + Shown(before); });
    pad->Redo();
    RequireConsistent(*pad, "after redoing the paste");
    Require(pad->Text() == after, "redo-puts-the-paste-back", [&] { return "redo gave " + Shown(pad->Text()) + ", not " + Shown(after); });
    return 0;
}
