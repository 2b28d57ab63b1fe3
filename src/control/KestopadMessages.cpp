/*
 * Routes window messages to the pad's handlers and carries the editing commands, the internal
 * popup menu, font changes and the caret. A message passes the message listeners, then Dispatch,
 * which offers it to the mouse code first, then the listeners again with its result. Methods that
 * fire events or lay out text keep a copy of the alive flag and stop once it turns false.
 * UpdateCaret compares position and style with those last reported and sends the events for what
 * changed.
 */
#include <algorithm>

#include "control/Kestopad.h"
#include "control/ScopeGuards.h"
#include "control/TabStops.h"

namespace kesto {

void TKestopad::WndProc(TMessage& Msg) {
    // A listener or handler may destroy the control: past that point nothing of it is touched.
    const std::shared_ptr<bool> alive = fAlive;
    WinMsg = Msg;
    // False from the listeners ends the message here, before WinMsg or any other member is read.
    if (!fMsgList.Empty() && !fMsgList.NotifyAll(this, {kpeMessage})) return;
    if (WinMsg.Result == 127)
        Msg.Result = 127;  // a listener took the message over
    else
        Dispatch(Msg);
    if (!*alive) return;
    if (!fMsgList.Empty()) {
        // Copied again so that listeners see the message with the result its handling gave it.
        WinMsg = Msg;
        fMsgList.NotifyAll(this, {kpeAfterMessage});
    }
}

void TKestopad::Dispatch(TMessage& Msg) {
    if (MouseMessage(Msg)) return;
    switch (Msg.Msg) {
        case WM_SETFOCUS:
            FocusReceived();
            break;
        case WM_KILLFOCUS:
            FocusLost();
            break;
        case WM_SIZE:
            SizeChanged();
            break;
        case WM_VSCROLL:
            VScrollRequest(Msg);
            break;
        case WM_HSCROLL:
            HScrollRequest(Msg);
            break;
        case WM_PAINT:
            WMPaint(Msg);
            break;
        case TkpFormatThread::kStepMessage:
            // The thread may be gone by the time its message arrives; otherwise TakeStep decides
            // whether this one is acted on.
            if (fFormatThread != nullptr && fFormatThread->TakeStep()) FormatStep();
            break;
        case WM_IME_COMPOSITION:
        case WM_IME_ENDCOMPOSITION:
            DefaultHandler(Msg);
            RepaintCompositionLine();
            break;
        case WM_CUT:
        case WM_COPY:
        case WM_PASTE:
        case WM_UNDO:
            EditMessage(Msg);
            break;
        case WM_ERASEBKGND:
            Msg.Result = 1;  // the background is painted with the lines
            break;
        case WM_GETDLGCODE:
            DefaultHandler(Msg);
            // Replaces what the default handler answered. Without DLGC_WANTTAB a dialog uses Tab
            // to move the focus, which is what a display-only text gets even with WantTabs set.
            Msg.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS | (WantTabs && !fDisplayOnly ? DLGC_WANTTAB : 0);
            break;
        case CM_FONTCHANGED:
            DefaultHandler(Msg);
            FontChanged();
            break;
        case CM_CTL3DCHANGED:
            DefaultHandler(Msg);
            if (HandleAllocated()) {
                DestroyHandle();
                HandleNeeded();
            }
            break;
        default:
            DefaultHandler(Msg);
            break;
    }
}

void TKestopad::EditMessage(TMessage& Msg) {
    // Messages from outside pass the same gates as the edit commands: a read-only or
    // display-only text is never changed by them.
    const auto alive = fAlive;
    switch (Msg.Msg) {
        case WM_CUT:
            if (!CanCut()) return;
            CutToClipboard();
            break;
        case WM_COPY:
            if (CanCopy()) CopyToClipboard();
            return;
        case WM_PASTE:
            if (!CanPaste()) return;
            PasteFromClipboard();
            break;
        case WM_UNDO: {
            const bool allowed = !ReadOnly && !fDisplayOnly && CanUndo();
            // Set before Undo runs: the sender learns whether an undo was allowed, not what it
            // changed.
            Msg.Result = allowed ? 1 : 0;
            if (allowed) Undo();
            return;
        }
        default: return;
    }
    if (*alive) ScrollInView();
}

void TKestopad::Change() {
    const std::shared_ptr<bool> alive = fAlive;
    // Listeners come first, then CM_TEXTCHANGED, then OnChange; each stage can destroy the
    // control, so the next one is reached only while it lives.
    if (!fNotifyList.NotifyAll(this, {kpeChange})) return;
    if (!fMsgList.Empty()) Perform(CM_TEXTCHANGED);  // so message listeners see it
    if (*alive) Fire(OnChange, this);
}

// fSelLen is signed, negative with the caret at the selection's end, so the test is for nonzero
// and not for greater than zero.
bool TKestopad::CanCut() { return !ReadOnly && !fDisplayOnly && fSelLen != 0; }

bool TKestopad::CanCopy() { return !fDisplayOnly && fSelLen != 0; }

bool TKestopad::CanPaste() { return !ReadOnly && !fDisplayOnly; }

bool TKestopad::CanSelectAll() { return !fDisplayOnly && CharCount() > 0; }

bool TKestopad::CanClearSelection() { return CanCut(); }

TPopupMenu& TKestopad::InternalPopup() {
    // Built on first use and kept; the tags tie entries to commands, and the separators' 0 matches
    // none of them.
    if (fInternalPopup == nullptr) {
        fInternalPopup = new TPopupMenu(this);
        for (const auto& [caption, tag] : {std::pair<const char16_t*, int>{u"&Undo", 100}, {u"&Redo", 101}, {u"-", 0},
                                            {u"Cu&t", 102}, {u"&Copy", 103}, {u"&Paste", 104}, {u"-", 0}, {u"&Select all", 105}})
            fInternalPopup->Add(caption, tag);
        // The commands that edit show the caret where they left it.
        const auto editing = [this](void (TKestopad::*Command)()) {
            return [this, Command](TMenuItem&) {
                const auto alive = fAlive;
                (this->*Command)();
                if (*alive) ScrollInView();
            };
        };
        for (int i = 0; i < fInternalPopup->Count(); ++i) {
            TMenuItem& item = fInternalPopup->Items(i);
            switch (item.Tag) {
                case 100: item.OnClick = editing(&TKestopad::Undo); break;
                case 101: item.OnClick = editing(&TKestopad::Redo); break;
                case 102: item.OnClick = editing(&TKestopad::CutToClipboard); break;
                case 103: item.OnClick = [this](TMenuItem&) { CopyToClipboard(); }; break;
                case 104: item.OnClick = editing(&TKestopad::PasteFromClipboard); break;
                case 105: item.OnClick = [this](TMenuItem&) { SelectAll(); }; break;
                default: break;
            }
        }
        // States are worked out at each opening, and the event fires last so that a handler can
        // still change them.
        fInternalPopup->OnPopup = [this](TPopupMenu& menu) {
            const bool selection = fSelLen != 0;
            for (int i = 0; i < menu.Count(); ++i) {
                TMenuItem& item = menu.Items(i);
                switch (item.Tag) {
                    case 100: item.Enabled = CanUndo(); break;
                    case 101: item.Enabled = CanRedo(); break;
                    case 104: item.Enabled = Clipboard().HasText() && !ReadOnly && !fDisplayOnly; break;
                    case 102: item.Enabled = selection && !ReadOnly && !fDisplayOnly; break;
                    case 103: item.Enabled = selection; break;
                    default: break;
                }
            }
            Fire(OnInternalPopup, &menu);
        };
    }
    return *fInternalPopup;
}

void TKestopad::FontChanged() {
    // The height may be negative, as Windows fonts allow: -13 gives a line height of 14.
    if (fAutoLineHeight) fChosenLineHeight = std::abs(Font().Height()) + 1;
    if (!HasWindow()) fLineHeight = fChosenLineHeight;
    if (HasWindow()) {
        UpdateFontMetrics();
        Invalidate();
        const auto alive = fAlive;
        if (!RestartView()) return;
        UpdateCaret();
        if (!*alive) return;
    }
    fNotifyList.NotifyAll(this, {kpeFontChanged});
}

void TKestopad::UpdateCaret(bool RecreateCaret) {
    if (fLockedCount > 0) return;
    const auto alive = fAlive;
    if (HasWindow() && !fInUpdateCaret && !fcp->Par()->ParState.Contains(kppFormatted)) {
        // Laying the paragraph out calls back here; the flag keeps that from looping.
        const TRaisedFlag inUpdate(fInUpdateCaret, fAlive);
        const std::int32_t p = fcp->ParNumber();
        FormatPars(p, p, false, true);
        if (!*alive) return;
    }
    std::int32_t x = fcp->DisplayX();
    for (char16_t c : fExtraCols) {
        if (c == u' ') {
            x += fSpaceWidth;
        } else if (c == u'\t') {
            const std::int32_t lineStart = fLeftMargin - fDisplayLeft;
            // Tab stops count from the line's start, not the window's edge: with a margin of 5 and
            // fDisplayLeft 100 the line starts at -95, and an x of -55 is 40 into it. Scrolling
            // sideways thus leaves the blanks the same width.
            x = lineStart + NextTabX(x - lineStart, fTabStops, fSpaceWidth);
        }
    }
    fCaretX = x;
    fCaretY = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{fcp->VisibleLineNumber()} * fLineHeight - fTopOrigin, INT32_MIN, INT32_MAX));
    if (fFocused && HasWindow() && !fDisplayOnly) {
        // The wide caret takes the width of the character it stands on, so it is made anew at each
        // update.
        if (RecreateCaret || (fOverwrite && fOptions.Contains(kpoWideOverwriteCaret)))
            MakeCaret();
        else
            PlaceCaret();
    }
    const TFontStyles style = AttrToExtFontStyles(fcp->Style(), fcp->DynAttr().DynStyle);
    TkpEvents events;
    if (fcp->Pos() != fsPos || fExtraCols != fsExtraCols) {
        events.Include(kpeSelMove);
        // A false result leaves before fsPos and the other remembered values are written, which
        // would touch a destroyed control.
        if (!Fire(OnSelMove, this)) return;
    }
    if (style != fsStyle) {
        events.Include(kpeStyleChange);
        if (!Fire(OnStyleChange, this)) return;
    }
    fsPos = fcp->Pos();
    fsStyle = style;
    fsExtraCols = fExtraCols;
    if (!events.Empty()) fNotifyList.NotifyAll(this, events);
}

void TKestopad::PlaceCaret() {
    if (!HasWindow()) return;
    // With wrapping the caret stays inside the line's width: at 300 of 300 it is drawn at 299.
    const std::int32_t x = fWordWrap && fCaretX >= fLineWidth ? fLineWidth - 1 : fCaretX;
    View()->SetCaretPos(x, fCaretY);
}

std::int32_t TKestopad::CaretPixelWidth() {
    if (fSelLen == 0 && fOverwrite && fOptions.Contains(kpoWideOverwriteCaret)) return fcp->DisplayWidth();
    return CaretWidth();
}


void TKestopad::RefreshView() {
    if (!HasWindow()) return;
    // The text may have become shorter: back into the scroll range, telling the listeners.
    const auto alive = fAlive;
    SetTopLeft(fTopOrigin, fDisplayLeft, 0);
    if (!*alive) return;
    Invalidate();
    UpdateCaret();
}

}  // namespace kesto
