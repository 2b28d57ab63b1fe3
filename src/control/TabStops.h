#pragma once

#include <algorithm>
#include <cstdint>

namespace kesto {

// Where tabs go, for every place that measures them (layout, painting, the caret, printed
// pages): a positive TabStops puts a stop every TabStops blank widths, a negative one every
// -TabStops pixels, and 0 gives tabs no room at all.

// The first stop after x, in pixels from the line's start.
constexpr std::int32_t NextTabX(std::int32_t x, std::int32_t tabStops, std::int32_t spaceWidth) {
    if (tabStops == 0) return x;
    const std::int32_t step = std::max(1, tabStops > 0 ? tabStops * spaceWidth : -tabStops);
    return (x / step + 1) * step;
}

// The column after a tab at column, where columns count characters (column blocks, the
// caret's column): the next multiple of a positive TabStops; otherwise a tab is one column.
constexpr std::int64_t NextTabColumn(std::int64_t column, std::int32_t tabStops) {
    return tabStops > 0 ? (column / tabStops + 1) * tabStops : column + 1;
}

}  // namespace kesto
