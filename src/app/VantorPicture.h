#pragma once

#include <memory>

#include "platform/Graphics.h"

namespace kesto::app {

// The program's own background picture: pale paper crossed by faint threads, drawn so that
// its tiles join without seams.
std::unique_ptr<TBitmap> MakeVantorPicture();

}  // namespace kesto::app
