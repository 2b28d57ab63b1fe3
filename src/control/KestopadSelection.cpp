// The selection, the text as a whole, column blocks and the consistency check.
#include <algorithm>

#include "control/Kestopad.h"
#include "control/TabStops.h"
#include "platform/Numbers.h"
#include "platform/Utf16.h"
#include "textstore/StyleCodes.h"

namespace kesto {

// The bare form for use inside edits: it neither clamps, nor breaks the undo run, nor updates the
// caret on screen. The length is taken from the positions the navigators report, and the caret
// goes to the start.
void TKestopad::SelectRange(std::int32_t Start, std::int32_t Stop) {
    fBlockSelection = false;
    fSelStart->SetPos(Start);
    fSelStop->SetPos(Stop);
    fSelLen = fSelStop->Pos() - fSelStart->Pos();
    fcp = fSelStart;
}

// Collapses the selection to one clamped position and drops the blanks beyond the line's end. Code
// that wants a column block or extra columns must therefore set them after this call.
void TKestopad::SetSelStart(std::int32_t v) {
    fBlockSelection = false;
    fSelLen = 0;
    fExtraCols.clear();
    fXCaretRunningPos = INT32_MIN;
    v = Clamp(v, 0, CharCount());
    fSelStart->SetPos(v);
    fSelStop->SetPos(v);
    fcp = fSelStart;
    fUndo.Break = true;
    UpdateCaret();
}

// The length is signed: fSelStart stays at the lower position, and the sign tells which end holds
// the caret, fSelStop when negative and fSelStart when positive. Even a call that changes no
// length ends a column block.
void TKestopad::SetSelLength(std::int32_t v) {
    fBlockSelection = false;
    if (v == fSelLen) return;
    fUndo.Break = true;
    // The caret's end stays where it is; the other end moves.
    const std::int32_t anchor = fSelLen < 0 ? fSelStop->Pos() : fSelStart->Pos();
    // Added in 64 bits, so a huge length cannot overflow before it is clamped. With the anchor at
    // 3 and v at -5, the sum -2 becomes 0 and v becomes -3, which selects 0 to 3 with the caret at
    // 3.
    v = Clamp(std::int64_t{anchor} + v, 0, CharCount()) - anchor;
    if (v <= 0) {
        fSelStop->SetPos(anchor);
        fSelStart->SetPos(anchor + v);
        fcp = fSelStop;
    } else {
        fSelStart->SetPos(anchor);
        fSelStop->SetPos(anchor + v);
        fcp = fSelStart;
    }
    fSelLen = v;
    if (!fNoPaint) InvalidateAll();
}

std::u16string TKestopad::SelText() {
    if (fSelLen == 0) return {};
    if (!fBlockSelection) return GetTextPart(fSelStart->Pos(), fSelStop->Pos());
    // The block may have been drawn in either direction. Columns 2 to 4 take "cd" from "abcdef"
    // but just "c" from "abc": short rows are not padded, and the last row gets a break like the
    // others.
    const std::int32_t left = std::min(fBlockStartCol, fBlockStopCol);
    const std::int32_t right = std::max(fBlockStartCol, fBlockStopCol);
    std::u16string block;
    for (std::int32_t p = fSelStart->ParNumber(); p <= fSelStop->ParNumber(); ++p) {
        const std::int32_t a = ColumnToOffset(p, left);
        const std::int32_t b = ColumnToOffset(p, right);
        block.append(fParagraphs->ParPtr(p)->ParText + a, static_cast<std::size_t>(b - a));
        block += u"\r\n";
    }
    return block;
}

void TKestopad::SetSelText(const std::u16string& v) {
    const bool nonEmptyBlock = fBlockSelection && fSelLen != 0;
    // The caret may stand beyond the line's end, and these blanks fill the gap so that the text
    // lands at its column. A block with content is replaced instead, without them.
    if (fOptions.Contains(kpoPutExtraSpaces) && !fExtraCols.empty() && !nonEmptyBlock) {
        SetSelTextBuf((fExtraCols + v).c_str());
        return;
    }
    SetSelTextBuf(v.c_str());
}

void TKestopad::SetSelPar(std::int32_t v) {
    SetSelStart(fParagraphs->ParPtr(Clamp(v, 0, ParagraphCount() - 1))->StartOffset);
}

void TKestopad::SetSelLine(std::int32_t v) {
    // Placing the line may lay out paragraphs, during which the control can be destroyed. This
    // copy of the flag can still be read afterwards, before any member is touched.
    const auto alive = fAlive;
    PlaceOnTrueLine(*ftmpnav1, v);
    if (*alive) SetSelStart(ftmpnav1->Pos());
}

// Without wrapping and with left alignment a line is a paragraph, so no layout is needed.
// Otherwise, if the control is destroyed during layout, Nav is left unplaced and the caller must
// test its own alive flag.
void TKestopad::PlaceOnTrueLine(TKestoNavigator& Nav, std::int32_t i) {
    TParagraphsList& list = *fParagraphs;
    if (!fWordWrap && fAlignment == taLeftJustify) {
        Nav.SetParNumber(Clamp(i, 0, list.Count() - 1));
        return;
    }
    const auto alive = fAlive;
    std::int32_t par = 0, line = 0;
    LocateTrueLine(i, par, line);
    // The lines of paragraphs not laid out yet are not known: lay out up to there first.
    while (HasWindow() && par >= list.fUpdateStartPar && list.fUpdateStartPar < list.Count()) {
        const std::int32_t pending = list.fUpdateStartPar;
        FormatPars(pending, par, false, false);
        if (!*alive) return;
        // Layout changes the line counts, so the same line number may now fall in another
        // paragraph.
        LocateTrueLine(i, par, line);
        // A pass that did not advance the start of the pending paragraphs would be repeated
        // without end.
        if (list.fUpdateStartPar == pending) break;
    }
    Nav.SetParNumber(par);
    Nav.SetParLine(line);
}

// Moves ftmpnav2 when nothing is folded, so a caller must not keep a position there across the
// call.
void TKestopad::LocateTrueLine(std::int32_t i, std::int32_t& Par, std::int32_t& Line) {
    TParagraphsList& list = *fParagraphs;
    i = Clamp(i, 0, list.fTrueLineCount - 1);
    if (list.fTrueLineCount == list.fVisibleLineCount) {
        // Nothing folded: visible numbering is true numbering.
        ftmpnav2->SetTrueLineNumber(i);
        Par = ftmpnav2->ParNumber();
        Line = ftmpnav2->ParLine();
        return;
    }
    std::int32_t first = 0;
    Par = list.ParOfTrueLine(i, first);
    // If the paragraph's first line is 12 and i is 14, the line within it is 2. The minimum keeps
    // the result on a line the paragraph has.
    Line = std::min(i - first, ParGetLineCount(list.ParPtr(Par)) - 1);
}

// The reverse of LocateTrueLine. With folded paragraphs the navigator's own number does not count
// hidden lines, so the paragraph's true first line is added to the line within it: 12 and 2 give
// 14.
std::int32_t TKestopad::TrueLineOf(TKestoNavigator& Nav) {
    TParagraphsList& list = *fParagraphs;
    if (list.fTrueLineCount == list.fVisibleLineCount || (!fWordWrap && fAlignment == taLeftJustify)) return Nav.TrueLineNumber();
    return list.TrueStartLine(Nav.ParNumber()) + Nav.ParLine();
}

// An index outside the text is an error here, while GetLineText answers it with an empty string.
std::u16string TKestopad::GetParText(std::int32_t i) {
    if (i < 0 || i >= ParagraphCount()) RaiseListIndexError();
    const ParInfo* par = fParagraphs->ParPtr(i);
    return {par->ParText, static_cast<std::size_t>(ParGetLength(par))};
}

std::u16string TKestopad::GetLineText(std::int32_t i) {
    if (i < 0 || i >= LineCount()) return {};
    const auto alive = fAlive;
    PlaceOnTrueLine(*ftmpnav1, i);
    if (!*alive) return {};
    return ftmpnav1->Line();
}

// Replaces one paragraph's text without its break, adding paragraphs if the index lies past the
// end. The caret and selection are noted first, because the edit itself works through the
// selection.
void TKestopad::SetParText(std::int32_t i, const std::u16string& s) {
    if (i < 0) RaiseListIndexError();
    const auto alive = fAlive;
    const std::int32_t caretPar = SelPar();
    // An offset inside the text about to be replaced may mean nothing afterwards, so the caret
    // falls back to the paragraph's start and the selection length is not restored at the end.
    if (i == caretPar) SetSelStart(fParagraphs->ParPtr(i)->StartOffset);
    std::int32_t keep = SelStart();
    const std::int32_t keepLength = SelLength();
    const std::int32_t charsBefore = CharCount();
    const bool done = EditLocked([&] {
        if (i >= ParagraphCount()) {
            // All the missing paragraphs in one edit.
            std::u16string breaks;
            // With 3 paragraphs and i at 5 the loop runs for 3, 4 and 5; three breaks make six
            // paragraphs, and index 5 exists.
            for (std::int32_t p = ParagraphCount(); p <= i; ++p) breaks += u"\r\n";
            SelectRange(CharCount(), CharCount());
            SetSelTextBuf(breaks.c_str());
            if (!*alive) return;
        }
        // Looked up after the breaks went in, since the paragraph may not have existed before.
        const ParInfo* par = fParagraphs->ParPtr(i);
        SelectRange(par->StartOffset, par->StartOffset + ParGetLength(par));
        SetSelTextBuf(s.c_str());
    });
    // The shift comes from the change in the whole text's size, which also counts any added
    // breaks. If an earlier paragraph grows from 2 to 5 characters, a caret at 20 goes to 23.
    if (!done) return;
    // The caret stays on the character it was on.
    if (i < caretPar) keep += CharCount() - charsBefore;
    SetSelStart(keep);
    if (i != caretPar) SetSelLength(keepLength);
}

// The column may lie beyond the line's end. With kpoKeepColumnPos and no wrapping, column 10 on a
// line that reaches 6 leaves the caret at 6 and puts 4 blanks in fExtraCols, which SetSelText can
// later write out.
void TKestopad::SetSelCol(std::int32_t v) {
    fBlockSelection = false;
    fSelLen = 0;
    fExtraCols.clear();
    v = Clamp(v, 0, kMaxExtraColumns);
    fSelStart->SetCol(v);
    fSelStop->Assign(*fSelStart);
    fcp = fSelStart;
    if (fOptions.Contains(kpoKeepColumnPos) && !fWordWrap) {
        const std::int32_t reached = fSelStart->Col();
        if (reached < v) fExtraCols.assign(static_cast<std::size_t>(v - reached), u' ');
    }
    UpdateCaret();
}

TFontStyles TKestopad::SelStyle() {
    // The style is read from the caret's paragraph, so that one is formatted first if it has not
    // been yet.
    if (HasWindow() && !fcp->Par()->ParState.Contains(kppFormatted)) {
        const std::int32_t p = fcp->ParNumber();
        FormatPars(p, p, false, true);
    }
    return AttrToExtFontStyles(fcp->Style(), fcp->DynAttr().DynStyle);
}

TRect TKestopad::ColumnBlockXY() {
    if (!fBlockSelection) return {};
    return {std::min(fBlockStartCol, fBlockStopCol), fSelStart->TrueLineNumber(), std::max(fBlockStartCol, fBlockStopCol),
            fSelStop->TrueLineNumber()};
}

std::int32_t TKestopad::GetSelTextBuf(char16_t* Buffer, std::int32_t BufSize) {
    if (Buffer == nullptr || BufSize <= 0) return 0;
    // One unit of the buffer is held back from the copy: a size of 5 with ten characters selected
    // asks for 4. The absolute value is needed because the length is negative when the caret is at
    // the end.
    return fSelStart->GetTextBuf(Buffer, std::min(std::abs(fSelLen), BufSize - 1));
}

std::int32_t TKestopad::GetTextBuf(char16_t* Buffer, std::int32_t BufSize) {
    if (Buffer == nullptr || BufSize <= 0) return 0;
    ftmpnav1->SetPos(0);
    return ftmpnav1->GetTextBuf(Buffer, std::min(CharCount(), BufSize - 1));
}

// Replaces the whole text through the selection and puts the caret at the start. Each step that
// can run handlers is followed by a test that the control still exists; under a lock the scroll
// position is left alone.
void TKestopad::SetTextBuf(const char16_t* t) {
    const auto alive = fAlive;
    SelectAll();
    SetSelTextBuf(t);
    if (!*alive) return;
    SetSelStart(0);
    if (!*alive || fLockedCount > 0) return;
    fTopOrigin = 0;
    fDisplayLeft = 0;
    fDisplayTop->SetPos(0);
    InvalidateAll();
}

// Bounds outside the text are trimmed and a reversed range gives an empty string. Uses ftmpnav2,
// so a position held in ftmpnav1 survives.
std::u16string TKestopad::GetTextPart(std::int32_t Start, std::int32_t Stop) {
    Start = std::max(Start, 0);
    Stop = std::min(Stop, CharCount());
    if (Start >= Stop) return {};
    std::u16string text(static_cast<std::size_t>(Stop - Start), u'\0');
    ftmpnav2->SetPos(Start);
    ftmpnav2->GetTextBuf(text.data(), Stop - Start);
    return text;
}

// Unlike GetTextPart, tells an empty range from a reversed one: the first gives an empty string,
// the second null. The caller owns the buffer.
std::unique_ptr<char16_t[]> TKestopad::GetTextPartBuf(std::int32_t Start, std::int32_t Stop) {
    Start = std::max(Start, 0);
    Stop = std::min(Stop, CharCount());
    if (Stop < Start) return nullptr;
    // make_unique zeroes the array, so the extra unit ends the string.
    auto buffer = std::make_unique<char16_t[]>(static_cast<std::size_t>(Stop - Start) + 1);
    ftmpnav2->SetPos(Start);
    ftmpnav2->GetTextBuf(buffer.get(), Stop - Start);
    return buffer;
}

void TKestopad::SelectAll() {
    // Starting at the end with a negative length leaves the caret at the end of the text.
    SetSelStart(CharCount());
    SetSelLength(-CharCount());
}

// Moves the caret on a navigator of its own and leaves both ends of the selection where they are.
// The next call that sets the selection points fcp back to one of those ends.
void TKestopad::MoveCp(std::int32_t Position) {
    fIndependantCpNav->SetPos(Clamp(Position, 0, CharCount()));
    fcp = fIndependantCpNav;
    UpdateCaret();
}

// ---- Columns: one per character, tabs to the next stop, format codes none.

std::int32_t TKestopad::ColumnToOffset(std::int32_t Par, std::int32_t Col) {
    // The result is the furthest offset whose column does not pass Col, or the paragraph's length
    // if the text ends sooner. With a tab stop at column 8, column 5 in "a", tab, "b" falls inside
    // the tab and gives offset 1.
    const ParInfo* par = fParagraphs->ParPtr(Par);
    const std::int32_t length = ParGetLength(par);
    const bool codes = StaticFormat();
    std::int64_t column = 0;
    std::int32_t n = 0;
    for (; n < length; ++n) {
        const char16_t c = par->ParText[n];
        std::int64_t next = c == u'\t' ? NextTabColumn(column, fTabStops) : column + 1;
        // A code takes no column, so codes standing right at Col are stepped over and the offset
        // lies after them.
        if (codes && IsFormatCode(c)) next = column;
        if (next > Col) break;
        column = next;
    }
    return n;
}

// The counterpart of ColumnToOffset, and it must measure tabs and codes the same way, since
// MissingColumns subtracts one result from the other's column.
std::int32_t TKestopad::ColumnsBefore(std::int32_t Par, std::int32_t N) {
    const ParInfo* par = fParagraphs->ParPtr(Par);
    N = Clamp(N, 0, ParGetLength(par));
    const bool codes = StaticFormat();
    std::int64_t column = 0;
    for (std::int32_t i = 0; i < N; ++i) {
        const char16_t c = par->ParText[i];
        if (codes && IsFormatCode(c)) continue;
        column = c == u'\t' ? NextTabColumn(column, fTabStops) : column + 1;
    }
    return static_cast<std::int32_t>(std::min<std::int64_t>(column, INT32_MAX));
}

// The blanks needed to reach Col from the offset ColumnToOffset gives. In the tab example above,
// offset 1 is at column 1, so column 5 lacks 4.
std::int32_t TKestopad::MissingColumns(std::int32_t Par, std::int32_t Col) {
    return std::max(0, Col - ColumnsBefore(Par, ColumnToOffset(Par, Col)));
}

// Works without word wrap, where a line number is also a paragraph number. The caret goes to the
// stop corner, whichever direction the block was drawn in.
void TKestopad::SelectBlock(std::int32_t StartCol, std::int32_t StartLine, std::int32_t StopCol, std::int32_t StopLine) {
    if (fWordWrap) return;
    const std::int32_t last = ParagraphCount() - 1;
    StartLine = Clamp(StartLine, 0, last);
    StopLine = Clamp(StopLine, 0, last);
    StartCol = Clamp(StartCol, 0, kMaxExtraColumns);
    StopCol = Clamp(StopCol, 0, kMaxExtraColumns);
    const std::int32_t stopOffset = ColumnToOffset(StopLine, StopCol);
    const std::int32_t stopPos = fParagraphs->ParPtr(StopLine)->StartOffset + stopOffset;
    const std::int32_t startPos = fParagraphs->ParPtr(StartLine)->StartOffset + ColumnToOffset(StartLine, StartCol);
    // Starting at the stop corner makes it the anchor, and the signed length then reaches back or
    // forward to the start corner.
    SetSelStart(stopPos);
    SetSelLength(startPos - stopPos);
    const std::int32_t reached = ColumnsBefore(StopLine, stopOffset);
    // Set after the two calls above, which clear the extra columns and the block flag. A stop
    // column of 12 on a line that reaches 9 leaves 3 blanks.
    fExtraCols.assign(static_cast<std::size_t>(std::max(StopCol - reached, 0)), u' ');
    fBlockSelection = true;
    UpdateCaret();
    fBlockStartCol = StartCol;
    fBlockStopCol = StopCol;
}

std::vector<std::u16string> TKestopad::BlockLines(const std::u16string& Block) {
    std::vector<std::u16string> lines{{}};
    for (std::size_t i = 0; i < Block.size(); ++i) {
        const char16_t c = Block[i];
        if (c != u'\r' && c != u'\n') {
            lines.back() += c;
            continue;
        }
        // Two different break characters in a row are one break, two equal ones are two: "a\r\nb"
        // gives two rows, "a\n\nb" gives three with an empty one between.
        if (i + 1 < Block.size() && Block[i + 1] != c && (Block[i + 1] == u'\r' || Block[i + 1] == u'\n')) ++i;
        lines.emplace_back();
    }
    // A final break ends the last row and does not open another, which matches the form SelText
    // gives a block. An empty block still yields one empty row.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

void TKestopad::InsertBlock(const std::u16string& Block) {
    TParagraphsList& list = *fParagraphs;
    const auto alive = fAlive;
    const std::vector<std::u16string> lines = BlockLines(Block);

    // The caret's column in characters (with the blanks it stands beyond the line's end), the
    // unit blocks are selected in: a pixel position would misplace the block after bold or
    // proportional text.
    const std::int32_t column = Clamp(std::int64_t{ColumnsBefore(fcp->ParNumber(), fcp->ParOffset())} +
                                          static_cast<std::int64_t>(fExtraCols.size()),
                                      0, kMaxExtraColumns);
    // Kept before the edits, which move the caret.
    const std::int32_t first = fcp->ParNumber();
    EditLocked(
        [&] {
            for (std::size_t i = 0; i < lines.size() && *alive; ++i) {
                const std::int32_t p = first + static_cast<std::int32_t>(i);
                // The block reaches below the text, so a break at the very end makes the paragraph
                // for this row.
                if (p >= list.Count()) {
                    SelectRange(CharCount(), CharCount());
                    SetSelTextBuf(u"\r\n");
                    if (!*alive) return;
                }
                // Measured anew for each row, because tabs, codes and line lengths differ. For
                // column 6 in a paragraph of 4 characters the offset is 4, and 2 blanks go before
                // the row's text.
                const std::int32_t offset = ColumnToOffset(p, column);
                const std::u16string text = std::u16string(static_cast<std::size_t>(MissingColumns(p, column)), u' ') + lines[i];
                SelectInParagraph(p, offset, offset);
                SetSelTextBuf(text.c_str());
            }
        },
        true);
    if (*alive) ScrollInView();  // outside an update lock only, as every scroll
}

// ---- The consistency check.

void TKestopad::CheckIntegrity() {
    const TParagraphsList& list = *fParagraphs;
    const std::string in = " in " + ToUtf8(Version());
    const auto fail = [&](const char* number, bool withVersion) {
        throw EKestopadError(std::string("Error ") + number + (withVersion ? in : ""));
    };
    // These totals are counted afresh from the paragraphs and compared with the stored values. The
    // first difference throws, and its number tells which rule was broken.
    std::int64_t offset = 0, visible = 0, lines = 0;
    std::int32_t level = 0;
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        if (par->StartLine != visible) fail("1", false);
        if (par->StartOffset != offset) fail("2", true);
        // Outline levels must join up: each paragraph starts at the level where the one before it
        // ended, and the first at 0.
        if (ParOuterStartLevel(par) != level) fail("7", true);
        level = ParOuterEndLevel(par);
        const std::int32_t length = ParGetLength(par);
        TLinesList view(const_cast<ParInfo*>(par));
        const std::int32_t count = view.Count();
        std::int32_t stop = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const LineInfo line = view.Get(i);
            // Lines must cover the paragraph without gap or overlap, each starting where the last
            // one stopped, and the final stop must be the paragraph's length.
            if (line.Start != stop) fail("3", true);
            stop = line.Stop;
        }
        if (stop != length) fail("4", true);
        offset += std::int64_t{length} + 2;
        lines += count;
        visible += ParShownLines(par);
    }
    // The loop adds a break of 2 to every paragraph, but the last has none. Paragraphs of 2 and 3
    // characters sum to 9 for a text length of 7.
    if (offset != std::int64_t{list.fTextLen} + 2) fail("5", true);
    if (visible != list.fVisibleLineCount) fail("6", true);
    if (lines != list.fTrueLineCount) fail("6.01", true);
}

}  // namespace kesto
