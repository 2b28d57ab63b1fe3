#pragma once

#include <cstdint>

#include "control/Kestopad.h"
#include "control/LayoutScan.h"
#include "control/LineWalker.h"
#include "control/RunColors.h"
#include "textstore/StyleCursor.h"

namespace kesto {

// Draws the text of one laid-out line onto a canvas, run by run, placing every piece where
// the line walker measures it (so the caret stands where the glyphs are): runs end at
// dynamic records, format codes and tabs, as in the walker; pieces end there and at the
// selection's ends, at stretched or shown blanks, and after MaxOneShotChars characters.
class TLinePainter {
public:
    // StartX: where the line starts on the canvas; Top: the line's top; Right: nothing is
    // drawn beyond it.
    TLinePainter(TKestopad& Control, TCanvas& Canvas, ParInfo* Par, const LineInfo& Line, bool LastLine,
                 std::int32_t StartX, std::int32_t Top, std::int32_t Right);

    // Characters From..To of the paragraph are selected and drawn in the selection colours.
    void SetSelectedRange(std::int32_t From, std::int32_t To) {
        fSelFrom = From;
        fSelTo = To;
    }
    // Draws the line; answers the x where its text ends (the paragraph mark included).
    std::int32_t Draw();
    // The x where the paragraph mark was drawn and its width (0 when none was).
    std::int32_t MarkX() const { return fMarkX; }
    std::int32_t MarkWidth() const { return fMarkWidth; }

private:
    std::int32_t DrawText();
    bool Selected(std::int32_t k) const { return k >= fSelFrom && k < fSelTo; }
    void SelectRun();
    TRunColors ColorsAt(bool selected) const;
    // Draws text[From, To) of the current run, which started at RunStart and RunX.
    bool DrawRun(std::int32_t RunStart, std::int32_t RunX, std::int32_t To);
    void DrawPiece(std::int32_t From, std::int32_t To, std::int32_t X, std::int32_t Extra);
    void DrawTab(std::int32_t X, std::int32_t Stop);
    void OpenOrCloseWavy(std::int32_t X);
    void DrawWavy(std::int32_t X1, std::int32_t X2);

    TKestopad& fControl;
    TCanvas& fCanvas;
    TLayoutFont fFont;
    ParInfo* fPar;
    LineInfo fLine;
    bool fLastLine;
    std::int32_t fStartX, fTop, fRight;
    const char16_t* fText;
    TStyleCursor fLook;
    bool fShowBlanks, fShowTabs, fShowReturn;
    TBlankSpread fSpread;
    std::int32_t fSelFrom = 0, fSelTo = 0;

    TFontStyles fExt;
    std::int32_t fX = 0;  // from the line's start, as the walker counts
    bool fWavyOpen = false;
    std::int32_t fWavyX = 0;
    std::int32_t fMarkX = 0, fMarkWidth = 0;
};

}  // namespace kesto
