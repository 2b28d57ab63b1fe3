// The mouse: placing the caret and selecting (words, margin lines, column blocks), dragging the
// selection to move or copy it, scrolling while selecting outside the window, the wheel, the
// pointer's shape and context clicks.
#include <algorithm>
#include <limits>

#include "control/Kestopad.h"

namespace kesto {

namespace {

// Milliseconds between automatic scroll steps for a distance beyond the edge (in thirds of a
// pixel rate): slowest just outside, and never more often than a screen frame.
std::uint32_t AutoScrollDelay(std::int32_t Rate) {
    static constexpr std::uint32_t kDelays[] = {400, 400, 300, 200, 130, 78, 48, 30};
    // The rate is the distance in pixels divided by 3: 15 pixels out give rate 5 and 78 ms; from
    // rate 8, 24 pixels, it stays at 16 ms.
    return Rate >= 0 && Rate < 8 ? kDelays[Rate] : 16;
}

constexpr TShiftState kModifiers{ssShift, ssAlt, ssCtrl};

}  // namespace

void TKestopad::SetCursor(TCursor v) {
    if (v == fCursor) return;
    fCursor = v;
    ShowMouseCursor();
}

// True means the message is used up and Dispatch goes no further. The timer is taken at any time,
// keys only while fDragging is set.
bool TKestopad::MouseMessage(TMessage& Msg) {
    if (Msg.Msg == WM_TIMER && Msg.WParam == kAutoScrollTimer) {
        AutoScrollStep();
        return true;
    }
    const bool key = Msg.Msg == WM_KEYDOWN || Msg.Msg == WM_KEYUP || Msg.Msg == WM_SYSKEYDOWN || Msg.Msg == WM_SYSKEYUP ||
                     Msg.Msg == WM_CHAR;
    if (!fDragging || !key) return false;
    // While the selection is dragged, keys only cancel (Esc) or switch between move and copy
    // (Ctrl); nothing is typed.
    if (Msg.WParam == VK_ESCAPE && Msg.Msg == WM_KEYDOWN) {
        CancelDrag();
    } else if (Msg.WParam == VK_CONTROL) {
        if (Msg.Msg == WM_KEYDOWN)
            fLastMouseShift.Include(ssCtrl);
        else
            fLastMouseShift.Exclude(ssCtrl);
        ShowMouseCursor();
    }
    return true;
}

// Sets fMouseNav and fMouseLine from window coordinates, which UpdateHover, SelectWithMouse and
// PressLeft rely on. False means that the layout destroyed the control.
bool TKestopad::PlaceMouseNav(std::int32_t X, std::int32_t Y) {
    const auto alive = fAlive;
    const std::int64_t height = std::max(1, fLineHeight);
    std::int64_t line = std::max<std::int64_t>(0, (std::int64_t{Y} + fTopOrigin) / height);
    // Beyond the window the pointer stands on the first or last line shown: a selection
    // reaches no farther than the text shown, the automatic scrolling brings in more.
    line = std::clamp<std::int64_t>(line, fTopOrigin / height, fTopOrigin / height + fDisplayLines - 1);
    fMouseLine = static_cast<std::int32_t>(std::min<std::int64_t>(line, VisibleLineCount() - 1));
    if (line >= VisibleLineCount()) {
        fMouseNav->SetPos(CharCount());
        return true;
    }
    fMouseNav->SetVisibleLineNumber(fMouseLine);
    if (!fMouseNav->Par()->ParState.Contains(kppFormatted)) {
        // Laying the paragraph out may change the lines before the pointer's line.
        const std::int32_t p = fMouseNav->ParNumber();
        FormatPars(p, p, false, true);
        if (!*alive) return false;
        fMouseNav->SetVisibleLineNumber(fMouseLine);
    }
    fMouseNav->SetDisplayX(X);
    fMouseNav->RightOfDyn();
    return true;
}

// Counts the blanks between the end of a paragraph and the pointer: with the text ending at 100, X
// 130 and spaces of 8 pixels give 3. Inside the text the result is empty, except on a tab, whose
// width can be counted in blanks as well.
std::u16string TKestopad::MouseExtraBlanks(std::int32_t X, bool Block) {
    if (!Block && (!fOptions.Contains(kpoKeepColumnPos) || fWordWrap)) return {};
    if (fMouseNav->Text() != u'\t' && fMouseNav->ParOffset() < ParGetLength(fMouseNav->Par())) return {};
    const std::int32_t blanks = (X - fMouseNav->DisplayX()) / std::max(1, fSpaceWidth);
    return std::u16string(static_cast<std::size_t>(std::clamp(blanks, 0, kMaxExtraColumns)), u' ');
}

// Works from fMouseNav and fMouseLine, so PlaceMouseNav must come first. The margin wins over the
// selection and the selection over a context attribute; fStartLineSelection is -1 when the margin
// does not apply.
void TKestopad::UpdateHover(std::int32_t X) {
    fMouseInSel = fMouseInContext = false;
    if (InMarginZone(X) && !fOptions.Contains(kpoNoLineSelection)) {
        fStartLineSelection = fMouseLine;
    } else {
        fStartLineSelection = -1;
        const std::int32_t p = fMouseNav->Pos();
        // The stop is left out: with a selection from 4 to 10, a press at position 10 starts a new
        // selection instead of a drag.
        fMouseInSel = !fOptions.Contains(kpoNoDragnDrop) && !fBlockSelection && !ReadOnly && !fDisplayOnly &&
                      p >= fSelStart->Pos() && p < fSelStop->Pos();
        if (!fMouseInSel && p < CharCount()) {
            const DynInfoRec attr = fMouseNav->DynAttr();
            fContextCursor = attr.IsActive() ? CursorOfNumber(attr.Cursor) : crDefault;
            fMouseInContext = fContextCursor != crDefault;
        }
    }
    ShowMouseCursor();
}

void TKestopad::ShowMouseCursor() {
    if (!HasWindow()) return;
    TCursor cursor = fCursor;
    if (fDragging)
        cursor = fDraggingOutside ? crNoDrop : fLastMouseShift.Contains(ssCtrl) ? crDragCopy : crDrag;
    else if (fStartLineSelection >= 0)
        cursor = crMargin;
    else if (fMouseInSel)
        cursor = crArrow;
    else if (fMouseInContext)
        cursor = fContextCursor;
    View()->SetCursor(cursor);
}

// Keeps the rule the other methods read the caret's side from: anchor 10 and caret 4 give start 4,
// stop 10, fcp at the start and fSelLen 6; anchor 4 and caret 10 give fcp at the stop and fSelLen
// -6. Equal positions give the start and 0.
void TKestopad::SelectFromTo(std::int32_t Anchor, std::int32_t Caret) {
    if (fSelLen != 0) InvalidateSelectedLines();
    fBlockSelection = false;
    fSelStart->SetPos(std::min(Anchor, Caret));
    fSelStop->SetPos(std::max(Anchor, Caret));
    fcp = Caret <= Anchor ? fSelStart : fSelStop;
    fSelLen = fSelStop->Pos() - fSelStart->Pos();
    if (fcp == fSelStop) fSelLen = -fSelLen;
    if (fSelLen != 0) InvalidateSelectedLines();
}

// Moves Nav itself to the stop it returns, so callers hand in a scratch navigator. With
// kpoLargeWordSelect the delimiters after the word are taken too, up to the paragraph's end.
std::int32_t TKestopad::WordStop(TKestoNavigator& Nav) {
    Nav.ToEndOfWord(fDelimiters);
    if (fOptions.Contains(kpoLargeWordSelect))
        while (Nav.ParOffset() < ParGetLength(Nav.Par()) && fDelimiters.Contains(Nav.AnsiText())) Nav.SetPos(Nav.Pos() + 1);
    return Nav.Pos();
}

void TKestopad::ExtendSelToWords(bool BothEnds) {
    ftmpnav1->Assign(*fSelStart);
    ftmpnav1->ToStartOfWord(fDelimiters);
    const std::int32_t start = ftmpnav1->Pos();
    ftmpnav1->Assign(*fSelStop);
    const std::int32_t stop = BothEnds ? WordStop(*ftmpnav1) : fSelStop->Pos();
    // The caret stays on its side; an empty selection, as from DblClick, ends with the caret at
    // the word's start.
    if (fSelLen < 0)
        SelectFromTo(start, stop);
    else
        SelectFromTo(stop, start);
}

void TKestopad::DblClick() {
    const auto alive = fAlive;
    fDblClick = true;
    const std::int32_t p = fMouseNav->Pos();
    // Collapsing first makes ExtendSelToWords grow from the pointer alone. The word's ends are
    // then kept for SelectWithMouse, which extends from them until the button is released.
    SelectFromTo(p, p);
    ExtendSelToWords(true);
    fWordStart = fSelStart->Pos();
    fWordStop = fSelStop->Pos();
    UpdateCaret();
    if (*alive) Fire(OnDblClick, this);
}

// Moves ftmpnav1, as VisibleLineStop does, so nothing may be kept in it across the call.
std::int32_t TKestopad::VisibleLineStart(std::int32_t Line) {
    ftmpnav1->SetVisibleLineNumber(Line);
    return ftmpnav1->Pos();
}

std::int32_t TKestopad::VisibleLineStop(std::int32_t Line) {
    ftmpnav1->SetVisibleLineNumber(Line);
    ParInfo* par = ftmpnav1->Par();
    const LineInfo line = ftmpnav1->NavLines().Get(ftmpnav1->ParLine());
    const std::int32_t start = ftmpnav1->Pos() - ftmpnav1->ParOffset();
    // A paragraph starting at 100 with length 30: a wrapped line with Stop 12 ends at 112, the
    // last line at 132, as the break takes 2 positions. CharCount caps it for the last paragraph.
    if (line.Stop < ParGetLength(par)) return start + line.Stop;
    // A paragraph's last line takes its break along.
    return std::min(CharCount(), start + ParGetLength(par) + 2);
}

void TKestopad::SelectMarginLines(std::int32_t X) {
    ftmpnav1->SetPos(fMarginAnchor);
    const std::int32_t anchorLine = ftmpnav1->VisibleLineNumber();
    const std::int32_t line = fMouseLine;
    // Going down, the anchor is the start of the first line; otherwise it is the end of the anchor
    // line, so that this line stays selected whole when the pointer moves up. Out of the margin
    // the upward caret follows the pointer's character instead of the line's start.
    if (line > anchorLine) {
        SelectFromTo(VisibleLineStart(anchorLine), VisibleLineStop(line));
    } else {
        const std::int32_t caret = InMarginZone(X) ? VisibleLineStart(line) : fMouseNav->Pos();
        SelectFromTo(VisibleLineStop(anchorLine), caret);
    }
    UpdateCaret();
}

void TKestopad::SelectWithMouse(std::int32_t X) {
    const std::u16string blanks = MouseExtraBlanks(X, fBlockDrag);
    const std::int32_t mouse = fMouseNav->Pos();
    if (fBlockDrag) {
        const std::int32_t par = fMouseNav->ParNumber();
        const std::int32_t col = ColumnsBefore(par, fMouseNav->ParOffset()) + static_cast<std::int32_t>(blanks.size());
        if (col == fBlockStopCol && par == fcp->ParNumber()) return;
        const std::int32_t anchorPar = (fcp == fSelStart ? fSelStop : fSelStart)->ParNumber();
        SelectBlock(fBlockStartCol, anchorPar, col, par);
        return;
    }
    if (fDblClick) {
        // Whole words, from the word first clicked toward the pointer.
        ftmpnav2->Assign(*fMouseNav);
        // With the clicked word at 10 to 15, a pointer in a word ending at 22 selects 10 to 22 and
        // one in a word starting at 3 selects from 15 back to 3. Either way the clicked word stays
        // inside.
        if (mouse >= fWordStart) {
            SelectFromTo(fWordStart, std::max(fWordStop, WordStop(*ftmpnav2)));
        } else {
            ftmpnav2->ToStartOfWord(fDelimiters);
            SelectFromTo(fWordStop, ftmpnav2->Pos());
        }
        UpdateCaret();
        return;
    }
    if (mouse == fcp->Pos() && blanks == fExtraCols) return;
    const std::int32_t anchor = fcp == fSelStart ? fSelStop->Pos() : fSelStart->Pos();
    SelectFromTo(anchor, mouse);
    fExtraCols = blanks;
    UpdateCaret();
}

void TKestopad::PressLeft(TShiftState Shift, std::int32_t X) {
    const auto alive = fAlive;
    fExtraCols.clear();
    // A press need not follow a move: what lies under the pointer is looked at anew.
    UpdateHover(X);
    if (fMouseInSel) {
        // A press in the selection starts a drag: the caret moves to a navigator of its own so
        // that the selection stays put while it shows the drop position. Drop or EndMouseGesture
        // must hand fcp back to one of the selection's ends.
        fDragging = true;
        fDraggingOutside = false;
        fIndependantCpNav->Assign(*fMouseNav);
        fcp = fIndependantCpNav;
        ShowMouseCursor();
        UpdateCaret(true);
        return;
    }
    const TShiftState modifiers = Shift * kModifiers;
    // Window managers often keep Alt with a drag for themselves: Shift+Alt works too.
    fBlockDrag = fOptions.Contains(kpoBlockSelection) && !fWordWrap &&
                 (modifiers == TShiftState{ssAlt} || modifiers == TShiftState{ssShift, ssAlt});
    const std::u16string blanks = MouseExtraBlanks(X, fBlockDrag);
    if (fBlockDrag) {
        const std::int32_t par = fMouseNav->ParNumber();
        const std::int32_t col = ColumnsBefore(par, fMouseNav->ParOffset()) + static_cast<std::int32_t>(blanks.size());
        SelectBlock(col, par, col, par);
    } else if (fStartLineSelection >= 0) {
        // A value of 0 or more also marks the gesture as a line selection for MouseMove, until the
        // button is released.
        fMarginAnchor = VisibleLineStart(fStartLineSelection);
        SelectMarginLines(X);
    } else {
        // Shift keeps the end away from the caret as the anchor and extends from there; without it
        // the selection starts empty at the pointer.
        const std::int32_t anchor = !Shift.Contains(ssShift) ? fMouseNav->Pos()
                                    : fcp == fSelStart          ? fSelStop->Pos()
                                                                : fSelStart->Pos();
        SelectFromTo(anchor, fMouseNav->Pos());
        fExtraCols = blanks;
    }
    if (!*alive) return;
    fUndo.Break = true;
    UpdateCaret();
}

void TKestopad::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    const auto alive = fAlive;
    TWinControl::MouseDown(Button, Shift, X, Y);
    if (!*alive || Locked() || !HasWindow()) return;
    fLastMouseX = X;
    fLastMouseY = Y;
    fLastMouseShift = Shift;
    if (!PlaceMouseNav(X, Y)) return;
    if (Button == mbLeft) {
        if (fBlockSelection) {
            fBlockSelection = false;
            InvalidateAll();
        }
        // MouseUp compares with this to tell a click from a selection; it is set for a
        // display-only text too, whose context attributes can still be clicked.
        fMouseDownPos = fMouseNav->Pos();
        fXCaretRunningPos = INT32_MIN;
        if (!fDisplayOnly) {
            fMouseDown = true;
            View()->SetCapture(true);
            if (Shift.Contains(ssDouble))
                DblClick();
            else
                PressLeft(Shift, X);
            if (!*alive) return;
        }
    }
    if (!fFocused) View()->SetFocus();
    Fire(OnAfterMouseDown, this, Button, Shift, X, Y);
}

