// Undo and redo replay the history through the edit operation, as exact inverses.
#include <algorithm>

#include "control/Kestopad.h"
#include "control/ScopeGuards.h"

namespace kesto {

void TKestopad::BeginUpdate() {
    // Each outermost lock is one undo group of its own.
    if (fLockedCount++ == 0) fUndoGroup = NextUndoGroup();
}

void TKestopad::EndUpdate() {
    if (fLockedCount > 0) --fLockedCount;
    if (fLockedCount > 0) return;
    fUndoGroup = 0;
    RepaintSkipped();
    const TParagraphsList& list = *fParagraphs;
    if (list.fModStopPar >= list.fModStartPar) {
        UpdateAfterChange();
    } else if (HasWindow()) {
        const auto alive = fAlive;
        UpdateCaret();  // what moved the caret under the lock waited for this
        if (!*alive) return;
        SignalFormatThread();  // a step that found the control locked did nothing
    }
}

std::int32_t TKestopad::NextUndoGroup() {
    // A loaded history may hold any id up to the largest: renumbered, the ids start again low.
    std::int32_t last = std::max(fLastUndoGroup, fUndo.MaxGroup());
    if (last == INT32_MAX) last = fUndo.RenumberGroups();
    fLastUndoGroup = last + 1;
    return fLastUndoGroup;
}

bool TKestopad::CanUndo() {
    const std::int32_t level = fUndo.Level();
    return level >= (fInUndo ? 2 : 1) && !fUndo.IsIncomplete(level - 1);
}

bool TKestopad::CanRedo() { return fInUndo ? fUndo.Level() <= fUndo.Count() : fUndo.Level() < fUndo.Count(); }

void TKestopad::Undo() { ReplayUndo(false); }

void TKestopad::Redo() { ReplayUndo(true); }

void TKestopad::ReplayUndo(bool Forward) {
    if (!Forward && fUndo.Level() > 0 && fUndo.IsIncomplete(fUndo.Level() - 1)) return;
    const auto alive = fAlive;
    const TRaisedFlag replaying(fInUndo, fAlive);
    // A group's records usually follow one another through the text (a column block): the
    // records after each step are shifted once for the whole group.
    EditLocked(
        [&] {
            for (;;) {
                std::int32_t i;
                if (Forward) {
                    if (fUndo.Level() >= fUndo.Count()) break;
                    i = fUndo.Level();
                } else {
                    if (fUndo.Level() == 0) break;
                    i = fUndo.Level() - 1;
                    fUndo.SetLevel(i);
                }
                const TUndoRecord& r = fUndo.At(i);
                const std::u16string text(r.Text());
                const std::int32_t group = r.Group();
                SelectRange(r.Start(), r.Stop());
                // The rewritten record must name exactly what the replay replaces.
                TakeWholeBreaks();
                const std::u16string replaced = GetTextPart(fSelStart->Pos(), fSelStop->Pos());
                const std::int32_t start = fSelStart->Pos();
                const std::int32_t end = ReplaceSelection(text.c_str(), true);
                if (!*alive) return;
                // The record now takes back what the replay did.
                fUndo.ReplaceAt(i, TUndoRecord(start, end, group, replaced));
                if (Forward) fUndo.SetLevel(i + 1);
                const std::int32_t next = Forward ? fUndo.Level() : fUndo.Level() - 1;
                if (group == 0 || next < 0 || next >= fUndo.Count() || fUndo.At(next).Group() != group) break;
            }
            fUndo.Break = true;
        },
        true);
}

void TKestopad::LoadUndo(TStream& Stream) {
    fUndo.LoadFromStream(Stream);
    // A position between the CR and the LF of a break names no place in the text: it moves to
    // the break's start, which keeps the record's start at or before its stop. The two records
    // next to the level name places in this text; the others are set right as a replay
    // reaches them.
    TKestoNavigator nav(this);
    const auto breakStart = [&](std::int32_t Pos) {
        if (Pos > CharCount()) return Pos;
        nav.SetPos(Pos);
        return nav.ParOffset() > ParGetLength(nav.Par()) ? Pos - 1 : Pos;
    };
    for (const std::int32_t i : {fUndo.Level() - 1, fUndo.Level()})
        if (i >= 0 && i < fUndo.Count()) fUndo.MovePositions(i, breakStart);
    fLastUndoGroup = std::max(fLastUndoGroup, fUndo.MaxGroup());
}

}  // namespace kesto
