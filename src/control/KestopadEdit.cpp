// The edit operation: every change of the text goes through ReplaceSelection.
#include <algorithm>
#include <functional>
#include <iterator>

#include "control/Kestopad.h"
#include "control/ScopeGuards.h"
#include "formatting/Parsing.h"
#include "formatting/ReparseStretch.h"
#include "platform/Utf16.h"
#include "textstore/DynRange.h"
#include "textstore/NavigatorEdits.h"
#include "textstore/StyleCodes.h"

namespace kesto {

namespace {

// Made by parsing: active and content-dependent.
bool IsKeyRecord(const DynInfoRec& rec) { return (rec.DynStyle & 0xC0) == 0xC0; }

bool IsFixedStyle(const DynInfoRec& rec) { return rec.IsActive() && (rec.DynStyle & kDynContentDependent) == 0; }

bool HasBreak(const char16_t* t) {
    if (t == nullptr) return false;
    for (; *t != 0; ++t)
        if (*t == u'\r' || *t == u'\n') return true;
    return false;
}

// The records of a paragraph from one offset to another, both included.
TDynInfoArray RecordsBetween(const ParInfo* par, std::int32_t from, std::int32_t to) {
    TDynInfoArray records;
    if (ParIsExtended(par))
        std::copy_if(par->ParExtra->DynCodes.begin(), par->ParExtra->DynCodes.end(), std::back_inserter(records),
                     [&](const DynInfoRec& r) { return r.DynOffset >= from && r.DynOffset <= to; });
    return records;
}

}  // namespace

void TKestopad::SetSelTextBuf(const char16_t* t) {
    if (!Fire(OnBeforeChange, this, t) || !fNotifyList.NotifyAll(this, {kpeBeforeChange})) return;
    ReplaceSelection(t, false);
}

void TKestopad::TakeWholeBreaks() {
    // An end between the CR and the LF of a break takes the whole break: the start goes
    // before the CR, the stop of a selection past the LF (an empty one stays before the CR).
    const bool emptySelection = fSelStart->Pos() == fSelStop->Pos();
    if (fSelStart->ParOffset() > ParGetLength(fSelStart->Par())) fSelStart->SetParOffset(ParGetLength(fSelStart->Par()));
    if (fSelStop->ParOffset() > ParGetLength(fSelStop->Par())) {
        if (emptySelection)
            fSelStop->Assign(*fSelStart);
        else
            fSelStop->SetPos(fSelStop->Pos() + 1);
    }
    const std::int32_t span = fSelStop->Pos() - fSelStart->Pos();
    fSelLen = fSelLen < 0 ? -span : span;
}

std::int32_t TKestopad::ReplaceSelection(const char16_t* t, bool Replay) {
    TParagraphsList& list = *fParagraphs;
    const auto alive = fAlive;

    TakeWholeBreaks();
    const std::int32_t span = fSelStop->Pos() - fSelStart->Pos();
    const bool noText = t == nullptr || *t == 0;
    if (span == 0 && noText && !fBlockSelection) return fSelStart->Pos();

    if (fBlockSelection) {
        if (noText) {
            DeleteColumnBlock();
            return *alive ? fSelStop->Pos() : 0;
        }
        // Typing over a block is one step: the block goes, the text comes where it began.
        std::int32_t end = 0;
        EditLocked([&] {
            DeleteColumnBlock();
            if (*alive) end = ReplaceSelection(t, Replay);
        });
        return end;
    }

    fExtraCols.clear();
    fXCaretRunningPos = INT32_MIN;
    fModified = true;
    const std::int32_t oldStop = fSelStop->Pos();
    const std::int32_t oldStopPar = fSelStop->ParNumber();
    fSelStop->RightOfDyn();
    // The attribute after the range, this edit's own: a parse run from a handler meanwhile
    // must not change it.
    DynInfoRec final = fSelStop->DynAttr();
    final.CollpsState.Exclude(kpdCollapsed);  // the edit unfolds the sections around its end
    if (fMaxLineNumber >= 0 && fMaxLineNumber >= fSelStart->TrueLineNumber() && fMaxLineNumber <= fSelStop->TrueLineNumber())
        fMaxLineNumber = -1;
    fStartLineSelection = -1;
    fMarginAnchor = -1;

    // What the edit replaces, for the history: recorded only once the insertion succeeded.
    const bool record = !Replay && !fInUndo && !ComponentState().Contains(csLoading) &&
                        !ComponentState().Contains(csDesigning) && fUndo.MaxLevel() != 0;
    const bool trim = !Replay && !fInsertExactly && fOptions.Contains(kpoDiscardTrailingSpaces);
    const std::int32_t selStart = fSelStart->Pos();
    const std::int32_t caret = fcp->Pos();
    std::u16string selected, blanksBefore;
    if (record) {
        selected.resize(static_cast<std::size_t>(span));
        fSelStart->GetTextBuf(selected.data(), span);
        if (trim && HasBreak(t)) {
            // A break typed after blanks drops them: they belong to what is replaced.
            const ParInfo* par = fSelStart->Par();
            std::int32_t from = fSelStart->ParOffset();
            while (from > 0 && IsBlank(par->ParText[from - 1])) --from;
            blanksBefore.assign(par->ParText + from, static_cast<std::size_t>(fSelStart->ParOffset() - from));
        }
    }

    std::int32_t lengthChange = 0, linesChange = 0;
    bool removedDyn = false;
    {
        const TRaisedCount lock(fLockedCount, fAlive);
        list.InsertBuf(t, *fSelStart, *fSelStop, trim, !Replay && !fNoCheckFormat, lengthChange, linesChange, removedDyn);
    }
    if (record) {
        const std::int32_t newStart = fSelStart->Pos();
        std::u16string replaced = std::move(selected);
        if (newStart < selStart)
            replaced.insert(0, blanksBefore.substr(blanksBefore.size() - static_cast<std::size_t>(selStart - newStart)));
        fUndo.RecordEdit(newStart, replaced, caret, fUndoGroup, fSelStop->Pos());
    }
    ParInfo* startPar = fSelStart->Par();
    if (fLockedCount > 0) startPar->ParState.Exclude(kppFormatted);
    MoveNavigatorsAfterEdit(*this, *fSelStart, *fSelStop, oldStop, oldStopPar);

    // What must be parsed again.
    fformnav1->Assign(*fSelStart);
    fformnav2->Assign(*fSelStop);
    bool parse = WidenParseRange(removedDyn, final);
    startPar = fSelStart->Par();
    if (startPar->ParState.Contains(kppParseAll)) {
        startPar->ParState.Exclude(kppParseAll);
        const bool samePar = fformnav2->ParNumber() == fformnav1->ParNumber();
        fformnav1->SetParOffset(0);
        if (samePar) fformnav2->SetParOffset(ParGetLength(fformnav2->Par()));
        parse = true;
    }
    if (parse) {
        if (OnParse) {
            startPar->ParState.Exclude(kppFormatted);
            const TRaisedCount lock(fLockedCount, fAlive);
            if (!Fire(OnParse, this, fSelStart->Pos(), fSelStop->Pos())) return 0;
            startPar = fSelStart->Par();
        }
        if (fLockedCount > 0) {
            startPar->ParState = startPar->ParState - TParStates{kppSSDone, kppKeywDone};
        } else {
            const std::int32_t p = fSelStart->ParNumber();
            const auto limitToStartPar = [&] {
                if (fformnav2->ParNumber() != fformnav1->ParNumber()) {
                    fformnav2->SetParNumber(fformnav1->ParNumber());
                    fformnav2->SetParOffset(ParGetLength(fformnav2->Par()));
                }
            };
            // The stretch parsed again reaches past the edit. Where that gives its records back,
            // nothing but the edited text changed, and the layout keeps what it can of the lines.
            const bool noCompleteFormat = list.fNoCompleteFormat;
            const std::int32_t modStartLine = list.fModStartLine;
            std::int32_t stretchPar = 0, stretchFrom = 0, stretchTo = -1, stretchLine = 0;
            bool wentOn = false;  // the section pass parsed on past the stretch
            TDynInfoArray stretchRecords;
            if (startPar->ParState.Contains(kppSSDone)) {
                limitToStartPar();
                WidenReparseStretch(*this, *fformnav1, *fformnav2, final);
                if (fHighlighter != nullptr)
                    fHighlighter->FixRange(*fformnav1, *fformnav2, fKeywords.Count(), fStartStopKeys.Count());
                stretchPar = fformnav1->ParNumber();
                stretchFrom = fformnav1->ParOffset();
                stretchTo = fformnav2->ParOffset();
                stretchLine = fformnav1->TrueLineNumber();
                stretchRecords = RecordsBetween(fformnav1->Par(), stretchFrom, stretchTo);
                ParseSections(*this, *fformnav1, *fformnav2, final);
                wentOn = fformnav2->ParNumber() != stretchPar || fformnav2->ParOffset() > stretchTo;
            }
            ParInfo* par = list.ParPtr(p);
            if (par->ParState.Contains(kppKeywDone)) {
                if (fformnav1->ParNumber() != p) {
                    fformnav1->SetParNumber(p);
                }
                limitToStartPar();
                ParseKeywords(*this, *fformnav1, *fformnav2);
                list.ParPtr(p)->ParState.Include(kppKeywDone);
            }
            if (stretchTo >= 0) {
                const bool same = !wentOn && RecordsBetween(list.ParPtr(stretchPar), stretchFrom, stretchTo) == stretchRecords;
                list.fNoCompleteFormat = same && noCompleteFormat;
                list.fModStartLine = same ? modStartLine : std::min(modStartLine, stretchLine);
            }
        }
    }

    fExtraCols.clear();
    fSelLen = 0;
    fBlockSelection = false;
    if (!Replay && !fInStripCodes && StaticFormat() && StripStrayCtrlCodes) {
        StripStrayCodes(fSelStart->ParNumber(), fSelStop->ParNumber(), record);
        if (!*alive) return 0;
    }
    if (fInStripCodes) return fSelStop->Pos();
    const std::int32_t end = fSelStop->Pos();
    fSelStart->Assign(*fSelStop);
    fcp = fSelStart;
    if (fLockedCount == 0) {
        UpdateAfterChange();
        if (!*alive) return end;
    }
    list.fNoCompleteFormat = false;
    return end;
}

bool TKestopad::WidenParseRange(bool RemovedDyn, DynInfoRec& Final) {
    TParagraphsList& list = *fParagraphs;
    const DynInfoRec A = fSelStart->DynAttr();
    // On to the next record of the paragraph when the key ending there may reach back over the
    // end of the range (reach + slack), past every record there: the text after them was parsed
    // with the last one.
    const auto onToNextRecord = [&](std::int32_t slack) {
        fformnav2->RightOfDyn();
        const std::int32_t next = fformnav2->DynNb();
        const ParInfo* par = fformnav2->Par();
        if (next >= ParGetDynCount(par)) return false;
        const DynInfoRec& after = par->ParExtra->DynCodes[static_cast<std::size_t>(next)];
        if (!KeyReaches(Final.StopKLen, after.DynOffset - fformnav2->ParOffset() + slack)) return false;
        fformnav2->SetParOffset(after.DynOffset);
        fformnav2->RightOfDyn();
        Final = fformnav2->DynAttr();
        return true;
    };
    const auto widenForKey = [&] {
        if (A.Level == -1) {
            fformnav1->BackToDyn(0);
            fformnav2->ForwardToDyn(list.fTextLen);
            return;
        }
        // A key that the edit may have cut or extended: back to where it starts, left of its
        // record so that the record is parsed again, then on through the keys reaching there.
        DynInfoRec current = A;
        while (DynSectionLevel(current) >= 0) {
            const std::int32_t index = fformnav1->DynNb();
            if (index == 0) break;
            const DynInfoRec& before = fformnav1->Par()->ParExtra->DynCodes[static_cast<std::size_t>(index - 1)];
            if (!KeyReaches(current.StartKlen, fformnav1->ParOffset() - before.DynOffset)) break;
            fformnav1->SetParOffset(before.DynOffset);
            fformnav1->ForgetIndexes();
            list.fModStartLine = std::min(list.fModStartLine, fformnav1->TrueLineNumber());
            list.fNoCompleteFormat = false;
            current = fformnav1->DynAttr();
        }
        // And on to where the key after it ends.
        if (onToNextRecord(0)) list.fNoCompleteFormat = false;
    };

    if (!RemovedDyn) {
        if (!A.IsActive()) return true;
        if (!IsKeyRecord(A)) return false;  // typing inside a fixed style takes it on
        widenForKey();
        return true;
    }
    list.fNoCompleteFormat = false;
    if (IsKeyRecord(A)) {
        widenForKey();
    } else if (IsFixedStyle(A)) {
        // The removed records took the style's end with them: the new text starts without it.
        DynInfoRec plain = A;
        plain.DynStyle = 0;
        fformnav1->AddDyn(plain);
        // Every navigator after it in the paragraph, the selection's too, has one record more
        // before it now.
        ForgetNavIndexes(fNavigators, fformnav1->Pos() + 1, fformnav1->ParNumber());
    }
    if (IsKeyRecord(Final)) {
        onToNextRecord(1);
    } else if (IsFixedStyle(Final) && fformnav2->Pos() < list.fTextLen) {
        // The text after the range keeps its style.
        fformnav2->AddDyn(Final);
    }
    return true;
}

// Removes the pairs of equal codes with only other codes between them, each removal an edit of
// its own that joins this edit's undo group.
void TKestopad::StripStrayCodes(std::int32_t FromPar, std::int32_t ToPar, bool Recorded) {
    TParagraphsList& list = *fParagraphs;
    const auto alive = fAlive;
    TKestoNavigator end(this);  // the end of the new text, moving with the removals
    end.Assign(*fSelStop);
    const TRaisedFlag stripping(fInStripCodes, fAlive);
    const TRestored<bool> noCheck(fNoCheckFormat, true, fAlive);
    const TRestored<std::int32_t> group(fUndoGroup, fUndoGroup, fAlive);
    bool grouped = !Recorded || fUndoGroup != 0;
    for (std::int32_t p = FromPar; p <= std::min(ToPar, list.Count() - 1); ++p) {
        std::int32_t i = 0;
        while (i < ParGetLength(list.ParPtr(p))) {
            const ParInfo* par = list.ParPtr(p);
            const std::int32_t length = ParGetLength(par);
            const char16_t c = par->ParText[i];
            if (!IsFormatCode(c)) {
                ++i;
                continue;
            }
            std::int32_t j = i + 1;
            while (j < length && IsFormatCode(par->ParText[j]) && par->ParText[j] != c) ++j;
            if (j >= length || par->ParText[j] != c) {
                ++i;
                continue;
            }
            if (!grouped && fUndo.Level() > 0) {
                // One undo step takes back the edit and its clean-up together.
                fUndoGroup = NextUndoGroup();
                const std::int32_t last = fUndo.Level() - 1;
                const TUndoRecord& r = fUndo.At(last);
                fUndo.ReplaceAt(last, TUndoRecord(r.Start(), r.Stop(), fUndoGroup, r.Text()));
            }
            grouped = true;
            const std::int32_t start = list.StartOffsetOf(p);
            for (const std::int32_t at : {j, i}) {
                SelectRange(start + at, start + at + 1);
                ReplaceSelection(nullptr, false);
                if (!*alive) return;
            }
        }
    }
    fSelStop->Assign(end);
}

void TKestopad::DeleteColumnBlock() {
    const auto alive = fAlive;
    fBlockSelection = false;
    const std::int32_t left = std::min(fBlockStartCol, fBlockStopCol);
    const std::int32_t right = std::max(fBlockStartCol, fBlockStopCol);
    const std::int32_t first = fSelStart->ParNumber();
    const std::int32_t last = fSelStop->ParNumber();
    EditLocked(
        [&] {
            for (std::int32_t p = first; p <= last && *alive; ++p) {
                const std::int32_t a = ColumnToOffset(p, left);
                const std::int32_t b = ColumnToOffset(p, right);
                if (b <= a) continue;
                SelectInParagraph(p, a, b);
                SetSelTextBuf(nullptr);
            }
        },
        true);
}

bool TKestopad::EditLocked(const std::function<void()>& Edits, bool Batched) {
    const auto alive = fAlive;
    TParagraphsList& list = *fParagraphs;
    BeginUpdate();
    if (Batched) list.BeginOffsetBatch();
    try {
        Edits();
    } catch (...) {
        if (*alive) {
            if (Batched) list.EndOffsetBatch();
            EndUpdate();
        }
        throw;
    }
    if (!*alive) return false;
    if (Batched) list.EndOffsetBatch();
    EndUpdate();
    return *alive;
}

void TKestopad::SelectInParagraph(std::int32_t Par, std::int32_t From, std::int32_t To) {
    fBlockSelection = false;
    fSelStart->SetParNumber(Par);
    fSelStart->SetParOffset(From);
    fSelStop->SetParNumber(Par);
    fSelStop->SetParOffset(To);
    fSelLen = To - From;
    fcp = fSelStart;
}

}  // namespace kesto
