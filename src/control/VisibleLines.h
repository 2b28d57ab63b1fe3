#pragma once

#include <cstdint>

#include "control/Kestopad.h"

namespace kesto {

// The lines the text shows, walked from top to bottom: the screen, the gutter, the collapse
// marks, the printed page and the preview go through them alike. Paragraphs that folds hide
// are stepped over at once (a folded block of a million paragraphs costs a search, not a
// million steps), and a folded block's start shows its first line only.
//
// The walk reads the store as it is: it must not live across an edit.
class TVisibleLines {
public:
    // Placed on visible line Line (from 0); AtEnd when the text shows no such line.
    TVisibleLines(TKestopad& Pad, std::int32_t Line);

    bool AtEnd() const { return fLine >= fList.fVisibleLineCount || fLine < 0; }
    // The visible line number, and the true one, which counts the lines that folds hide.
    std::int32_t Line() const { return fLine; }
    std::int32_t TrueLine() const;
    std::int32_t ParNumber() const { return fParNb; }
    ParInfo* Par() const { return fPar; }
    // The line's index among its paragraph's display lines, and the line itself.
    std::int32_t ParLine() const { return fParLine; }
    LineInfo Info() const;
    bool FirstOfPar() const { return fParLine == 0; }
    // Whether the line ends its paragraph (the paragraph mark stands at its end). The one line
    // a folded start shows is not its last.
    bool LastOfPar() const { return fParLine == ParGetLineCount(fPar) - 1; }
    // On to the next shown line.
    void Next();

private:
    void EnterPar(std::int32_t ParNb, std::int32_t ParLine, std::int32_t TrueStart);

    TParagraphsList& fList;
    TKestoNavigator fNav;  // places the walk on a visible line
    std::int32_t fLine = 0;
    std::int32_t fParNb = 0;
    ParInfo* fPar = nullptr;
    std::int32_t fParLine = 0;
    std::int32_t fShown = 0;  // lines the paragraph shows
    // The paragraph's first true line, -1 until asked for: painting never needs it.
    mutable std::int32_t fTrueStart = -1;
};

}  // namespace kesto