void TKestopad::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
    const auto alive = fAlive;
    TWinControl::MouseMove(Shift, X, Y);
    if (!*alive || Locked() || !HasWindow()) return;
    fLastMouseX = X;
    fLastMouseY = Y;
    fLastMouseShift = Shift;
    if (!PlaceMouseNav(X, Y)) return;
    // A move without the button after a press: the release went to another window.
    if (fMouseDown && !Shift.Contains(ssLeft)) EndMouseGesture();
    if (!fMouseDown) {
        UpdateHover(X);
        return;
    }
    // Below a short text the window has nothing to scroll to.
    const std::int64_t textBottom = std::int64_t{VisibleLineCount()} * std::max(1, fLineHeight) - fTopOrigin - 1;
    SetAutoScroll(X, static_cast<std::int32_t>(std::min<std::int64_t>(Y, textBottom)));
    if (fDragging) {
        if (X > 0 && X < ClientWidth() && Y > 0 && Y < ClientHeight()) {
            fDraggingOutside = false;
            MoveCp(fMouseNav->Pos());
            if (!*alive) return;
        } else if (fMouseScroll == msNoScroll) {
            // Reached outside the window once SetAutoScroll finds no direction to scroll in; the
            // strip around the edges keeps scrolling instead.
            DragOutside();
            return;
        }
        ShowMouseCursor();
    } else if (fMarginAnchor >= 0) {
        SelectMarginLines(X);
    } else {
        SelectWithMouse(X);
    }
}

