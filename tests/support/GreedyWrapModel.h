#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace kesto::test {

struct TModelLine {
    std::int32_t start, stop, lineWidth, totalWidth, spaces, justifyStart;
    friend bool operator==(const TModelLine&, const TModelLine&) = default;
};

std::ostream& operator<<(std::ostream& os, const TModelLine& l);

// A plain greedy word wrap of blank-separated words (no tabs, no format codes) to check the
// layout against. Each line takes the most whole words that fit the width from the line
// start; the blanks after its last word stay on it. A word that fits no line alone is cut
// after the most characters, measured one by one, that fit (at least one). Widths are those
// of the canvas: a word its extent less the kerning of a blank pair, a blank the advance of a
// blank after another.
class TGreedyWrapModel {
public:
    TGreedyWrapModel(std::unique_ptr<TCanvas> canvas, const TFont& font, std::int32_t width, std::u16string wrapChars);

    std::vector<TModelLine> Wrap(const std::u16string& text);

private:
    std::int32_t SkipBlanks(std::int32_t i) const;
    bool IsWordEnd(std::int32_t e) const;
    bool IsWrapChar(char16_t c) const { return fWrapChars.find(c) != std::u16string::npos; }
    std::int32_t Width(std::int32_t a, std::int32_t b);
    std::int32_t Extent(std::int32_t a, std::int32_t b);
    std::int32_t Single(std::int32_t i) { return Extent(i, i + 1); }
    std::int32_t Blanks(std::int32_t a, std::int32_t b) const;

    std::unique_ptr<TCanvas> fCanvas;
    std::int32_t fWidth;
    std::u16string fWrapChars;
    std::int32_t fBlank = 0, fKern = 0;
    std::u16string fText;
};

}  // namespace kesto::test
