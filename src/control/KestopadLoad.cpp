/*
 * Reads and writes the pad's text through its paragraph store, and switches or cleans that text as
 * a whole. LoadText empties the store and the undo record, lets the store read the stream with the
 * control locked, then resets caret, navigators and scroll position in one closing step before the
 * last events go out; SaveText only has the store write itself. Handlers may destroy the control
 * in the middle, so loading and saving hold the store and the alive flag in locals and test the
 * flag before touching a member again.
 */
#include <algorithm>
#include <string>

#include "control/Kestopad.h"
#include "control/ScopeGuards.h"
#include "platform/Utf16.h"
#include "textstore/StyleCodes.h"

namespace kesto {

// Returns an empty callback when no handler is set; otherwise the result of Fire travels back to
// the store and decides whether it goes on.
TListProgressEvent TKestopad::ProgressReporter() {
    if (!OnProgress) return {};
    // A handler that destroys the control stops the store where it is.
    return [this](TParagraphsList&) { return Fire(OnProgress, this); };
}

void TKestopad::LoadFromStream(TStream& Stream, bool Ascii) { LoadText(Stream, Ascii ? tfBytes : tfUtf16, false); }

void TKestopad::SaveToStream(TStream& Stream, bool Ascii) { SaveText(Stream, Ascii ? tfBytes : tfUtf16, false); }

// False means that a handler destroyed the control; a failed read comes out as an exception
// instead, after finish has run.
bool TKestopad::LoadText(TStream& Stream, TTextForm Form, bool Exact) {
    const std::shared_ptr<TParagraphsList> keep = fParagraphs;  // the store outlives a handler's destruction
    TParagraphsList& list = *keep;
    const auto alive = fAlive;
    fModified = true;
    TRaisedCount lock(fLockedCount, fAlive);
    // Taken before CleanUp, because finish needs the old count: 10 lines before and 4 after give
    // an fModLinesOffset of 6 under an outer lock.
    const std::int32_t linesBefore = list.fTrueLineCount;
    list.CleanUp();
    for (TKestoNavigator* nav : fNavigators) nav->Invalidate();
    fUpText.clear();
    fUndo.Clear();
    fBlockSelection = false;
    fLoadStreamSize = Stream.Size();
    fLastLoad = {};

    // Whatever the load ended with, the control shows what was read.
    auto finish = [&] {
        // The lock goes first: with this method's own count still raised, the tests for zero below
        // would fail even when no caller holds a lock.
        lock.Lower();
        fMaxLineWidth = 0;
        fMaxLineNumber = -1;
        fStartLineSelection = -1;
        fSelLen = 0;
        fXCaretRunningPos = INT32_MIN;
        fExtraCols.clear();
        fcp = fSelStart;
        for (TKestoNavigator* nav : fNavigators) {
            nav->Invalidate();
            nav->SetPos(0);
        }
        fDisplayLeft = 0;
        fTopOrigin = 0;
        if (fLockedCount == 0) {
            list.fModStartPar = list.Count();
            list.fModStopPar = -1;
            list.fModStartLine = list.fTrueLineCount;
            list.fModLinesOffset = 0;
        } else {
            list.fModLinesOffset = linesBefore - list.fTrueLineCount;
        }
        list.fModified = false;
        if (fLockedCount == 0 && !ComponentState().Contains(csReading)) {
            list.MarkUnformatted();
            if (fUpdateMode == umImmediate) ReformatAll();
            if (!*alive) return;
            SignalFormatThread();
        }
        KeepLineHeightCapped();
        InvalidateAll();
    };

    try {
        {
            const TRaisedFlag loading(fLoadingContent, fAlive);
            // Goes in as the current setting and comes back as the store left it; it is adopted
            // only under kpoAutoLineBreak.
            TkpsLineBreak lineBreak = static_cast<TkpsLineBreak>(LineBreak);
            const TLoadReport report =
                list.LoadFromStream(Stream, Form, fNullReplacement, !Exact && fOptions.Contains(kpoDiscardTrailingSpaces), lineBreak,
                                    ProgressReporter(), static_cast<std::int32_t>(ProgressInterval));
            if (!*alive) return false;
            fLastLoad = report;
            if (fOptions.Contains(kpoAutoLineBreak)) LineBreak = static_cast<TKestoLineBreak>(lineBreak);
        }
        if (!Fire(OnParse, this, 0, list.fTextLen)) return false;
    } catch (...) {
        if (*alive) finish();
        throw;
    }
    finish();
    if (!*alive || !Fire(OnProgress, this)) return false;
    Change();
    return *alive;
}

bool TKestopad::SaveText(TStream& Stream, TTextForm Form, bool Exact) {
    const std::shared_ptr<TParagraphsList> keep = fParagraphs;
    const auto alive = fAlive;
    const TRaisedFlag saving(fSavingContent, fAlive);
    // The edits took out the stray pairs they made; the codes a file came with stay.
    const TSaveReport report = keep->SaveToStream(Stream, Form, false, !Exact && fOptions.Contains(kpoDiscardTrailingSpaces),
                                                  static_cast<TkpsLineBreak>(LineBreak), ProgressReporter(),
                                                  static_cast<std::int32_t>(ProgressInterval));
    if (!*alive) return false;
    fLastSave = report;
    return true;
}

void TKestopad::SetNullReplacement(char16_t v) {
    if (v == u'\r' || v == u'\n' || IsFormatCode(v))
        throw EKestopadError("NullReplacement cannot be a line break or a format code (" + std::to_string(int{v}) + ")");
    fNullReplacement = v;
}

void TKestopad::SetStaticFormat(bool v) {
    if (v == fParagraphs->fStaticFormat) return;
    fParagraphs->fStaticFormat = v;
    // While the component is still being read, only the flag is stored.
    if (ComponentState().Contains(csReading)) return;
    RecomputeStartStyles();
}

// The codes are read (or no longer read) in place: the text, its attributes and the
// modified state stay as they are; only start styles and the layout change.
void TKestopad::RecomputeStartStyles() {
    TParagraphsList& list = *fParagraphs;
    const bool codes = list.fStaticFormat;
    TFontStyles running;
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        ParInfo* par = list.ParPtr(p);
        // The start style must be set before the paragraph's own codes are toggled, as running
        // still holds the state at the end of the paragraph before: a style left on in paragraph 0
        // starts paragraph 1. Without codes, running never changes.
        ParSetStartAttrib(par, running);
        if (!codes) continue;
        const std::int32_t length = ParGetLength(par);
        for (std::int32_t i = 0; i < length; ++i) ToggleStyleCode(running, par->ParText[i]);
    }
    const auto alive = fAlive;
    InvalidateAll();
    ReformatAll();
    if (*alive && fLockedCount == 0) UpdateCaret();
}