void TKestopad::SetAutoScroll(std::int32_t X, std::int32_t Y) {
    const std::int32_t width = ClientWidth(), height = ClientHeight();
    // A dragged selection farther out is on its way elsewhere, not asking to scroll.
    const bool nearX = !fDragging || (X >= -3 && X <= width + 3);
    TMouseScrollType direction = msNoScroll;
    std::int32_t rate = 0;
    // While selecting, any distance scrolls; a dragged selection scrolls only within 23 pixels of
    // this edge. The vertical tests come later and override the horizontal ones, so a corner
    // scrolls up or down.
    if (X < 0 && (!fDragging || X >= -23)) {
        direction = msLeft;
        rate = -X / 3;
    }
    if (X > width && (!fDragging || X <= width + 24)) {
        direction = msRight;
        rate = (X - width) / 3;
    }
    if (Y < -3 && nearX && (!fDragging || Y >= -26)) {
        direction = msUp;
        rate = -Y / 3;
    }
    if (Y > height && nearX && (!fDragging || Y <= height + 24)) {
        direction = msDown;
        rate = (Y - height) / 3;
    }
    if (direction == msNoScroll) {
        StopAutoScroll();
        return;
    }
    // The timer is set again only for a new pace, so that moving the pointer does not hold it back.
    if (direction != fMouseScroll || AutoScrollDelay(rate) != AutoScrollDelay(fScrollRate))
        View()->SetTimer(kAutoScrollTimer, AutoScrollDelay(rate));
    fMouseScroll = direction;
    fScrollRate = rate;
}

