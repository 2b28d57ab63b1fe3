#pragma once

#include <cstdint>

#include "platform/Graphics.h"
#include "textstore/ParRecords.h"

namespace kesto {

class TKestopad;

// What a collapse handler offers the control it draws fold marks for.
class IkpCollapseHandler {
public:
    // The control links itself (Link true) or goes away from the handler (Link false).
    virtual void LinkControl(TKestopad* Control, bool Link) = 0;
    // Draws the handler's marks into one screen line before it is shown: LineCanvas is the
    // line's own bitmap, DisplayLeft the view's left origin.
    virtual void DrawCollapseMarks(TKestopad* Control, TCanvas& LineCanvas, std::int32_t DisplayLeft,
                                   std::int32_t LineHeight, ParInfo* Par, const LineInfo& Line) = 0;

protected:
    ~IkpCollapseHandler() = default;
};

}  // namespace kesto
