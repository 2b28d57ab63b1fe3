#pragma once

#include <algorithm>
#include <cstdint>

#include "control/Kestopad.h"
#include "control/LayoutScan.h"
#include "textstore/StyleCodes.h"

namespace kesto {

// The dynamic record in force while a line is walked from its start.
class TRecordCursor {
public:
    TRecordCursor(const ParInfo* par, const LineInfo& line)
        : fCodes(ParIsExtended(par) ? &par->ParExtra->DynCodes : nullptr) {
        fNb = static_cast<std::int32_t>(line.StartDynNb);
        if (fCodes != nullptr) fNb = std::min(fNb, static_cast<std::int32_t>(fCodes->size()));
        fDyn = fNb > 0 ? &(*fCodes)[static_cast<std::size_t>(fNb - 1)] : ParGetStartDyn(par);
    }
    const DynInfoRec& InForce() const { return *fDyn; }
    // Whether a record not passed yet starts at or before k.
    bool At(std::int32_t k) const {
        return fCodes != nullptr && fNb < static_cast<std::int32_t>(fCodes->size()) &&
               (*fCodes)[static_cast<std::size_t>(fNb)].DynOffset <= k;
    }
    // Moves past the records starting at or before k; answers whether any did.
    bool Pass(std::int32_t k) {
        bool passed = false;
        for (; At(k); passed = true) fDyn = &(*fCodes)[static_cast<std::size_t>(fNb++)];
        return passed;
    }

private:
    const TDynInfoArray* fCodes;
    std::int32_t fNb = 0;
    const DynInfoRec* fDyn = &NullDyn;
};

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
    TLineWalker(TKestopad& control, TCanvas* canvas, ParInfo* par, const LineInfo& line, std::int32_t startX,
                std::int32_t extra, std::int32_t spaces, std::int32_t tabStops, std::int32_t spaceWidth, bool staticFormat)
        : fControl(control),
          fFont(control, canvas),
          fPar(par),
          fLine(line),
          fText(par->ParText),
          fRecords(par, line),
          fStartX(startX),
          fTabStops(tabStops),
          fSpaceWidth(spaceWidth),
          fStaticFormat(staticFormat) {
        fSpread = TBlankSpread(extra, spaces);
        fStyle = line.StartAttrib;
        SelectFont();
    }

    // The x of offset `to` on the line (the start of the character there).
    std::int32_t XAt(std::int32_t to) {
        to = std::clamp(to, fLine.Start, fLine.Stop);
        std::int32_t x = 0;
        std::int32_t run = fLine.Start;
        for (std::int32_t k = fLine.Start; k < to; ++k) {
            if (PassRecords(k)) {
                x += fFont.Measure(fText, run, k);
                run = k;
                SelectFont();
            }
            const char16_t c = fText[k];
            if (c == u'\t' || IsCode(c)) {
                x += fFont.Measure(fText, run, k);
                run = k + 1;
                if (c == u'\t')
                    x = NextTab(x);
                else
                    Toggle(c);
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
            if (PassRecords(k)) {
                SelectFont();
                alone = true;
            }
            const char16_t c = fText[k];
            std::int32_t w = 0;
            if (c == u'\t') {
                w = fStartX + NextTab(x - fStartX) - x;
                alone = true;
            } else if (IsCode(c)) {
                Toggle(c);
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
        for (std::int32_t i = fLine.Start; i < k; ++i) {
            PassRecords(i);
            if (IsCode(fText[i])) ToggleStyleCode(fStyle, fText[i]);
        }
        PassRecords(k);
        SelectFont();
        return fFont.Measure(fText, k, k + 1);
    }

private:
    bool IsCode(char16_t c) const { return fStaticFormat && IsFormatCode(c); }
    std::int32_t NextTab(std::int32_t x) const {
        if (fTabStops == 0) return x;
        const std::int32_t step = std::max(1, fTabStops > 0 ? fTabStops * fSpaceWidth : -fTabStops);
        return (x / step + 1) * step;
    }
    bool PassRecords(std::int32_t k) { return fRecords.Pass(k); }
    void Toggle(char16_t c) {
        ToggleStyleCode(fStyle, c);
        SelectFont();
    }
    void SelectFont() {
        // Drawing ignores the highlight bit for the font.
        TFontStyles ext = fControl.AttrToExtFontStyles(fStyle, fRecords.InForce().DynStyle);
        ext.Exclude(fsHighlight);
        fFont.Select(ext, fRecords.InForce());
    }
    std::int32_t Stretch(std::int32_t k) { return k < fLine.JustifyStart ? 0 : fSpread.Next(); }

    TKestopad& fControl;
    TLayoutFont fFont;
    ParInfo* fPar;
    LineInfo fLine;
    const char16_t* fText;
    TRecordCursor fRecords;
    std::int32_t fStartX;
    std::int32_t fTabStops, fSpaceWidth;
    bool fStaticFormat;
    TFontStyles fStyle;
    TBlankSpread fSpread;
};

}  // namespace kesto
