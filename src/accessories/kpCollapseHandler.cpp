#include "accessories/kpCollapseHandler.h"

#include <algorithm>
#include <cstdlib>

#include "textstore/SectionFolds.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

// The levels of a line: those open at its start (S) and end (E), the deepest bar (B) and
// whether it shows a folded block or section (F).
struct TLineLevels {
    int S = 0, E = 0, B = 0;
    bool F = false;
};

TLineLevels LevelsOf(const ParInfo* Par, const LineInfo& Line) {
    TLineLevels l;
    l.F = LineCollapseLevels(Par, Line, l.S, l.E, l.B);
    return l;
}

// Whether the level-Level section in force somewhere in the paragraph from Passed records on
// is folded: the record in force first, then each later one of the paragraph.
bool SectionFoldedFrom(const ParInfo* Par, std::int32_t Passed, int Level) {
    TRecordCursor records(Par, Passed);
    while (DynCollapseLevel(records.InForce()) != Level) {
        if (records.NextOffset() == INT32_MAX) return false;
        records.PassUpTo(records.NextOffset());
    }
    return records.InForce().CollpsState.Contains(kpdCollapsed);
}

}  // namespace

TkpCollapseHandler::TkpCollapseHandler(TComponent* AOwner) : TComponent(AOwner) {
    fBarPen.SetColor(static_cast<TColor>(0xF0CAA6));  // sky blue
    fBarPen.SetWidth(7);
    fBarPen.OnChange = [this] { RepaintAll(); };
    fCollapseSignPen.OnChange = [this] { RepaintAll(); };
}

TkpCollapseHandler::~TkpCollapseHandler() {
    // The controls then drop their reference when this component's removal is announced.
    while (!fMemoList.empty()) LinkControl(fMemoList.back(), false);
}

void TkpCollapseHandler::SetMaxLevels(std::int32_t v) {
    if (v == fMaxLevels) return;
    fMaxLevels = v;
    RepaintAll();
}

void TkpCollapseHandler::RepaintAll() {
    for (TKestopad* pad : fMemoList) pad->Invalidate();
}

void TkpCollapseHandler::LinkControl(TKestopad* Control, bool Link) {
    if (Control == nullptr) return;
    const auto at = std::find(fMemoList.begin(), fMemoList.end(), Control);
    if (Link && at == fMemoList.end()) {
        fMemoList.push_back(Control);
        Control->MsgList().Add(this);
    } else if (!Link && at != fMemoList.end()) {
        fMemoList.erase(at);
        Control->MsgList().Remove(this);
        if (fHintPad == Control) fHintPad = nullptr;
    }
}

// ---- Drawing.

void TkpCollapseHandler::FlatLine(TCanvas& Canvas, const TPen& Pen, TPoint From, TPoint To) {
    if (Pen.Style() == psClear || Pen.Color() == clNone || From == To) return;
    const std::int32_t width = std::max(1, Pen.Width()), half = (width - 1) / 2;
    TRect r;
    if (From.Y == To.Y)
        r = {std::min(From.X, To.X + 1), From.Y - half, std::max(From.X + 1, To.X), From.Y - half + width};
    else
        r = {From.X - half, std::min(From.Y, To.Y + 1), From.X - half + width, std::max(From.Y + 1, To.Y)};
    Canvas.Brush().Color = Pen.Color();
    Canvas.FillRect(r);
}

void TkpCollapseHandler::DrawCollapseMarks(TKestopad*, TCanvas& LineCanvas, std::int32_t DisplayLeft, std::int32_t LineHeight,
                                           ParInfo* Par, const LineInfo& Line) {
    const TLineLevels l = LevelsOf(Par, Line);
    if (l.B <= 0) return;
    const std::int32_t w = fBarPen.Width();
    const TColor brush = LineCanvas.Brush().Color;
    // Bars: filled, flat-ended rectangles, so that a bar that ends here stops w pixels short.
    if (fBarPen.Style() != psClear && fBarPen.Color() != clNone) {
        for (int i = 0; i < l.B && i < fMaxLevels; ++i) {
            const std::int32_t left = i * (w + 1) - DisplayLeft;
            LineCanvas.MaskRect({left, 0, left + w, i < l.E ? LineHeight : LineHeight - w}, fBarPen.Color());
        }
    }
    if (l.S != l.E) {
        const std::int32_t c = std::min(w, LineHeight), top = (LineHeight - c) / 2, bottom = top + c;
        const auto left = [&](int j) { return std::min(j, fMaxLevels - 1) * (w + 1) + (w - c) / 2 - DisplayLeft; };
        const TPen& pen = fCollapseSignPen;
        for (int i = l.S; i < l.E; ++i) {
            const std::int32_t x = left(i);
            LineCanvas.Brush().Color = brush;
            LineCanvas.FillRect({x, top, x + c, bottom});
            FlatLine(LineCanvas, pen, {x, top}, {x + c, top});
            FlatLine(LineCanvas, pen, {x, bottom - 1}, {x + c, bottom - 1});
            FlatLine(LineCanvas, pen, {x, top}, {x, bottom});
            FlatLine(LineCanvas, pen, {x + c - 1, top}, {x + c - 1, bottom});
            FlatLine(LineCanvas, pen, {x, top + c / 2}, {x + c, top + c / 2});
            if (i == l.E - 1 && l.F) FlatLine(LineCanvas, pen, {x + c / 2, top}, {x + c / 2, bottom});
        }
        for (int k = l.S - 1; k >= l.E; --k) FlatLine(LineCanvas, pen, {left(k), bottom}, {left(k) + c, bottom});
    }
    LineCanvas.Brush().Color = brush;
}

