#include "control/LayoutScan.h"

#include <algorithm>

#include "control/TabStops.h"
#include "platform/Utf16.h"

namespace kesto {

// ---- TLayoutFont

void TLayoutFont::Select(TFontStyles ext, const DynInfoRec& dyn) {
    fUpper = fControl.KeywordsUpperCase() && IsKeywordRecord(dyn);
    if (fCanvas == nullptr) return;
    const std::int32_t key = static_cast<std::int32_t>(ext.Bits() & ~std::uint64_t{0x10});
    if (fControl.fLayoutCanvas == fCanvas && fControl.fLayoutExt == key) return;
    fControl.SetupFont(fCanvas->Font(), ext);
    const std::int32_t w1 = fCanvas->TextWidth(u" ");
    const std::int32_t w2 = fCanvas->TextWidth(u"  ");
    if (w1 <= 0 || w2 <= 0) {
        fControl.fRunningSpaceWidth = 1;
        fControl.fSpaceKern = 0;
    } else {
        fControl.fRunningSpaceWidth = w2 - w1;
        fControl.fSpaceKern = 2 * w1 - w2;
    }
    fControl.fLayoutCanvas = fCanvas;
    fControl.fLayoutExt = key;
}

void TLayoutFont::Assume(TFontStyles ext, const DynInfoRec& dyn) {
    fUpper = fControl.KeywordsUpperCase() && IsKeywordRecord(dyn);
    fControl.fLayoutCanvas = fCanvas;
    fControl.fLayoutExt = static_cast<std::int32_t>(ext.Bits() & ~std::uint64_t{0x10});
}

std::int32_t TLayoutFont::Measure(const char16_t* text, std::int32_t from, std::int32_t to) const {
    if (fCanvas == nullptr || to <= from) return 0;
    const std::int32_t piece = std::max(1, fControl.fMaxOneShotChars);
    std::int64_t width = 0;
    for (std::int32_t a = from; a < to; a += piece) width += fCanvas->TextWidth(Drawn(text, a, std::min(a + piece, to)));
    return static_cast<std::int32_t>(std::min<std::int64_t>(width, INT32_MAX / 2));
}

std::u16string_view TLayoutFont::Drawn(const char16_t* text, std::int32_t from, std::int32_t to) const {
    const std::u16string_view part(text + from, static_cast<std::size_t>(to - from));
    if (!fUpper) return part;
    fUpperText.assign(part);
    for (char16_t& c : fUpperText)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return fUpperText;
}

// ---- TLayoutScan

TLayoutScan::TLayoutScan(TKestopad& control, TCanvas* canvas, ParInfo* par, std::int32_t width)
    : fControl(control),
      fFont(control, canvas),
      fPar(par),
      fWidth(width),
      fText(par->ParText),
      fLen(ParGetLength(par)),
      fState{TStyleCursor(par, control.StaticFormat(), 0, {}), {}} {
    fW = WrapLimit();
}

std::int32_t TLayoutScan::WrapLimit() {
    std::int32_t w;
    if (fPar->ParState.Contains(kppNoWrap)) {
        w = INT32_MAX;
    } else if (!fControl.fWordWrap && fControl.fAlignment == taLeftJustify) {
        w = INT32_MAX - std::max(0, fControl.fRightMargin);
    } else if (fControl.fColumnWrap > 0) {
        fColumnMode = true;
        w = fControl.fColumnWrap;
    } else if (fControl.fColumnWrap < 0) {
        w = -fControl.fColumnWrap;
    } else {
        w = fWidth - fControl.fLeftMargin - fControl.fRightMargin;
    }
    return std::max(w, 1);
}

std::int32_t TLayoutScan::NextTab(std::int32_t x) const { return NextTabX(x, fControl.fTabStops, fControl.fSpaceWidth); }

bool TLayoutScan::StartsInsideWord(std::int32_t start) const {
    if (start <= 0 || start > fLen) return false;
    const char16_t before = fText[start - 1];
    return before != u' ' && before != u'\t' && !IsWrapChar(before);
}

bool TLayoutScan::IsWrapChar(char16_t c) const {
    return fControl.fWordWrapChars.find(c) != std::u16string::npos;
}

void TLayoutScan::AdvanceDyn(std::int32_t index) {
    if (fState.Look.Reach(index)) Restyle();
}

void TLayoutScan::PassCode(std::int32_t index) {
    fState.Look.Pass(index);
    Restyle();
}

void TLayoutScan::Restyle() {
    fState.Ext = fControl.AttrToExtFontStyles(fState.Look.Style(), fState.Look.InForce().DynStyle);
    fFont.Select(fState.Ext, fState.Look.InForce());
}

TStyleState TLayoutScan::StateAt(std::int32_t index, TStyleState state, std::int32_t fromIndex) const {
    state.Look.WalkTo(fromIndex, index);
    state.Ext = fControl.AttrToExtFontStyles(state.Look.Style(), state.Look.InForce().DynStyle);
    return state;
}

void TLayoutScan::Restore(const TStyleState& state) {
    fState = state;
    fFont.Select(state.Ext, state.Look.InForce());
}

// A line that is never justified: the last one of a paragraph, or one ending inside a word.
LineInfo TLayoutScan::UnstretchedLine(std::int32_t start, std::int32_t stop, std::int32_t width, TFontStyles style) {
    LineInfo line;
    line.Start = start;
    line.Stop = stop;
    line.LineWidth = line.TotalWidth = width;
    line.Spaces = 0;
    line.JustifyStart = stop;
    line.StartAttrib = style;
    return line;
}

LineInfo* TLayoutScan::PreviousLine() {
    if (!fNew.empty()) return &fNew.back();
    if (fFirstLine >= 1) {
        fPreviousChanged = true;
        return &fOld[static_cast<std::size_t>(fFirstLine - 1)];
    }
    return nullptr;
}

bool TLayoutScan::CloseLine(LineInfo line) {
    line.StartDynNb = static_cast<std::uint32_t>(DynCountBefore(fPar, line.Start));
    line.Hidden = false;
    line.TotalColumns = line.Stop - line.Start;
    fNew.push_back(line);
    if (line.LineWidth > fControl.fMaxLineWidth) {
        fControl.fMaxLineWidth = line.LineWidth;
        if (!fControl.fWordWrap || fColumnMode) fControl.fMaxLineNumber = fPar->StartLine;
    }
    if (fComplete) return false;
    // The new breaks meet the old ones again: the old lines from here on stay.
    const auto n = static_cast<std::int32_t>(fOld.size());
    while (fLastLine < n - 1 && fOld[static_cast<std::size_t>(fLastLine)].Stop < line.Stop) ++fLastLine;
    return fLastLine < n - 1 && line.Stop >= fControl.fParagraphs->fKeptBreaksFrom &&
           fOld[static_cast<std::size_t>(fLastLine)].Stop == line.Stop &&
           fOld[static_cast<std::size_t>(fLastLine) + 1].StartAttrib == fState.Look.Style();
}

void TLayoutScan::Run(bool setupFont, bool complete, std::int32_t& lineCount, std::int32_t& lineDelta,
                      std::int32_t& lastLine, std::int32_t& firstLine) {
    fComplete = complete;
    TLinesList view(fPar);
    const std::int32_t n = view.Count();
    fOld.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) fOld[static_cast<std::size_t>(k)] = view.Get(k);
    fFirstLine = std::clamp(firstLine, 0, n - 1);
    // An edit in the word that starts the line, or in a word broken across the lines before
    // it, can make that word fit further up: start again from the line before the word's
    // first line, whose start the edit cannot move.
    if (fFirstLine >= 1) {
        while (fFirstLine > 0 && StartsInsideWord(fOld[static_cast<std::size_t>(fFirstLine)].Start)) --fFirstLine;
        if (fFirstLine > 0) --fFirstLine;
    }
    fLastLine = fFirstLine;

