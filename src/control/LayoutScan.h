#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "control/Kestopad.h"
#include "textstore/StyleCursor.h"

namespace kesto {

// The font the layout measures with, following the extended style of the text. Changing
// only the highlight bit keeps the font; every change measures the blanks of the new font.
class TLayoutFont {
public:
    TLayoutFont(TKestopad& control, TCanvas* canvas) : fControl(control), fCanvas(canvas) {}

    // The font of the extended style ext, for text under the record dyn.
    void Select(TFontStyles ext, const DynInfoRec& dyn);
    // Takes the canvas's font as already selected for ext.
    void Assume(TFontStyles ext, const DynInfoRec& dyn);
    std::int32_t RunningSpace() const { return fControl.fRunningSpaceWidth; }
    std::int32_t SpaceKern() const { return fControl.fSpaceKern; }
    // The width of text[from, to) in the current font, in pieces of at most MaxOneShotChars,
    // upper-cased where keywords are drawn so.
    std::int32_t Measure(const char16_t* text, std::int32_t from, std::int32_t to) const;
    // Keywords are drawn upper-cased: the text as drawn and measured.
    bool UpperCased() const { return fUpper; }
    std::u16string_view Drawn(const char16_t* text, std::int32_t from, std::int32_t to) const;

private:
    TKestopad& fControl;
    TCanvas* fCanvas;
    bool fUpper = false;
    mutable std::u16string fUpperText;
};

// The static and dynamic style at a place of a paragraph, and the extended style they make.
struct TStyleState {
    TStyleCursor Look;
    TFontStyles Ext;
};

// One run of FormatParagraph.
class TLayoutScan {
public:
    TLayoutScan(TKestopad& control, TCanvas* canvas, ParInfo* par, std::int32_t width);

    // Lays out from line firstLine; see TKestopad::FormatParagraph.
    void Run(bool setupFont, bool complete, std::int32_t& lineCount, std::int32_t& lineDelta, std::int32_t& lastLine,
             std::int32_t& firstLine);

private:
    std::int32_t WrapLimit();
    std::int32_t NextTab(std::int32_t x) const;
    // The walk reaches character index: records starting there take effect.
    void AdvanceDyn(std::int32_t index);
    // The walk passes the format code at index.
    void PassCode(std::int32_t index);
    // The extended style and the font after the look changed.
    void Restyle();
    TStyleState StateAt(std::int32_t index, TStyleState from, std::int32_t fromIndex) const;
    void Restore(const TStyleState& state);
    bool IsCode(char16_t c) const { return fState.Look.IsCode(c); }
    bool IsWrapChar(char16_t c) const;
    bool StartsInsideWord(std::int32_t start) const;
    // Appends a finished line; answers true when the old lines from here on are still valid.
    bool CloseLine(LineInfo line);
    LineInfo* PreviousLine();
    static LineInfo UnstretchedLine(std::int32_t start, std::int32_t stop, std::int32_t width, TFontStyles style);

    TKestopad& fControl;
    TLayoutFont fFont;
    ParInfo* fPar;
    std::int32_t fWidth;
    const char16_t* fText;
    std::int32_t fLen;
    bool fColumnMode = false;
    std::int32_t fW = 1;

    TStyleState fState;
    std::vector<LineInfo> fOld;  // the line table before, the line before FirstLine kept up to date
    std::vector<LineInfo> fNew;
    std::int32_t fFirstLine = 0;
    std::int32_t fLastLine = 0;
    bool fComplete = true;
    bool fPreviousChanged = false;
};

}  // namespace kesto
