/*
 * Answers the backend's clipboard, and looks up a format of the in-memory one by copying its bytes
 * out.
 */
#include "platform/Clipboard.h"

#include "platform/Graphics.h"

namespace kesto {

IClipboard& Clipboard() { return GraphicsBackend().Clipboard(); }

std::vector<std::uint8_t> TMemoryClipboard::FormatData(const std::string& Name) {
    const auto found = fContents.Formats.find(Name);
    return found != fContents.Formats.end() ? found->second : std::vector<std::uint8_t>{};
}

}  // namespace kesto
