// Drag and drop with other windows: the selection dragged out of the control through the
// platform's drag, and text dragged in from elsewhere, or coming back from the control's own
// drag.
#include <algorithm>

#include "control/ClipboardFormats.h"
#include "control/Kestopad.h"

namespace kesto {

void TKestopad::DragOutside() {
    const auto alive = fAlive;
    fDraggingOutside = true;
    ShowMouseCursor();
    const TDropAction proposed = fLastMouseShift.Contains(ssCtrl) ? daCopy : daMove;
    const TDropAction done = View()->DoDragDrop(SelectionContents(), {daCopy, daMove}, proposed);
    if (!*alive) return;
    // A drop back on the control has moved or copied the text there already and ended the
    // drag: what the selection holds now is the dropped text, not to be deleted.
    const bool movedAway = done == daMove && fDragging;
    EndMouseGesture();
    fDraggingOutside = false;
    fMouseInSel = false;
    if (movedAway) {
        fUndo.Break = true;
        SetSelTextBuf(nullptr);
        if (!*alive) return;
        fUndo.Break = true;
    }
    UpdateCaret(true);
    if (!*alive) return;
    ScrollInView();
    if (*alive) ShowMouseCursor();
}

bool TKestopad::AcceptsDrop(const TDragRec& Drag) const {
    return HasWindow() && !Locked() && !ReadOnly && !fDisplayOnly && Drag.Data != nullptr && Drag.Data->HasText();
}

TDropAction TKestopad::DragOver(const TDragRec& Drag) {
    const auto alive = fAlive;
    if (!AcceptsDrop(Drag) || !PlaceMouseNav(Drag.Pos.X, Drag.Pos.Y)) return daNone;
    const bool entering = !fDropTarget;
    fDropTarget = true;
    MoveCp(fMouseNav->Pos());
    if (!*alive) return daNone;
    // Without the focus the window has no caret: one shows where the text would go all the same.
    if (!fFocused) {
        if (entering)
            MakeCaret();
        else
            PlaceCaret();
    }
    return Drag.Proposed;
}

void TKestopad::DragLeave() { EndDropFeedback(); }

void TKestopad::EndDropFeedback() {
    if (!fDropTarget) return;
    fDropTarget = false;
    if (!fFocused && HasWindow()) View()->DestroyCaret();
    fcp = fSelLen < 0 ? fSelStop : fSelStart;
    UpdateCaret();
}

TDropAction TKestopad::DragDrop(const TDragRec& Drag) {
    const auto alive = fAlive;
    EndDropFeedback();
    if (!*alive || !AcceptsDrop(Drag) || !PlaceMouseNav(Drag.Pos.X, Drag.Pos.Y)) return daNone;
    if (fDragging) {
        // The control's own drag came back: a drop inside, as with the mouse alone. The source
        // hears of a copy, so that it deletes nothing.
        Drop(Drag.Proposed == daCopy, Drag.Pos.X, Drag.Pos.Y);
        return daCopy;
    }
    const TClipContents contents = Drag.Data->Contents({kColumnBlockFormat});
    if (!contents.Text) return daNone;
    InsertDropped(contents);
    return Drag.Proposed;
}

void TKestopad::InsertDropped(const TClipContents& Contents) {
    const auto alive = fAlive;
    SetSelStart(fMouseNav->Pos());
    if (!*alive) return;
    const std::int32_t at = fcp->Pos(), par = fcp->ParNumber();
    const std::int32_t column = ColumnsBefore(par, fcp->ParOffset());
    const bool block = InsertsAsBlock(Contents);
    InsertContents(Contents);
    if (!*alive) return;
    if (block) {
        // Every line went in at the same column: the block reaches to the end of the widest.
        const std::vector<std::u16string> lines = BlockLines(*Contents.Text);
        std::int32_t stop = column;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::int32_t p = par + static_cast<std::int32_t>(i);
            const auto end = static_cast<std::int32_t>(ColumnToOffset(p, column) + lines[i].size());
            stop = std::max(stop, ColumnsBefore(p, end));
        }
        SelectBlock(column, par, stop, par + static_cast<std::int32_t>(lines.size()) - 1);
    } else {
        SelectFromTo(at, fcp->Pos());
        UpdateCaret();
    }
    if (*alive) ScrollInView();
}

}  // namespace kesto
