#pragma once

#include <string>

#include "platform/Graphics.h"

namespace kesto::test {

// An image as reviewable text: a size line, a palette (one character per colour, RRGGBB) and
// one row of characters per pixel row.
std::string ImageText(const TBitmap& Image, const TRect& Area);

// Compares an area of an image with the expected image kept in the tests' image folder under
// Name. A mismatch fails saying where, and writes what was drawn next to the test binary as
// Name.actual.txt. KESTO_UPDATE_IMAGES=1 writes the expected image instead: a deliberate
// change, to be reviewed like code.
void ExpectImage(const TBitmap& Image, const TRect& Area, const std::string& Name);

}  // namespace kesto::test
