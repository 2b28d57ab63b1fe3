#pragma once

#include <algorithm>
#include <cstdint>

#include "control/Kestopad.h"
#include "control/LayoutScan.h"
#include "control/TabStops.h"
#include "textstore/StyleCursor.h"

namespace kesto {

// How a justified line's extra pixels fall on its stretched blanks: each gets Extra / Spaces,
// and the remainder one pixel at a time, spread evenly from half a step in. Painting and
// caret placement both take blanks from it in order, so glyphs and caret agree.
class TBlankSpread {
public:
    TBlankSpread() = default;
    TBlankSpread(std::int32_t extra, std::int32_t spaces) {
        if (spaces > 0 && extra > 0) {
            fBase = extra / spaces;
            fRem = extra % spaces;
            fAcc = fRem / 2;
            fSpaces = spaces;
        }
    }
    bool Active() const { return fSpaces > 0; }
    // The extra pixels of the next stretched blank.
    std::int32_t Next() {
        if (fSpaces == 0) return 0;
        std::int32_t extra = fBase;
        fAcc += fRem;
        if (fAcc >= fSpaces) {
            ++extra;
            fAcc -= fSpaces;
        }
        return extra;
    }

private:
    std::int32_t fBase = 0, fRem = 0, fAcc = 0, fSpaces = 0;
};

// Walks one laid-out line from its start, keeping the style, the font and the x of the
// place reached: runs between font changes are measured at once, tabs go to their stops and
// the blanks of a justified line get their share of the extra width.
class TLineWalker {
public:
    TLineWalker(TKestopad& control, TCanvas* canvas, const ParInfo* par, const LineInfo& line, std::int32_t startX,
                std::int32_t extra, std::int32_t spaces)
        : fControl(control),
          fFont(control, canvas),
          fLine(line),
          fText(par->ParText),
          fLook(TStyleCursor::AtLine(par, line, control.StaticFormat())),
          fStartX(startX) {
        fSpread = TBlankSpread(extra, spaces);
        SelectFont();
    }

    // The x of offset `to` on the line (the start of the character there).
    std::int32_t XAt(std::int32_t to) {
        to = std::clamp(to, fLine.Start, fLine.Stop);
        std::int32_t x = 0;
        std::int32_t run = fLine.Start;
        for (std::int32_t k = fLine.Start; k < to; ++k) {
            if (fLook.Reach(k)) {
                x += fFont.Measure(fText, run, k);
                run = k;
                SelectFont();
            }
            const char16_t c = fText[k];
            if (c == u'\t' || fLook.IsCode(c)) {
                x += fFont.Measure(fText, run, k);
                run = k + 1;
                if (c == u'\t')
                    x = NextTab(x);
                else
                    PassCode(k);
            } else if (c == u' ') {
                x += Stretch(k);
            }
        }
        x += fFont.Measure(fText, run, to);
        return fStartX + x;
    }

    // The offset of the first character whose middle lies beyond x, or the line's end.
    std::int32_t OffsetAt(std::int32_t target) {
        std::int32_t x = fStartX;
        bool alone = true;  // the next character is measured alone (after a font change)
        for (std::int32_t k = fLine.Start; k < fLine.Stop; ++k) {
            if (fLook.Reach(k)) {
                SelectFont();
                alone = true;
            }
            const char16_t c = fText[k];
            std::int32_t w = 0;
            if (c == u'\t') {
                w = fStartX + NextTab(x - fStartX) - x;
                alone = true;
            } else if (fLook.IsCode(c)) {
                PassCode(k);
                alone = true;
            } else {
                const std::int32_t single = fFont.Measure(fText, k, k + 1);
                w = alone ? single : fFont.Measure(fText, k - 1, k + 1) - fFont.Measure(fText, k - 1, k);
                if (c == u' ') w += Stretch(k);
                alone = false;
            }
            if (x + w / 2 > target) return k;
            x += w;
        }
        return fLine.Stop;
    }

    // The width of the character at offset k alone, in its style.
    std::int32_t WidthAt(std::int32_t k) {
        fLook.WalkTo(fLine.Start, k);
        SelectFont();
        return fFont.Measure(fText, k, k + 1);
    }

private:
    std::int32_t NextTab(std::int32_t x) const { return NextTabX(x, fControl.TabStops(), fControl.SpaceWidth()); }
    void PassCode(std::int32_t k) {
        fLook.Pass(k);
        SelectFont();
    }
    void SelectFont() {
        // Drawing ignores the highlight bit for the font.
        TFontStyles ext = fControl.AttrToExtFontStyles(fLook.Style(), fLook.InForce().DynStyle);
        ext.Exclude(fsHighlight);
        fFont.Select(ext, fLook.InForce());
    }
    std::int32_t Stretch(std::int32_t k) { return k < fLine.JustifyStart ? 0 : fSpread.Next(); }

    TKestopad& fControl;
    TLayoutFont fFont;
    LineInfo fLine;
    const char16_t* fText;
    TStyleCursor fLook;
    std::int32_t fStartX;
    TBlankSpread fSpread;
};

}  // namespace kesto