// Drops the blanks that end paragraphs, each removal an edit through the store (so navigators
// move with the text and nothing else of it changes) and all of them one undo step. The
// selection and Modified stay as they were.
void TKestopad::DiscardTrailingBlanks() {
    TParagraphsList& list = *fParagraphs;
    const auto alive = fAlive;
    const bool wasModified = fModified;
    // Navigators rather than numbers, because each removal shifts the positions after it.
    TKestoNavigator selStart(this), selStop(this);
    selStart.Assign(*fSelStart);
    selStop.Assign(*fSelStop);
    const std::int32_t selLength = fSelLen;
    const bool caretAlone = fcp == fIndependantCpNav;
    EditLocked(
        [&] {
            const TRaisedFlag noStripping(fInStripCodes, fAlive);
            for (std::int32_t p = 0; p < list.Count() && *alive; ++p) {
                const ParInfo* par = list.ParPtr(p);
                const std::int32_t length = ParGetLength(par);
                // For "ab  " length is 4 and keep ends at 2, so positions 2 to 4 are selected and
                // removed; a paragraph of blanks goes down to 0.
                std::int32_t keep = length;
                while (keep > 0 && IsBlank(par->ParText[keep - 1])) --keep;
                if (keep == length) continue;
                SelectInParagraph(p, keep, length);
                ReplaceSelection(nullptr, false);
            }
            if (!*alive) return;
            fSelStart->Assign(selStart);
            fSelStop->Assign(selStop);
            fSelLen = selLength;
            // The length's sign tells which end holds the caret: negative for the stop, otherwise
            // the start.
            fcp = caretAlone ? fIndependantCpNav : selLength < 0 ? fSelStop : fSelStart;
            fModified = wasModified;
        },
        true);
}

}  // namespace kesto
