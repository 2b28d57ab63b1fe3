#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/CollapseLink.h"
#include "control/Kestopad.h"
#include "formatting/Notify.h"
#include "platform/Component.h"
#include "platform/Graphics.h"

namespace kesto {

// Gives folding a face and a mouse for the controls linked to it (through their
// CollapseHandler): into the left margin of every line a control paints it draws a bar for each
// block or section holding the line, a box with a minus (crossed into a plus when folded) where
// one starts and a tick where one ends; over a sign the pointer shows the fold or unfold cursor
// and a left click folds or unfolds. The folds themselves are the store's and the control's.
class TkpCollapseHandler : public TComponent, public IkpsNotify, public IkpCollapseHandler {
public:
    explicit TkpCollapseHandler(TComponent* AOwner = nullptr);
    ~TkpCollapseHandler() override;

    // The level bars: tinted over the background (the pen's colour ANDed with it); the width
    // is also the size of the signs and, with one pixel between, the pitch of the columns.
    TPen& BarPen() { return fBarPen; }
    void SetBarPen(const TPen& v) { fBarPen.Assign(v); }
    // The boxes, signs and end ticks.
    TPen& CollapseSignPen() { return fCollapseSignPen; }
    void SetCollapseSignPen(const TPen& v) { fCollapseSignPen.Assign(v); }
    // The columns drawn; deeper levels show their signs in the last one.
    std::int32_t MaxLevels() const { return fMaxLevels; }
    void SetMaxLevels(std::int32_t v);
    // The pointer over a folded line shows the hidden text as the control's hint.
    bool HintCollapsedText = false;
    // The linked controls, in linking order.
    const std::vector<TKestopad*>& MemoList() const { return fMemoList; }

    void LinkControl(TKestopad* Control, bool Link) override;
    void DrawCollapseMarks(TKestopad* Control, TCanvas& LineCanvas, std::int32_t DisplayLeft, std::int32_t LineHeight,
                           ParInfo* Par, const LineInfo& Line) override;
    void Notify(TComponent* Sender, TkpEvents Events) override;

    // The hint shows at most this many hidden paragraphs, each cut to kHintParLength characters.
    static constexpr std::int32_t kHintPars = 40;
    static constexpr std::size_t kHintParLength = 200;

private:
    void RepaintAll();
    void Press(TKestopad& Pad);
    // Arms the click at the pointer when it rests on a sign.
    void Hover(TKestopad& Pad, std::int32_t X, std::int32_t Y);
    void ShowHint(TKestopad& Pad);
    // The line of a pen w wide from one point to another along a row or a column, with flat
    // ends and the end point left out, as a rectangle of the pen's colour.
    void FlatLine(TCanvas& Canvas, const TPen& Pen, TPoint From, TPoint To);

    TPen fBarPen, fCollapseSignPen;
    std::int32_t fMaxLevels = 4;
    std::vector<TKestopad*> fMemoList;
    TKestoNavigator fNav{nullptr};  // attached to a control only inside one call
    bool fMouseDown = false;
    // The paragraph whose hidden followers the hint last showed, until the text or its folds
    // may have changed (an edit, a paint): one build per hover.
    TKestopad* fHintPad = nullptr;
    std::int32_t fHintPar = -1;
};

}  // namespace kesto
