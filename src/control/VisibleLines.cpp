#include "control/VisibleLines.h"

#include "textstore/LinesList.h"

namespace kesto {

TVisibleLines::TVisibleLines(TKestopad& Pad, std::int32_t Line) : fList(Pad.IParList()), fNav(&Pad), fLine(Line) {
    if (AtEnd()) return;
    fNav.SetVisibleLineNumber(Line);
    EnterPar(fNav.ParNumber(), fNav.ParLine(), -1);
}

void TVisibleLines::EnterPar(std::int32_t ParNb, std::int32_t ParLine, std::int32_t TrueStart) {
    fParNb = ParNb;
    fPar = fList.ParPtr(ParNb);
    fParLine = ParLine;
    fShown = ParShownLines(fPar);
    fTrueStart = TrueStart;
}

std::int32_t TVisibleLines::TrueLine() const {
    if (fTrueStart < 0) fTrueStart = fList.TrueStartLine(fParNb);
    return fTrueStart + fParLine;
}

LineInfo TVisibleLines::Info() const { return TLinesList(fPar).Get(fParLine); }

void TVisibleLines::Next() {
    ++fLine;
    if (++fParLine < fShown || AtEnd()) return;
    const std::int32_t next = fParNb + 1;
    if (!fList.ParPtr(next)->ParState.Contains(kppHidden)) {
        // The next paragraph's true lines follow all of this one's, shown or not.
        EnterPar(next, 0, fTrueStart < 0 ? -1 : fTrueStart + ParGetLineCount(fPar));
        return;
    }
    // Hidden paragraphs start at the visible line after the last one shown, as the shown
    // paragraph after them does: the search finds that one.
    fNav.SetVisibleLineNumber(fLine);
    EnterPar(fNav.ParNumber(), 0, -1);
}

}  // namespace kesto