    // The state at the start of the first line re-laid out.
    const LineInfo& first = fOld[static_cast<std::size_t>(fFirstLine)];
    std::int32_t idx = first.Start;
    fState.Look = TStyleCursor::AtLine(fPar, first, fControl.StaticFormat());
    fState.Ext = fControl.AttrToExtFontStyles(fState.Look.Style(), fState.Look.InForce().DynStyle);
    if (setupFont)
        fFont.Select(fState.Ext, fState.Look.InForce());
    else
        fFont.Assume(fState.Ext, fState.Look.InForce());

    std::int32_t x = 0;
    std::int32_t s = idx;                 // start of the line being built
    TFontStyles lineStyle = fState.Look.Style();  // static style at s
    std::int32_t justifyStart = s;
    std::int32_t blanks = 0;  // blanks since the justify start
    bool resynced = false;
    const auto startLine = [&](std::int32_t at) {
        s = at;
        x = 0;
        lineStyle = fState.Look.Style();
        justifyStart = at;
        blanks = 0;
    };

    while (idx < fLen && !resynced) {
        // a. A run of blanks, tabs and format codes.
        const std::int32_t xb = x;
        const std::int32_t runStart = idx;
        std::int32_t runBlanks = 0;
        bool anyBlank = false;
        while (idx < fLen) {
            AdvanceDyn(idx);
            const char16_t c = fText[idx];
            if (c == u' ') {
                x += fFont.RunningSpace();
                ++runBlanks;
                anyBlank = true;
            } else if (c == u'\t') {
                x = NextTab(x);
                blanks = 0;
                runBlanks = 0;
                justifyStart = idx;
                anyBlank = true;
            } else if (IsCode(c)) {
                PassCode(idx);
            } else {
                break;
            }
            ++idx;
        }
        blanks += runBlanks;

        // b. Blanks at the start of a continuation line go to the line before, also when
        // nothing follows them.
        const bool continuation = !fNew.empty() || fFirstLine >= 1;
        if (continuation && runStart == s && anyBlank) {
            if (LineInfo* previous = PreviousLine()) {
                previous->Stop = idx;
                previous->TotalWidth += x;
                startLine(idx);
            }
        }
        if (idx >= fLen) break;

        // c. The word.
        const std::int32_t xw = x;
        const std::int32_t ws = idx;
        const TStyleState atWord = fState;
        std::int32_t ww = 0;
        std::int32_t piece = ws;
        std::int32_t j = ws;
        // A word that alone overflows a line is broken character by character below, so
        // measuring the rest of it now would only cost time: its width is checked exactly at
        // lengths that double, which keeps the total work linear.
        const bool wraps = fW < INT32_MAX / 2;
        std::int32_t check = ws + 256;
        bool overflowsAlone = false;
        while (j < fLen) {
            const char16_t c = fText[j];
            if (c == u' ' || c == u'\t') break;
            if (fState.Look.RecordDue(j)) {
                ww += fFont.Measure(fText, piece, j);
                piece = j;
                check = piece + 256;
                AdvanceDyn(j);
            }
            if (IsCode(c)) {
                ww += fFont.Measure(fText, piece, j);
                PassCode(j);
                piece = ++j;
                check = piece + 256;
                continue;
            }
            ++j;
            if (IsWrapChar(c)) break;
            if (fColumnMode) {
                if (j - ws > fW) {
                    overflowsAlone = true;
                    break;
                }
            } else if (wraps && j == check && j < fLen && fText[j] != u' ' && fText[j] != u'\t') {
                // More of the word follows, so its final width is at least this one's.
                if (ww + fFont.Measure(fText, piece, j) - fFont.SpaceKern() > fW) {
                    overflowsAlone = true;
                    break;
                }
                check = piece + 2 * (check - piece);
            }
        }
        ww += fFont.Measure(fText, piece, j) - (overflowsAlone ? 0 : fFont.SpaceKern());
        x = xw + ww;
        idx = j;

        // d. The word may now fit at the end of the line before the first re-laid-out line.
        if (fNew.empty() && fFirstLine >= 1 && ws == s && !overflowsAlone) {
            LineInfo& old = fOld[static_cast<std::size_t>(fFirstLine - 1)];
            const bool fits = fColumnMode ? old.Stop - old.Start + (j - ws) <= fW : old.TotalWidth + ww <= fW;
            if (fits) {
                std::int32_t trailing = 0;
                for (std::int32_t k = old.Stop - 1; k >= old.Start && fText[k] == u' '; --k) ++trailing;
                old.Spaces += trailing;
                old.Stop = j;
                old.TotalWidth += ww;
                old.LineWidth = old.TotalWidth;
                fPreviousChanged = true;
                startLine(j);
                continue;
            }
        }

        // e. Does the line overflow with this word?
        const bool overflow = fColumnMode ? j - s > fW : x > fW;
        if (!overflow) continue;

        if (ws > s) {
            // f. Break before the word.
            LineInfo line;
            line.Start = s;
            line.Stop = ws;
            line.LineWidth = xb;
            line.TotalWidth = xw;
            line.Spaces = blanks - runBlanks;
            line.JustifyStart = justifyStart;
            line.StartAttrib = lineStyle;
            const TStyleState after = fState;
            fState = atWord;  // the style at the new line start decides the re-synchronisation
            resynced = CloseLine(line);
            if (resynced) break;
            startLine(ws);
            const bool alone = overflowsAlone || (fColumnMode ? j - ws > fW : ww > fW);
            if (alone) {
                Restore(atWord);
                idx = ws;  // step g breaks it
            } else {
                Restore(after);
                x = ww;
            }
            continue;
        }

        // g. Break inside the word: take characters one by one until the line is full.
        Restore(atWord);
        std::int32_t k = ws;
        std::int32_t taken = 0;
        std::int32_t w = 0;
        std::int32_t lastWidth = 0;
        std::int32_t lastUnits = 1;
        bool exceeded = false;
        while (k < fLen) {
            AdvanceDyn(k);
            const char16_t c = fText[k];
            // A surrogate pair is one character: a line never ends between its halves.
            lastUnits = IsHighSurrogate(c) && k + 1 < fLen && IsLowSurrogate(fText[k + 1]) ? 2 : 1;
            if (c == u'\t') {
                lastWidth = NextTab(w) - w;
            } else if (IsCode(c)) {
                PassCode(k);
                lastWidth = 0;
            } else {
                lastWidth = fFont.Measure(fText, k, k + lastUnits);
            }
            w += lastWidth;
            ++taken;
            k += lastUnits;
            if (fColumnMode ? taken >= fW : w > fW) {
                exceeded = !fColumnMode;
                break;
            }
        }
        if (exceeded && taken > 1 && !(k < fLen && IsCode(fText[k])) && DynCountBefore(fPar, k) == DynCountBefore(fPar, k + 1)) {
            k -= lastUnits;  // the character that overflowed goes to the next line
            w -= lastWidth;
        }
        Restore(StateAt(k, atWord, ws));
        resynced = CloseLine(UnstretchedLine(s, k, w, lineStyle));
        if (resynced) break;
        startLine(k);
        idx = k;
    }

