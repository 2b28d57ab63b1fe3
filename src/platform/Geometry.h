/*
 * Integer points, sizes and rectangles that compare field by field, with union, intersection and
 * shift for rectangles. Right and Bottom lie just past the area, so a width is a plain difference.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace kesto {

struct TPoint {
    std::int32_t X = 0, Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    std::int32_t cx = 0, cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    std::int32_t Width() const { return Right - Left; }
    std::int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
inline TRect UnionRect(const TRect& a, const TRect& b) {
    // Without these two tests, an empty rectangle at the origin would stretch the union to (0, 0).
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// What both cover; the empty rectangle when nothing.
inline TRect IntersectRect(const TRect& a, const TRect& b) {
    // Rectangles that lie apart give crossed edges: spans 0 to 10 and 20 to 30 make Left 20 and
    // Right 10, which IsEmpty catches.
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    return r.IsEmpty() ? TRect{} : r;
}

inline TRect OffsetRect(const TRect& r, std::int32_t dx, std::int32_t dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

}  // namespace kesto
