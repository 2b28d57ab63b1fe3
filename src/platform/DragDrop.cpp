/*
 * Builds a copy holding the dragged text, asked for or not, and those named formats that the drag
 * carries.
 */
#include "platform/DragDrop.h"

namespace kesto {

TClipContents TMemoryDragData::Contents(const std::vector<std::string>& FormatNames) const {
    TClipContents contents;
    contents.Text = fContents.Text;
    for (const std::string& name : FormatNames)
        if (const auto found = fContents.Formats.find(name); found != fContents.Formats.end()) contents.Formats.insert(*found);
    return contents;
}

}  // namespace kesto