    if (!resynced) {
        // The end of the paragraph closes the last line.
        if (s < fLen || (fNew.empty() && fFirstLine == 0)) {
            fComplete = true;  // nothing to meet after the end
            CloseLine(UnstretchedLine(s, fLen, x, lineStyle));
        } else if (LineInfo* last = PreviousLine()) {
            // The line that took the paragraph's end is its last line now.
            last->LineWidth = last->TotalWidth;
            last->Spaces = 0;
            last->JustifyStart = last->Stop;
        }
        fLastLine = n - 1;
    }

    // Splice the new lines in place of the old ones they replace.
    const auto k = static_cast<std::int32_t>(fNew.size());
    lineDelta = fFirstLine + k - fLastLine - 1;
    std::vector<LineInfo> all(fOld.begin(), fOld.begin() + fFirstLine);
    all.insert(all.end(), fNew.begin(), fNew.end());
    for (std::int32_t i = fLastLine + 1; i < n; ++i) {
        LineInfo kept = fOld[static_cast<std::size_t>(i)];
        kept.StartDynNb = static_cast<std::uint32_t>(DynCountBefore(fPar, kept.Start));  // records may have changed before it
        all.push_back(kept);
    }
    if (all.size() == 1 && !ParIsExtended(fPar)) {
        ParSetFirstLine(fPar, all[0]);
    } else {
        view.SetCount(static_cast<std::int32_t>(all.size()));
        for (std::size_t i = 0; i < all.size(); ++i) view.Put(static_cast<std::int32_t>(i), all[i]);
    }
    lastLine = fLastLine + lineDelta;
    lineCount = n + lineDelta;
    firstLine = fPreviousChanged ? fFirstLine - 1 : fFirstLine;
}

}  // namespace kesto
