// The view's origins, smooth scrolling, bringing the caret into view and the scroll bars.
#include <algorithm>
#include <cstdlib>

#include "control/Kestopad.h"
#include "control/ScopeGuards.h"
#include "platform/TickCount.h"
#include "textstore/SectionFolds.h"

namespace kesto {

namespace {

// Scroll-bar positions stay below this many units; each bar has a factor of pixels per unit.
constexpr std::int64_t kScrollUnits = 32760;
// Window content moves by at most this much in one step; farther moves repaint everything.
constexpr std::int64_t kMaxContentShift = 32767;
// A user scroll this soon after the last one goes at once: held keys and fast clicks.
constexpr std::int32_t kRepeatedScrollMs = 200;

std::int32_t ToInt32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// One step of a smooth scroll: at least a pixel toward the target, never past it. Rest is
// what is left to go, in the same sense as the step.
std::int64_t StepToward(std::int64_t step, std::int64_t rest) {
    if (rest > 0) return std::clamp<std::int64_t>(step + 1, 1, rest);
    if (rest < 0) return std::clamp<std::int64_t>(step - 1, rest, -1);
    return 0;
}

// A scroll-bar message's request and thumb position.
std::uint32_t ScrollCode(const TMessage& Msg) { return static_cast<std::uint32_t>(Msg.WParam & 0xFFFF); }
std::int64_t ThumbPosition(const TMessage& Msg) { return static_cast<std::int64_t>((Msg.WParam >> 16) & 0xFFFF); }

}  // namespace

// The last line can come up to just above the bottom edge; with whole-line scrolling the top
// stays on a line's top, so the limit is rounded up to one.
std::int32_t TKestopad::MaxTopOrigin() const {
    const std::int64_t height = std::max(1, fLineHeight);
    std::int64_t limit = std::max<std::int64_t>(0, std::int64_t{VisibleLineCount()} * height - ClientHeight() + 3);
    if (fOptions.Contains(kpoNoFineScroll)) limit = (limit + height - 1) / height * height;
    return ToInt32(limit);
}

// The widest line with its margins reaches the right edge; a caret standing in virtual blanks
// beyond it may take the view one scrolling step past it.
std::int32_t TKestopad::MaxLeftOrigin() const {
    if (WrapsAtWindow()) return 0;
    const std::int64_t content = std::int64_t{fMaxLineWidth} + fLeftMargin + fRightMargin;
    const std::int64_t caret = std::int64_t{fCaretX} + fDisplayLeft + HorizontalStep();
    return ToInt32(std::max<std::int64_t>(0, std::max(content, caret) - fLineWidth));
}

void TKestopad::ShiftContent(std::int64_t DX, std::int64_t DY) {
    if (std::abs(DX) > kMaxContentShift || std::abs(DY) > kMaxContentShift)
        Invalidate();
    else
        View()->ScrollContent(static_cast<std::int32_t>(DX), static_cast<std::int32_t>(DY), EditRect());
}

void TKestopad::SetTopLeft(std::int32_t NewTopOrigin, std::int32_t NewLeftOrigin, std::int32_t ScTime) {
    if (HasWindow()) {
        NewTopOrigin = std::clamp(NewTopOrigin, 0, MaxTopOrigin());
        NewLeftOrigin = std::clamp(NewLeftOrigin, 0, MaxLeftOrigin());
    }
    const std::int32_t oldTop = fTopOrigin, oldLeft = fDisplayLeft;
    const std::int64_t dx = std::int64_t{oldLeft} - NewLeftOrigin;
    const std::int64_t dy = std::int64_t{oldTop} - NewTopOrigin;
    const std::int32_t height = std::max(1, fLineHeight);
    TkpEvents events;
    // The remembered caret x of vertical moves is in text pixels: scrolling leaves it.
    if (dx != 0) {
        fCaretX = ToInt32(fCaretX + dx);
        fDisplayLeft = NewLeftOrigin;
        events.Include(kpeHScroll);
        if (HasWindow() && fHScrollBar) SetScrollPos(sbHorizontal, NewLeftOrigin / fHScrollFact);
    }
    if (dy != 0) {
        fTopOrigin = NewTopOrigin;
        if (HasWindow()) fDisplayTop->SetVisibleLineNumber(std::max(0, NewTopOrigin / height));
        fCaretY = ToInt32(fCaretY + dy);
        events.Include(kpeVScroll);
        if (HasWindow() && fVScrollBar) SetScrollPos(sbVertical, NewTopOrigin / fVScrollfact);
    }
    if (!HasWindow() || events.Empty()) return;

    const bool user = fInternalScroll;
    // A smooth scroll whose planned end is still ahead counts as just ended.
    const bool repeated = user && fLastScrollTime &&
                          static_cast<std::int32_t>(GetTickCount() - *fLastScrollTime) <= kRepeatedScrollMs;
    if (ScTime == 0 || fLockedCount > 0 || repeated)
        ShiftContent(dx, dy);
    else if (!SmoothScroll(oldTop, oldLeft, ScTime))
        return;
    if (user) fLastScrollTime = GetTickCount();
    if (dy != 0) fDisplayTop->SetVisibleLineNumber(std::max(0, fTopOrigin / height));
    if (fFocused && !fDisplayOnly) PlaceCaret();
    if (events.Contains(kpeHScroll) && !Fire(OnHScroll, this)) return;
    if (events.Contains(kpeVScroll) && !Fire(OnVScroll, this)) return;
    fNotifyList.NotifyAll(this, events);
}

bool TKestopad::SmoothScroll(std::int32_t FromTop, std::int32_t FromLeft, std::int32_t ScTime) {
    const auto alive = fAlive;
    const std::int32_t toTop = fTopOrigin, toLeft = fDisplayLeft;
    fTopOrigin = FromTop;
    fDisplayLeft = FromLeft;
    const std::int64_t dy = std::int64_t{FromTop} - toTop, dx = std::int64_t{FromLeft} - toLeft;
    const std::int64_t duration = std::abs(std::int64_t{ScTime});
    const std::int32_t height = std::max(1, fLineHeight);
    const std::uint32_t start = GetTickCount();
    fLastScrollTime = start + static_cast<std::uint32_t>(duration);
    // The caret would stand still while the text slides under it.
    const bool caretShown = fFocused && !fDisplayOnly;
    if (caretShown) View()->HideCaret();
    std::int64_t restY = dy, restX = dx;
    std::uint32_t previous = start;
    while (fTopOrigin != toTop || fDisplayLeft != toLeft) {
        std::uint32_t now = GetTickCount();
        while (now == previous) now = GetTickCount();
        // Products in 64 bits: a long jump times the time passed does not fit 32.
        std::int64_t stepY, stepX;
        if (ScTime > 0) {
            // Easing in: a growing share of what is left.
            const std::int64_t elapsed = now - start;
            stepY = elapsed * restY / (2 * duration);
            stepX = elapsed * restX / (2 * duration);
        } else {
            // An even speed: the whole distance over the time.
            const std::int64_t tick = now - previous;
            stepY = tick * dy / duration;
            stepX = tick * dx / duration;
        }
        stepY = StepToward(stepY, std::int64_t{fTopOrigin} - toTop);
        stepX = StepToward(stepX, std::int64_t{fDisplayLeft} - toLeft);
        fTopOrigin = ToInt32(fTopOrigin - stepY);
        fDisplayLeft = ToInt32(fDisplayLeft - stepX);
        if (stepY != 0) fDisplayTop->SetVisibleLineNumber(std::max(0, fTopOrigin / height));
        ShiftContent(stepX, stepY);
        View()->Update();
        if (!*alive) return false;
        restY -= stepY;
        restX -= stepX;
        previous = now;
    }
    if (caretShown) View()->ShowCaret();
    return true;
}

void TKestopad::SetFirstVisibleLine(std::int32_t v) {
    const auto alive = fAlive;
    TKestoNavigator line(this);
    PlaceOnTrueLine(line, v);
    if (!*alive) return;
    SetTopLeft(ToInt32(std::int64_t{line.VisibleLineNumber()} * std::max(1, fLineHeight)), fDisplayLeft, ScrollTime);
}

void TKestopad::ScrollInView() {
    if (fLockedCount > 0 || !HasWindow()) return;
    const auto alive = fAlive;
    const std::int32_t caretPar = fcp->ParNumber();
    if (!fcp->Par()->ParState.Contains(kppFormatted)) {
        FormatPars(caretPar, caretPar, false, true);
        if (!*alive) return;
    }
    if (fcp->Par()->ParState.Contains(kppHidden)) {
        const int level = ParGetLevel(fcp->Par());
        if (!EditLocked([&] {
                fParagraphs->CollapseExpandPar(caretPar, 1, level, false);
                UnfoldSectionsAround(*fParagraphs, {caretPar, -1});  // and the sections reaching into it
            }))
            return;
    }

    std::int64_t left = fDisplayLeft;
    const bool rightOrCentred = fAlignment == taRightJustify || fAlignment == taCenter;
    if (WrapsAtWindow() || (rightOrCentred && fDisplayLeft == 0)) {
        left = 0;
    } else {
        const std::int32_t step = HorizontalStep();
        if (fCaretX >= fLineWidth)
            left += std::int64_t{step} * ((fCaretX - fLineWidth) / step + 1);
        else if (fCaretX < 0)
            left = std::max<std::int64_t>(0, left + std::int64_t{step} * (fCaretX / step - 1));
    }

    std::int64_t top = fTopOrigin;
    const std::int64_t height = std::max(1, fLineHeight);
    const std::int32_t bottom = EditRect().Bottom;
    if (fCaretY < 0) {
        top = fcp->VisibleLineNumber() * height;
    } else if (fCaretY > bottom - height - 3) {
        // The lines between must be laid out to know how far the caret is; a smooth scroll
        // shows all of them.
        const std::int32_t from = ScrollTime != 0 && !fInternalScroll ? fDisplayTop->ParNumber()
                                                                      : std::max(0, caretPar - fDisplayLines - 1);
        FormatPars(from, caretPar, false, false);
        if (!*alive) return;
        const std::int64_t line = fcp->VisibleLineNumber();
        if (fOptions.Contains(kpoNoFineScroll))
            top = std::max<std::int64_t>(line - fDisplayLines + 2, 0) * height;
        else
            top = (line + 1) * height - bottom + 1 + (line == VisibleLineCount() - 1 ? 2 : 0);
        top = std::min(top, line * height);
    }
    SetTopLeft(ToInt32(top), ToInt32(left), ScrollTime);
}

void TKestopad::VScrollRequest(TMessage& Msg) {
    Msg.Result = 0;
    if (fLockedCount > 0 || !HasWindow()) return;
    const auto alive = fAlive;
    const TRestored<bool> user(fInternalScroll, true, fAlive);
    const std::int64_t height = std::max(1, fLineHeight);
    const std::int64_t firstLine = fTopOrigin / height;
    const std::int32_t lines = VisibleLineCount();
    // A page keeps a line or two in view, and moves at least a line in a window lower than one.
    const std::int32_t pageUp = std::max(1, fDisplayLines - 2), pageDown = std::max(1, fDisplayLines - 1);
    std::int64_t top = fTopOrigin;
    switch (ScrollCode(Msg)) {
        case SB_LINEUP:
            if (fTopOrigin > 0) top = fTopOrigin % height != 0 ? firstLine * height : fTopOrigin - height;
            break;
        case SB_LINEDOWN:
            if (firstLine < lines - 1 && firstLine < lines - fDisplayLines + 2) top = fTopOrigin + height;
            break;
        case SB_PAGEUP: {
            // The lines above may not be laid out yet: lay them out, then count.
            TKestoNavigator target(this);
            target.SetVisibleLineNumber(ToInt32(std::max<std::int64_t>(firstLine - pageUp, 0)));
            FormatPars(target.ParNumber(), fDisplayTop->ParNumber(), false, false);
            if (!*alive) return;
            top = std::max<std::int64_t>(fTopOrigin / height - pageUp, 0) * height;
            break;
        }
        case SB_PAGEDOWN:
            top = (firstLine + pageDown) * height;
            break;
        case SB_THUMBTRACK:
            top = ThumbPosition(Msg) * fVScrollfact;
            if (fOptions.Contains(kpoNoFineScroll)) top = (top + height / 2) / height * height;
            break;
        default:
            break;
    }
    if (top != fTopOrigin) {
        SetTopLeft(ToInt32(top), fDisplayLeft, ScrollTime);
        if (!*alive) return;
    }
    View()->Update();
}

void TKestopad::HScrollRequest(TMessage& Msg) {
    Msg.Result = 0;
    if (fLockedCount > 0 || !HasWindow()) return;
    const auto alive = fAlive;
    const TRestored<bool> user(fInternalScroll, true, fAlive);
    const std::int64_t c = ClientWidth();
    const std::int64_t origin = fDisplayLeft;
    std::int64_t left = origin;
    std::int32_t time = ScrollTime;
    switch (ScrollCode(Msg)) {
        case SB_LINELEFT:
            left = std::max<std::int64_t>(origin - c / 20 - 1, 0);
            break;
        case SB_LINERIGHT:
            left = origin + c / 20 + 1;
            break;
        case SB_PAGELEFT:
            left = std::max<std::int64_t>(origin + c / 20 - c, 0);
            break;
        case SB_PAGERIGHT:
            left = origin + c - c / 20;
            break;
        case SB_THUMBTRACK:
            left = ThumbPosition(Msg) * fHScrollFact;
            time = 0;
            break;
        default:
            break;
    }
    if (left != origin) {
        SetTopLeft(fTopOrigin, ToInt32(left), time);
        if (!*alive) return;
    }
    View()->Update();
}

void TKestopad::SetScrollBar(TScrollBarKind Bar, const TScrollInfo& Info) {
    if (View()->ScrollInfo(Bar) != Info) View()->SetScrollInfo(Bar, Info, true);
}

void TKestopad::SetScrollPos(TScrollBarKind Bar, std::int32_t Pos) {
    TScrollInfo info = View()->ScrollInfo(Bar);
    info.Pos = std::max(0, Pos);
    SetScrollBar(Bar, info);
}

bool TKestopad::UpdateVScrollBar() {
    if (!HasWindow()) return false;
    const auto alive = fAlive;
    const TRestored<bool> inSetScroll(fInSetScroll, true, fAlive);
    const std::int64_t height = std::max(1, fLineHeight);
    const std::int64_t content = std::int64_t{VisibleLineCount()} * height;
    fVScrollfact = static_cast<std::int32_t>(content / kScrollUnits + 1);
    bool scrollNeeded = true;
    if (fVScrollBar) {
        const std::int64_t client = ClientHeight();
        std::int64_t max = std::max<std::int64_t>(content / fVScrollfact, client - height - 1);
        if (!fOptions.Contains(kpoAutoScrollBars) && max < client) ++max;
        const std::int64_t page = std::max<std::int64_t>(0, client - 3) / fVScrollfact;
        scrollNeeded = max > page;
        SetScrollBar(sbVertical, {0, ToInt32(std::max<std::int64_t>(max, 0)), ToInt32(page), std::max(0, fTopOrigin) / fVScrollfact});
        if (!*alive) return false;
    }
    // Setting the bar may have changed the client area.
    fLineWidth = ClientWidth();
    const bool widthChanged = fLineWidth != fLineBmp->Width();
    if (widthChanged) {
        fLineBmp->SetSize(fLineWidth, fLineBmp->Height());
        if (fLockedCount <= 0) {
            if (!WidthShapesLayout()) {
                UpdateHScrollBar();
            } else if (fCanvas != nullptr) {
                // Laying out for a paint: the lines are done again for the new width on need.
                fParagraphs->MarkUnformatted();
                fW = fLineWidth;
            } else {
                ReformatAll();
            }
            if (!*alive) return true;
        }
    }
    if (fVScrollBar && !scrollNeeded && fTopOrigin != 0) SetTopLeft(0, fDisplayLeft, 0);
    return widthChanged;
}

void TKestopad::UpdateHScrollBar() {
    if (!HasWindow()) return;
    const auto alive = fAlive;
    const TRestored<bool> inSetScroll(fInSetScroll, true, fAlive);
    const std::int64_t total = std::max<std::int64_t>(0, std::int64_t{fMaxLineWidth} + fLeftMargin + fRightMargin);
    fHScrollFact = static_cast<std::int32_t>(total / kScrollUnits + 1);
    if (fHScrollBar) {
        const std::int64_t excess = std::max<std::int64_t>(0, (total - fLineWidth) / fHScrollFact);
        const std::int64_t page =
            std::max<std::int64_t>(0, (std::int64_t{fLineWidth} - fLeftMargin - fRightMargin) / fHScrollFact);
        std::int64_t max = WrapsAtWindow() ? page - 1 : excess + page - 1;
        if (!fOptions.Contains(kpoAutoScrollBars)) ++max;
        if (fAlignment == taRightJustify || fAlignment == taCenter) max = page;
        SetScrollBar(sbHorizontal, {0, ToInt32(std::max<std::int64_t>(max, 0)), ToInt32(page), std::max(0, fDisplayLeft) / fHScrollFact});
        if (!*alive) return;
        if (max < page && fDisplayLeft != 0) {
            SetTopLeft(fTopOrigin, 0, 0);
            if (!*alive) return;
        }
    }
    fDisplayLines = fLineHeight > 0 ? ClientHeight() / fLineHeight + 1 : 1;
}

void TKestopad::SizeChanged() {
    if (!HasWindow() || fInSetScroll) return;
    const auto alive = fAlive;
    UpdateHScrollBar();
    if (!*alive) return;
    UpdateVScrollBar();
    if (!*alive) return;
    // A larger window may reach past the end of the text or the widest line: back into range.
    SetTopLeft(fTopOrigin, fDisplayLeft, 0);
}

}  // namespace kesto
