// Caret movement and selection by keyboard: arrows, Home and End, the page keys, column blocks.
#include <algorithm>

#include "control/Kestopad.h"
#include "control/KeyText.h"
#include "control/TabStops.h"
#include "textstore/StyleCodes.h"

namespace kesto {

namespace {

// Relies on the virtual-key codes for left, up, right and down being consecutive, so one range
// test covers all four.
bool IsArrow(std::uint16_t Key) { return Key >= VK_LEFT && Key <= VK_DOWN; }

}  // namespace

// Formats those paragraphs of the range that are not laid out yet. False means the control went
// away during formatting, so a caller must return at once without touching a member. Without a
// window nothing is formatted and the answer is still true. The range is clamped to the text, so
// asking for paragraph -1 or one past the last gives an empty loop; the callers below count on
// that at the text's edges.
bool TKestopad::LayOutPars(std::int32_t From, std::int32_t To) {
    if (!HasWindow()) return true;
    const auto alive = fAlive;
    From = std::max(From, 0);
    To = std::min(To, ParagraphCount() - 1);
    for (std::int32_t p = From; p <= To; ++p) {
        if (fParagraphs->ParPtr(p)->ParState.Contains(kppFormatted)) continue;
        FormatPars(p, p, false, true);
        if (!*alive) return false;
    }
    return true;
}

// The caret's column including the extra columns that lie past the end of the text: each adds one,
// while a tab jumps to the next tab stop. With 10 columns before the caret and two extra spaces
// the result is 12. The sum is kept in 64 bits and capped before it is narrowed.
std::int32_t TKestopad::CaretColumn() {
    std::int64_t column = ColumnsBefore(fcp->ParNumber(), fcp->ParOffset());
    for (const char16_t c : fExtraCols)
        column = c == u'\t' ? NextTabColumn(column, fTabStops) : column + 1;
    return static_cast<std::int32_t>(std::min<std::int64_t>(column, kMaxExtraColumns));
}

// Key is cleared first and put back only where the control has no use for it: Alt+Tab, left at the
// text start, up on the first line, and unknown keys. A case that breaks ends in KeyEnding below;
// the moves return directly because MoveByKey calls KeyEnding itself.
void TKestopad::NavigationKey(std::uint16_t& Key, TShiftState Shift) {
    const auto alive = fAlive;
    const std::uint16_t key = Key;
    Key = 0;
    if (!LayOutPars(fcp->ParNumber(), fcp->ParNumber())) return;
    const bool ctrl = Shift.Contains(ssCtrl), alt = Shift.Contains(ssAlt);
    const bool persistent = fOptions.Contains(kpoPersistentBlocks);
    // The mask drops every other state in Shift, so exactly Shift+Alt is needed. Once the block
    // exists, the arrow cases below let Alt through, as they refuse it only while no block is set.
    if (Shift * TShiftState{ssShift, ssAlt, ssCtrl} == TShiftState{ssShift, ssAlt} && IsArrow(key) &&
        fOptions.Contains(kpoBlockSelection) && !fWordWrap && !fBlockSelection) {
        // A block grows from the caret; its columns count as every other block's do.
        fSelStart->Assign(*fcp);
        fSelStop->Assign(*fcp);
        fcp = fSelStart;
        fSelLen = 0;
        fBlockSelection = true;
        // Both edges start at the caret, so the block has no width yet; MoveByKey then moves only
        // the stop column.
        fBlockStartCol = fBlockStopCol = CaretColumn();
    }
    // The target is worked out on this copy. The caret itself stays put until MoveByKey takes the
    // result over.
    TKestoNavigator t(this);
    t.Assign(*fcp);
    const std::int32_t lines = fDisplayLines;
    switch (key) {
        case VK_BACK:
            if (!ReadOnly) BackspaceKey(Shift);
            if (!*alive) return;
            break;
        case VK_TAB:
            if (alt) {
                Key = key;
                return;
            }
            break;
        case VK_PRIOR:
        case VK_NEXT: {
            if (alt) break;
            const std::int32_t par = t.ParNumber();
            const bool up = key == VK_PRIOR;
            // Layout comes before the line number is read, since formatting can change how many
            // lines precede the caret.
            if (!LayOutPars(up ? par - lines : par, up ? par : par + lines)) return;
            const std::int32_t line = t.VisibleLineNumber();
            const bool onScreen = fCaretY >= 0 && fCaretY + fLineHeight <= ClientHeight();
            if (!ctrl && onScreen) {
                // One line less than a full page, so a line of the old view stays visible: 20
                // lines of 16 pixels scroll by 304. The product is 64-bit, and the result is
                // clamped to the text before it is narrowed.
                const std::int64_t page = std::int64_t{lines - 1} * fLineHeight;
                const std::int64_t top =
                    up ? std::max<std::int64_t>(0, fTopOrigin - page)
                       : std::min<std::int64_t>(fTopOrigin + page,
                                                std::max<std::int64_t>(0, std::int64_t{VisibleLineCount()} * fLineHeight -
                                                                              EditRect().Bottom + 3));
                SetTopLeft(static_cast<std::int32_t>(top), fDisplayLeft, ScrollTime);
                if (!*alive) return;
            }
            t.SetVisibleLineNumber(up ? std::max(line - lines + 1, 0) : std::min(line + lines - 1, VisibleLineCount() - 1));
            VerticalMove(Shift, t);
            MoveByKey(Shift, t);
            return;
        }
        case VK_END:
        case VK_HOME:
            if (alt) break;
            fExtraCols.clear();
            if (!persistent) fBlockSelection = false;
            // Forgets the remembered x, so the next vertical move starts from where this key puts
            // the caret.
            fXCaretRunningPos = INT32_MIN;
            if (ctrl) {
                t.SetPos(key == VK_END ? CharCount() : 0);
            } else {
                const LineInfo line = t.NavLines().Get(t.ParLine());
                t.SetCol(key == VK_END ? line.Stop - line.Start : 0);
            }
            MoveByKey(Shift, t);
            return;
        case VK_LEFT:
        case VK_RIGHT:
            // Alt with an arrow and no block is swallowed: the caret stays and Key remains 0.
            if (alt && !fBlockSelection) break;
            if (!HorizontalTarget(key, Shift, t)) {
                Key = key;  // at the text start: the key is not the control's
                return;
            }
            MoveByKey(Shift, t);
            return;
        case VK_UP:
        case VK_DOWN: {
            if (alt && !fBlockSelection) break;
            const std::int32_t line = t.VisibleLineNumber();
            const bool up = key == VK_UP;
            // The two edges differ: up on the first line hands the key back, down on the last line
            // consumes it.
            if (up ? line == 0 : line >= VisibleLineCount() - 1) {
                if (up) {
                    Key = key;
                    return;
                }
                break;
            }
            const std::int32_t par = t.ParNumber();
            // The target line lies in the neighbouring paragraph, which must be laid out before
            // its lines can be addressed.
            const bool edge = up ? t.ParLine() == 0 : t.ParLine() == t.NavLines().Count() - 1;
            if (edge && !LayOutPars(up ? par - 1 : par + 1, up ? par - 1 : par + 1)) return;
            // Position and line number are read again from the caret, because laying out the
            // neighbour may have changed the numbering that the earlier value came from.
            t.Assign(*fcp);
            t.SetVisibleLineNumber(fcp->VisibleLineNumber() + (up ? -1 : 1));
            VerticalMove(Shift, t);
            MoveByKey(Shift, t);
            return;
        }
        case VK_INSERT:
            if (alt) break;
            if (Shift.Contains(ssShift)) {
                if (!ReadOnly) PasteFromClipboard();
            } else if (Shift.Contains(ssCtrl)) {
                CopyToClipboard();
            } else if (fOptions.Contains(kpoInsertKeyActive)) {
                SetOverwrite(!fOverwrite);
                if (!Fire(OnStyleChange, this)) return;
            }
            if (*alive) ScrollInView();
            return;
        case VK_DELETE:
            if (!ReadOnly) DeleteKey(Shift);
            if (!*alive) return;
            break;
        default:
            Key = key;
            return;
    }
    KeyEnding();
}

// Moves Target, not the caret, but already changes the extra columns, the remembered x and the
// block flag. False comes back only for left at the text start with no extra columns.
bool TKestopad::HorizontalTarget(std::uint16_t Key, TShiftState Shift, TKestoNavigator& Target) {
    TKestoNavigator& t = Target;
    const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
    const bool codes = PassOverCodes && StaticFormat();
    fXCaretRunningPos = INT32_MIN;
    if (!shift && !fOptions.Contains(kpoPersistentBlocks)) fBlockSelection = false;
    if (Key == VK_LEFT) {
        if (t.Pos() == 0 && fExtraCols.empty()) return false;
        if (ctrl) {
            fExtraCols.clear();
            t.ToPreviousWord(fDelimiters);
        } else if (!fExtraCols.empty()) {
            // Past the end of the text a step left just drops one extra column; Target stays where
            // it is.
            fExtraCols.pop_back();
        } else {
            const ParInfo* par = t.Par();
            std::int32_t o = t.ParOffset();
            bool real = false;
            if (o > 0) {
                o -= UnitsBefore(par, o);
                while (codes && o > 0 && IsFormatCode(par->ParText[o])) o -= UnitsBefore(par, o);
                // False when nothing but format codes lies between the caret and the paragraph
                // start. The step then goes on to the paragraph before instead of stopping at a
                // place that looks the same.
                real = !(codes && IsFormatCode(par->ParText[o]));
            }
            if (!real && !fBlockSelection && t.ParNumber() > 0) {
                t.SetParNumber(t.ParNumber() - 1);
                const ParInfo* before = t.Par();
                o = ParGetLength(before);
                if (fOptions.Contains(kpoDiscardTrailingSpaces))
                    while (o > 0 && IsBlank(before->ParText[o - 1])) --o;
            }
            t.SetParOffset(o);
        }
        return true;
    }

    const std::int32_t length = ParGetLength(t.Par());
    if (ctrl) {
        fExtraCols.clear();
        if (fOptions.Contains(kpoLargeWordSelect) || !shift) {
            t.ToNextWord(fDelimiters);
            return true;
        }
        // Shift selects to the end of the word; the next word's start only within the paragraph.
        const std::int32_t from = t.Pos();
        const std::int32_t par = t.ParNumber();
        t.ToEndOfWord(fDelimiters);
        if (t.Pos() != from) return true;
        t.ToNextWord(fDelimiters);
        if (t.ParNumber() != par) {
            // From inside the paragraph the selection stops at its end. Only when it was already
            // there does it cross over, and then it takes in the next paragraph's first word.
            if (from != fParagraphs->ParPtr(par)->StartOffset + length) {
                t.SetParNumber(par);
                t.SetParOffset(length);
            } else {
                t.ToEndOfWord(fDelimiters);
            }
        }
        return true;
    }
    // Here the caret may leave the text: Target stays at the paragraph end and a column is added,
    // up to the cap.
    if (t.ParOffset() >= length &&
        ((fOptions.Contains(kpoKeepColumnPos) && !fOptions.Contains(kpoWrapCaret)) || fBlockSelection)) {
        if (static_cast<std::int32_t>(fExtraCols.size()) < kMaxExtraColumns) fExtraCols += u' ';
        return true;
    }
    if (t.Pos() >= CharCount()) return true;
    fExtraCols.clear();
    const ParInfo* par = t.Par();
    std::int32_t o = t.ParOffset();
    while (codes && o < length && IsFormatCode(par->ParText[o])) ++o;
    if (fOptions.Contains(kpoDiscardTrailingSpaces) && !fBlockSelection) {
        // If only blanks remain, they are skipped together: in "ab" plus three blanks, offset 2
        // becomes 5, and the step leads to the next paragraph.
        std::int32_t blanks = o;
        while (blanks < length && IsBlank(par->ParText[blanks])) ++blanks;
        if (blanks >= length) o = blanks;
    }
    if (o < length) {
        t.SetParOffset(o + UnitsAt(par, o));
    } else if (t.ParNumber() < ParagraphCount() - 1) {
        t.SetParNumber(t.ParNumber() + 1);
    } else {
        t.SetParOffset(o);
    }
    return true;
}

// Expects Target on its new line already and sets the place within it. The remembered x includes
// the horizontal scroll offset, so it survives scrolling, and short lines on the way do not lose
// it. INT32_MIN means none is remembered.
void TKestopad::VerticalMove(TShiftState Shift, TKestoNavigator& Target) {
    const bool shift = Shift.Contains(ssShift);
    const bool persistent = fOptions.Contains(kpoPersistentBlocks);
    const bool keepColumn = fOptions.Contains(kpoKeepColumnPos);
    fExtraCols.clear();
    if (!persistent && !shift) fBlockSelection = false;
    if (fXCaretRunningPos == INT32_MIN || (!fWordWrap && fOptions.Contains(kpoPutExtraSpaces) && !keepColumn))
        fXCaretRunningPos = fCaretX + fDisplayLeft;
    const std::int32_t x = fXCaretRunningPos - fDisplayLeft;
    Target.SetDisplayX(x);
    if (!(fBlockSelection || keepColumn)) return;
    const bool atEnd = Target.ParOffset() >= ParGetLength(Target.Par());
    if ((atEnd || Target.Text() == u'\t') && (!shift || fBlockSelection || persistent)) {
        const std::int32_t tx = Target.DisplayX();
        // Fills the gap to the wanted x with spaces: x 100, text ending at 60 and a space width of
        // 8 give 5. The lower bound of 1 keeps a zero width from dividing.
        if (tx < x) fExtraCols.assign(static_cast<std::size_t>(std::min((x - tx) / std::max(1, fSpaceWidth), kMaxExtraColumns)), u' ');
    }
}

// Makes Target the caret. Shift extends the selection; without it, a persistent selection stays
// and the caret goes on separately; otherwise the selection collapses to Target. fExtraCols must
// be settled before the call, as the block's column is computed from it.
void TKestopad::MoveByKey(TShiftState Shift, TKestoNavigator& Target) {
    fTypedExtraPos = -1;
    const std::int32_t t = Target.Pos();
    if (Shift.Contains(ssShift)) {
        // The end away from the caret stays; a caret moving apart from a kept block starts anew.
        std::int32_t anchor = fcp->Pos();
        if (fcp == fSelStart || (fcp != fSelStop && fcp->Pos() == fSelStart->Pos()))
            anchor = fSelStop->Pos();
        else if (fcp == fSelStop || fcp->Pos() == fSelStop->Pos())
            anchor = fSelStart->Pos();
        else
            fBlockSelection = false;
        // Keeps the start at or before the stop, whichever way the caret went.
        if (anchor < t) {
            fSelStart->SetPos(anchor);
            fSelStop->Assign(Target);
            fcp = fSelStop;
        } else {
            fSelStop->SetPos(anchor);
            fSelStart->Assign(Target);
            fcp = fSelStart;
        }
        // The sign tells the caret's end: anchor 5 and target 9 give -4, caret at the stop; target
        // 2 gives 3, caret at the start.
        fSelLen = anchor - t;
        // Must follow the change of fcp, which CaretColumn reads.
        if (fBlockSelection) fBlockStopCol = CaretColumn();
        InvalidateAll();
    } else if ((fSelLen != 0 || fBlockSelection) && fOptions.Contains(kpoPersistentBlocks)) {
        fIndependantCpNav->Assign(Target);
        fcp = fIndependantCpNav;
    } else {
        // Tested before the fields are cleared, while it is still known that a highlighted
        // selection has to be repainted.
        if (fSelLen != 0 || fBlockSelection) InvalidateAll();
        fBlockSelection = false;
        fSelStart->Assign(Target);
        fSelStop->Assign(Target);
        fcp = fSelStart;
        fSelLen = 0;
    }
    KeyEnding();
}

// Common end of the key handling. Updating the caret or scrolling may end the control's life,
// hence the test after each.
void TKestopad::KeyEnding() {
    const auto alive = fAlive;
    fUndo.Break = true;
    UpdateCaret();
    if (!*alive) return;
    ScrollInView();
    if (!*alive) return;
    fReceivedKeyUp = false;
    if (HasWindow()) View()->Update();
}

// Scrolls the view and leaves caret and selection alone. Each target is clamped between 0 and the
// last useful origin.
void TKestopad::DisplayOnlyKey(std::uint16_t Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    const std::int32_t first = FirstVisibleLine();
    // With 100 lines and 20 shown this is 81; a text shorter than the view gives 0.
    const std::int32_t last = std::max(LineCount() - fDisplayLines + 1, 0);
    const std::int32_t widest = std::max(fMaxLineWidth + fRightMargin - ClientWidth(), 0);
    // A fifth of the width; the added 1 keeps the step above zero in a very narrow window.
    const std::int32_t step = ClientWidth() / 5 + 1;
    switch (Key) {
        case VK_PRIOR: SetFirstVisibleLine(ctrl ? 0 : std::max(first - fDisplayLines + 1, 0)); break;
        case VK_NEXT: SetFirstVisibleLine(ctrl ? last : std::min(first + fDisplayLines - 1, last)); break;
        case VK_END: SetLeftOrigin(widest); break;
        case VK_HOME: SetLeftOrigin(0); break;
        case VK_LEFT: SetLeftOrigin(std::max(fDisplayLeft - step, 0)); break;
        case VK_RIGHT: SetLeftOrigin(std::min(fDisplayLeft + step, widest)); break;
        case VK_UP: SetFirstVisibleLine(std::max(first - 1, 0)); break;
        case VK_DOWN: SetFirstVisibleLine(std::min(first + 1, last)); break;
        default: break;
    }
}

}  // namespace kesto