// ---- The mouse.

void TkpCollapseHandler::Notify(TComponent* Sender, TkpEvents Events) {
    if (ComponentState().Contains(csDesigning)) return;
    auto* pad = dynamic_cast<TKestopad*>(Sender);
    if (pad == nullptr) return;
    TMessage& msg = pad->WinMsg;
    TKestoNavigator& mouse = pad->MouseNav();
    if (Events.Contains(kpeMessage)) {
        if (msg.Msg == WM_MOUSEMOVE && fMouseDown) {
            msg.Result = 127;
        } else if (msg.Msg == WM_LBUTTONDOWN && mouse.fExtra != 0) {
            // Taken over before folding, whose events may even destroy the control.
            fMouseDown = true;
            msg.Result = 127;  // no caret move, no selection
            Press(*pad);
        } else if ((msg.Msg == WM_LBUTTONUP || msg.Msg == WM_LBUTTONDBLCLK) && mouse.fExtra != 0) {
            msg.Result = 127;  // a double-click acts once, with its first press
        }
        return;
    }
    if (!Events.Contains(kpeAfterMessage)) return;
    if (msg.Msg == WM_PAINT || msg.Msg == CM_TEXTCHANGED) fHintPad = nullptr;  // the folds or the text may differ
    const bool move = msg.Msg == WM_MOUSEMOVE && !fMouseDown, release = msg.Msg == WM_LBUTTONUP && fMouseDown;
    if (!move && !release) return;
    mouse.fExtra = 0;
    fMouseDown = false;
    if (pad->MouseIsDown()) return;  // a selection or a drag runs
    Hover(*pad, ParamX(msg.LParam), ParamY(msg.LParam));
    if (HintCollapsedText) ShowHint(*pad);
}

void TkpCollapseHandler::Press(TKestopad& Pad) {
    TKestoNavigator& mouse = Pad.MouseNav();
    const std::int32_t action = mouse.fExtra;
    const int level = std::abs(action);
    if (ParGetLevel(mouse.Par()) > 0) {
        const std::int32_t par = mouse.ParNumber();
        if (action > 0)
            Pad.CollapseBlock(par, level);
        else
            Pad.ExpandBlock(par, level);
        return;
    }
    // A section: from the paragraph's start attribute on to the record of its depth.
    fNav.AttachTo(&Pad);
    fNav.Assign(mouse);
    fNav.SetDynNb(0);
    while (DynCollapseLevel(fNav.DynAttr()) != level) {
        const std::int32_t before = fNav.DynNb();
        fNav.SetDynNb(before + 1);
        if (fNav.DynNb() == before) break;
    }
    if (action > 0)
        Pad.CollapseSection(fNav);
    else
        Pad.ExpandSection(fNav);
    fNav.Detach();
}

void TkpCollapseHandler::Hover(TKestopad& Pad, std::int32_t X, std::int32_t Y) {
    // A captured pointer left of the window (negative x) is not in the margin.
    if (X < 0 || Y < 0 || Y >= Pad.ClientHeight()) return;
    // Columns stand at text coordinates: they scroll sideways with the text.
    const std::int32_t x = X + Pad.LeftOrigin();
    if (x >= Pad.LeftMargin()) return;
    const std::int32_t lineHeight = std::max(1, Pad.LineHeightRT());
    const std::int32_t s = std::min(fBarPen.Width(), lineHeight), c = (lineHeight - s) / 2;
    const auto row = static_cast<std::int32_t>((std::int64_t{Y} + Pad.TopOrigin()) % lineHeight);
    if (row < c || row >= c + s || x >= s * fMaxLevels) return;
    int d = x / (s + 1);

    fNav.AttachTo(&Pad);
    fNav.Assign(Pad.MouseNav());
    fNav.SetDisplayY(Y);
    TLineLevels l;
    l.F = fNav.GetCollapseLevels(l.S, l.E, l.B);
    if (l.B > 0) {
        if (d == fMaxLevels - 1 && d < l.S) d = l.S;  // the last column: the first level with a sign there
        if (d >= l.S && d < l.B) {
            const int e = d + 1;
            if (e < l.B) {
                ParInfo* par = fNav.Par();
                l.F = ParGetLevel(par) > 0 ? ParIsLevelCollapsed(par, e) : SectionFoldedFrom(par, fNav.DynNb(), e);
            }
            Pad.MouseNav().fExtra = l.F ? -e : e;
            if (Pad.HandleAllocated()) Pad.View()->SetCursor(l.F ? crExpand : crCollapse);
            Pad.WinMsg.Result = 127;
        }
    }
    fNav.Detach();
}

void TkpCollapseHandler::ShowHint(TKestopad& Pad) {
    const std::int32_t par = Pad.MouseNav().ParNumber();
    if (fHintPad == &Pad && fHintPar == par) return;
    fHintPad = &Pad;
    fHintPar = par;
    // A folded block may hide a million paragraphs: the hint shows the first few.
    std::u16string hint;
    TParagraphsList& list = Pad.IParList();
    std::int32_t shown = 0;
    for (std::int32_t p = par + 1; p < list.Count() && list.ParPtr(p)->ParState.Contains(kppHidden); ++p) {
        if (shown == kHintPars) {
            hint += u"\r\u2026";
            break;
        }
        const ParInfo* hidden = list.ParPtr(p);
        const std::size_t length = static_cast<std::size_t>(ParGetLength(hidden));
        hint += u'\r';
        if (length > 0) hint.append(hidden->ParText, std::min(length, kHintParLength));
        if (length > kHintParLength) hint += u'\u2026';
        ++shown;
    }
    Pad.SetHint(hint);
}

}  // namespace kesto
