#pragma once

#include "platform/Graphics.h"

namespace kesto {

// The icons of the ten bookmarks: one strip of ten 10 x 10 images, image i for bookmark i,
// drawn once for the whole program. White is their transparent colour.
inline constexpr std::int32_t kBookmarkIconSize = 10;
inline constexpr TColor kBookmarkIconTransparent = clWhite;
const TBitmap& BookmarkIcons();

}  // namespace kesto
