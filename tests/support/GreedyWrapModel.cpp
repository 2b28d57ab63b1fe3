/*
 * Breaks a text into lines greedily: each takes as many whole words as fit the width, and a word
 * is split only when it does not fit on a line of its own. The constructor derives the blank width
 * and a per-piece correction from the font. Wrap stores the text its helpers index, and starts
 * each line where the one before stopped.
 */
#include "support/GreedyWrapModel.h"

namespace kesto::test {

std::ostream& operator<<(std::ostream& os, const TModelLine& l) {
    return os << "{" << l.start << "-" << l.stop << " w" << l.lineWidth << " t" << l.totalWidth << " s" << l.spaces
              << " j" << l.justifyStart << "}";
}

TGreedyWrapModel::TGreedyWrapModel(std::unique_ptr<TCanvas> canvas, const TFont& font, std::int32_t width,
                                   std::u16string wrapChars)
    : fCanvas(std::move(canvas)), fWidth(width), fWrapChars(std::move(wrapChars)) {
    fCanvas->Font().Assign(font);
    // Two measurements separate a blank's advance from the fixed excess in each measurement: with
    // 5 and 9, a blank adds 4 and the excess is 1.
    const std::int32_t one = fCanvas->TextWidth(u" ");
    const std::int32_t two = fCanvas->TextWidth(u"  ");
    fBlank = two - one;
    fKern = 2 * one - two;
}

std::vector<TModelLine> TGreedyWrapModel::Wrap(const std::u16string& text) {
    fText = text;
    const auto n = static_cast<std::int32_t>(text.size());
    std::vector<TModelLine> lines;
    std::int32_t s = 0;
    while (true) {
        const std::int32_t ws = SkipBlanks(s);
        // The furthest word end that fits, or -1. With "ab cd ef", every character 1 wide and a
        // width of 5, it stops at 5, and the next line starts at 6.
        std::int32_t best = -1;
        for (std::int32_t e = ws + 1; e <= n; ++e) {
            if (!IsWordEnd(e)) continue;
            if (Width(s, e) > fWidth) break;
            best = e;
        }
        // Nothing but blanks remains, so this is the last line: its width counts them, and it has
        // no spaces to stretch. An empty text still gives one line.
        if (ws == n || (best >= 0 && SkipBlanks(best) == n)) {
            lines.push_back({s, n, Width(s, n), Width(s, n), 0, n});
            return lines;
        }
        if (best >= 0) {
            const std::int32_t next = SkipBlanks(best);
            // Trailing blanks belong to this line but count only in its total width, so they may
            // hang past the limit.
            lines.push_back({s, next, Width(s, best), Width(s, next), Blanks(s, best), s});
            s = next;
        } else if (ws > s) {
            lines.push_back({s, ws, 0, Width(s, ws), 0, s});  // only blanks before a word too long
            s = ws;
        } else {
            // The first character is taken even if it is too wide; otherwise s would never
            // advance.
            std::int32_t k = s + 1;
            std::int32_t w = Single(s);
            while (k < n && w + Single(k) <= fWidth) w += Single(k++);
            const std::int32_t next = SkipBlanks(k);
            if (next == n) {
                lines.push_back({s, n, w + Width(k, n), w + Width(k, n), 0, n});
                return lines;
            }
            lines.push_back({s, next, w, w + Width(k, next), 0, k});
            s = next;
        }
    }
}

std::int32_t TGreedyWrapModel::SkipBlanks(std::int32_t i) const {
    while (i < static_cast<std::int32_t>(fText.size()) && fText[static_cast<std::size_t>(i)] == u' ') ++i;
    return i;
}

bool TGreedyWrapModel::IsWordEnd(std::int32_t e) const {
    const char16_t last = fText[static_cast<std::size_t>(e - 1)];
    // A wrap character ends a word and stays on its line; e is exclusive and must be at least 1.
    if (last == u' ') return false;
    return e == static_cast<std::int32_t>(fText.size()) || fText[static_cast<std::size_t>(e)] == u' ' || IsWrapChar(last);
}

// Words (split after wrap characters) and blanks measured apart, as a line is built.
std::int32_t TGreedyWrapModel::Width(std::int32_t a, std::int32_t b) {
    std::int32_t w = 0;
    std::int32_t i = a;
    while (i < b) {
        if (fText[static_cast<std::size_t>(i)] == u' ') {
            w += fBlank;
            ++i;
            continue;
        }
        std::int32_t j = i;
        while (j < b && fText[static_cast<std::size_t>(j)] != u' ' && !IsWrapChar(fText[static_cast<std::size_t>(j)])) ++j;
        if (j < b && fText[static_cast<std::size_t>(j)] != u' ') ++j;  // the wrap character ends the piece
        // Each piece is its own measurement, so each sheds the excess once; fBlank already leaves
        // it out.
        w += Extent(i, j) - fKern;
        i = j;
    }
    return w;
}

std::int32_t TGreedyWrapModel::Extent(std::int32_t a, std::int32_t b) {
    return fCanvas->TextWidth(std::u16string_view(fText).substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
}

std::int32_t TGreedyWrapModel::Blanks(std::int32_t a, std::int32_t b) const {
    std::int32_t count = 0;
    for (std::int32_t i = a; i < b; ++i) count += fText[static_cast<std::size_t>(i)] == u' ';
    return count;
}

}  // namespace kesto::test