void TKestopad::StopAutoScroll() {
    if (fMouseScroll != msNoScroll && HasWindow()) View()->KillTimer(kAutoScrollTimer);
    fMouseScroll = msNoScroll;
}

void TKestopad::AutoScrollStep() {
    if (!fMouseDown || !HasWindow()) {
        StopAutoScroll();
        return;
    }
    const std::int32_t height = std::max(1, fLineHeight);
    const std::int32_t step = ClientWidth() / 20 + 1;
    std::int32_t top = fTopOrigin, left = fDisplayLeft;
    switch (fMouseScroll) {
        // An origin between lines snaps first: with lines of 20, 50 goes up to 40 and 40 to 20,
        // while 50 goes down to 60.
        case msUp: top = fTopOrigin % height != 0 ? fTopOrigin / height * height : fTopOrigin - height; break;
        case msDown: top = fTopOrigin / height * height + height; break;
        case msLeft: left = fDisplayLeft - step; break;
        case msRight: left = fDisplayLeft + step; break;
        case msNoScroll: return;
    }
    const auto alive = fAlive;
    SetTopLeft(top, left, 0);
    if (!*alive) return;
    // The selection follows the text under the pointer, which stays where it was.
    MouseMove(fLastMouseShift, fLastMouseX, fLastMouseY);
}

