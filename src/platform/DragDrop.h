#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Geometry.h"
#include "platform/Sets.h"

namespace kesto {

// What a drop does with what was dragged: the source keeps it (copy) or lets it go (move).
enum TDropAction { daNone, daCopy, daMove };
using TDropActions = TSet<TDropAction, 8>;

// What a drag over a window carries. Another program hands its data over only when asked, so
// a target looks at the text alone until the drop.
class IDragData {
public:
    virtual ~IDragData() = default;
    virtual bool HasText() const = 0;
    // The text and those of the named formats that the drag carries.
    virtual TClipContents Contents(const std::vector<std::string>& FormatNames) const = 0;
};

// Dragged contents held in memory: what tests drag over a headless window.
class TMemoryDragData : public IDragData {
public:
    explicit TMemoryDragData(TClipContents Contents) : fContents(std::move(Contents)) {}
    bool HasText() const override { return fContents.Text.has_value(); }
    TClipContents Contents(const std::vector<std::string>& FormatNames) const override;

private:
    TClipContents fContents;
};

// CM_DRAG: a drag over a window, from this program or another. WParam says which step
// (TDragMessage), LParam points to the TDragRec; the result is a TDropAction: for dmDragOver
// the action the window would take at that point (daNone refuses the drop), for dmDragDrop the
// one it took, which tells the source whether to delete its copy.
enum TDragMessage : std::uintptr_t { dmDragOver, dmDragLeave, dmDragDrop };
struct TDragRec {
    const IDragData* Data = nullptr;  // null for dmDragLeave
    TPoint Pos;                       // in client coordinates
    TDropActions Allowed;             // what the source permits
    TDropAction Proposed = daNone;    // one of Allowed: move, or copy with Ctrl held
};

}  // namespace kesto
