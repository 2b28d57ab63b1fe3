/*
 * Moves the selection to the clipboard and back as a TClipContents, the form drag and drop uses
 * too. SelectionContents packs the text and adds a mark for a column block; InsertContents looks
 * for that mark to choose between inserting a block and replacing the selection. Cutting copies
 * first, because its deletion empties the selection.
 */
#include "control/ClipboardFormats.h"
#include "control/Kestopad.h"
#include "platform/Clipboard.h"
#include "textstore/StyleCodes.h"

namespace kesto {

namespace {

// Paragraph ends as LF, the break the programs of this system read plain text with.
std::u16string WithLineFeeds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a CR only directly before an LF: "a\r\n\r\nb" becomes "a\n\nb", while a lone CR
        // stays.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        out += text[i];
    }
    return out;
}

}  // namespace

TClipContents TKestopad::SelectionContents() {
    TClipContents contents;
    std::u16string text = WithLineFeeds(SelText());
    // Plain means plain for a column block too: its lines would otherwise carry the codes.
    if (fOptions.Contains(kpoPlainClipboard)) text = StripFormatCodes(text);
    contents.Text = std::move(text);
    if (fBlockSelection) contents.Formats[kColumnBlockFormat] = {kColumnBlockMark};
    return contents;
}

bool TKestopad::InsertsAsBlock(const TClipContents& Contents) const {
    const auto block = Contents.Formats.find(kColumnBlockFormat);
    // Block data that is present but empty still counts as a block; testing for that first keeps
    // front() off an empty container.
    return fOptions.Contains(kpoBlockSelection) && block != Contents.Formats.end() &&
           (block->second.empty() || block->second.front() == kColumnBlockMark);
}

void TKestopad::InsertContents(const TClipContents& Contents) {
    if (!Contents.Text) return;
    // This copy of the flag can still be read if the insertion ends the control's life; members
    // are touched afterwards only while it holds true.
    const auto alive = fAlive;
    fUndo.Break = true;
    if (InsertsAsBlock(Contents))
        InsertBlock(*Contents.Text);
    else
        SetSelText(*Contents.Text);
    if (*alive) fUndo.Break = true;
}

void TKestopad::CopyToClipboard() {
    if (fSelLen == 0) return;
    Clipboard().SetContents(SelectionContents());
}

void TKestopad::CutToClipboard() {
    if (fSelLen == 0) return;
    CopyToClipboard();
    SetSelText(u"");
}

void TKestopad::PasteFromClipboard() {
    const auto alive = fAlive;
    // Taken before the insertion changes the selection, and given back only if the control is
    // still there.
    std::unique_ptr<TKeptBlock> kept = SavePersistentBlock();
    IClipboard& clipboard = Clipboard();
    TClipContents contents;
    contents.Text = clipboard.Text();
    if (fOptions.Contains(kpoBlockSelection) && clipboard.HasFormat(kColumnBlockFormat))
        contents.Formats[kColumnBlockFormat] = clipboard.FormatData(kColumnBlockFormat);
    InsertContents(contents);
    if (*alive) RestorePersistentBlock(std::move(kept));
}

}  // namespace kesto