void TKestopad::Drop(bool Copy, std::int32_t X, std::int32_t Y) {
    const auto alive = fAlive;
    fDragging = false;
    fcp = fSelLen < 0 ? fSelStop : fSelStart;
    if (X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight()) {
        const std::int32_t target = fMouseNav->Pos();
        if (target < fSelStart->Pos() || target >= fSelStop->Pos()) {
            const std::u16string text = SelText();
            // In "abcdef" with 1 to 3 selected and a drop at 5, a move leaves "adef" with the
            // target at 3, inserts there and selects 3 to 5 of "adebcf". A copy skips the removal
            // and inserts at 5.
            const bool done = EditLocked([&] {
                if (!Copy) {
                    SetSelTextBuf(nullptr);
                    if (!*alive) return;
                }
                // The mouse's navigator moved with the removal.
                const std::int32_t at = fMouseNav->Pos();
                SelectFromTo(at, at);
                SetSelTextBuf(text.c_str());
                if (!*alive) return;
                SelectFromTo(at, fcp->Pos());
            });
            if (!done) return;
        } else {
            // Dropped on itself: a click on the selection, which puts the caret there.
            SetSelStart(target);
            if (!*alive) return;
        }
    }
    UpdateCaret(true);
    if (!*alive) return;
    ScrollInView();
    // The text under the pointer changed.
    if (*alive && PlaceMouseNav(X, Y)) UpdateHover(X);
}

// Called when the release was missed or the drag cancelled. fcp returns to the end given by the
// sign of fSelLen, as it must not stay on the drag's own navigator.
void TKestopad::EndMouseGesture() {
    fMouseDown = fDblClick = false;
    fMarginAnchor = -1;
    if (fDragging) {
        fDragging = false;
        fcp = fSelLen < 0 ? fSelStop : fSelStart;
    }
    StopAutoScroll();
    View()->SetCapture(false);
}

void TKestopad::CancelDrag() {
    const auto alive = fAlive;
    // The rest of the gesture selects nothing either.
    EndMouseGesture();
    SetSelStart(fMouseNav->Pos());
    if (*alive) UpdateHover(fLastMouseX);
}

// Returns whether the popup menu may follow: false when a listener or handler ended the call or
// set LastContext to 0.
bool TKestopad::ContextClick(TMouseButton Button) {
    if (fMouseNav->Pos() >= CharCount()) return true;
    const DynInfoRec attr = fMouseNav->DynAttr();
    if (!attr.IsActive() || attr.Context == 0) return true;
    LastContext = attr.Context;
    if (!fNotifyList.NotifyAll(this, {Button == mbRight ? kpeRightContext : kpeContext})) return false;
    if (OnContext) {
        // The run of text under the attribute: from its record to the next one.
        ftmpnav1->Assign(*fMouseNav);
        // With no record before the pointer the run starts at 0, and with none after it ends at
        // CharCount().
        const std::int32_t start = ftmpnav1->BackToDyn(0) ? ftmpnav1->Pos() : 0;
        ftmpnav1->Assign(*fMouseNav);
        const std::int32_t stop =
            ftmpnav1->ForwardToDyn(std::numeric_limits<std::int32_t>::max()) ? ftmpnav1->Pos() : CharCount();
        if (!Fire(OnContext, this, attr.Context, start, stop)) return false;
    }
    return LastContext != 0;
}

void TKestopad::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    const auto alive = fAlive;
    TWinControl::MouseUp(Button, Shift, X, Y);
    if (!*alive || Locked() || !HasWindow()) return;
    fLastMouseX = X;
    fLastMouseY = Y;
    fLastMouseShift = Shift;
    StopAutoScroll();
    if (Button == mbLeft) View()->SetCapture(false);
    if (fDblClick) {
        fExtraCols.clear();
        UpdateCaret();
        if (!*alive) return;
    }
    fMouseDown = fDblClick = false;
    fMarginAnchor = -1;
    if (!PlaceMouseNav(X, Y)) return;
    // Kept because Drop clears fDragging, and a finished drag must not open the popup.
    const bool dragged = fDragging;
    bool popup = Button == mbRight;
    if (dragged) {
        Drop(Shift.Contains(ssCtrl), X, Y);
        if (!*alive) return;
    } else if (Button == mbRight || fMouseNav->Pos() == fMouseDownPos) {
        // ContextClick stands first so that it also runs for the left button, where popup is
        // false.
        popup = ContextClick(Button) && popup;
        if (!*alive) return;
    }
    if (popup && !dragged) {
        ShowPopupMenu({X, Y});
        if (!*alive) return;
    }
    if (Button == mbLeft && !fDisplayOnly) ScrollInView();
}

bool TKestopad::DoMouseWheel(TShiftState Shift, std::int32_t WheelDelta, TPoint MousePos) {
    const auto alive = fAlive;
    if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos) || !*alive) return true;
    if (Locked() || !HasWindow()) return false;
    const std::int64_t lines = MouseWheelFactor >= 0 ? MouseWheelFactor : WheelScrollLines();
    // Whole notches (120) move lines; the rest waits for the next event.
    const std::int64_t sum = fMouseWheelAcc + WheelDelta * lines;
    fMouseWheelAcc = static_cast<std::int32_t>(sum % 120);
    const std::int64_t height = std::max(1, fLineHeight);
    // A positive delta lowers the first line, which scrolls toward the start; the result falls on
    // a line boundary even if the origin did not.
    const std::int64_t first = std::clamp<std::int64_t>(fTopOrigin / height - sum / 120, 0, VisibleLineCount());
    SetTopLeft(static_cast<std::int32_t>(first * height), fDisplayLeft, 0);
    return true;
}

}  // namespace kesto
