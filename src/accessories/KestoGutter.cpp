/*
 * Draws one row per visible line of an editor control, holding a number, a bookmark icon or
 * owner-drawn content, and keeps the rows level with the control. SetKestopad joins the control's
 * listener lists, and Notify turns what arrives into repaints, pixel scrolling or bookmark
 * commands. Paint notes the scroll origin, wrapping, counts and bookmark lines it showed, and
 * later news is compared with these notes to avoid needless repaints. The gutter owns the
 * bookmarks' navigators, but with KeepBookmarks off the control may free one along with its text,
 * and OnFree then empties the slot.
 */
#include "accessories/KestoGutter.h"

#include <algorithm>
#include <string>

#include "accessories/BookmarkIcons.h"
#include "control/VisibleLines.h"

namespace kesto {

namespace {

constexpr std::int32_t kNoBookmark = -1;

// Whether a key-down is a bookmark key: a digit with Ctrl, and Shift to set rather than go.
int BookmarkDigit(const TMessage& Msg) {
    // Only the key is looked at here: '7' gives 7 whatever the modifiers, which AfterPadMessage
    // checks.
    if (Msg.Msg != WM_KEYDOWN || Msg.WParam < '0' || Msg.WParam > '9') return -1;
    return static_cast<int>(Msg.WParam - '0');
}

}  // namespace

TKestoGutter::TKestoGutter(TComponent* AOwner) : TWinControl(AOwner) { SetBounds(0, 0, 30, 50); }

TKestoGutter::~TKestoGutter() { SetKestopad(nullptr); }

void TKestoGutter::SetKestopad(TKestopad* Pad) {
    if (Pad == fKestopad) return;
    // The navigators belong to the old control's text, so they go before the gutter lets go of it.
    FreeBookmarks();
    if (fKestopad != nullptr) {
        fKestopad->MsgList().Remove(this);
        fKestopad->NotifyList().Remove(this);
        fKestopad->RemoveFreeNotification(this);
    }
    fKestopad = Pad;
    if (Pad != nullptr) {
        Pad->MsgList().Add(this);
        Pad->NotifyList().Add(this);
        // The free notification brings opRemove to Notification when the control is destroyed
        // first, so fKestopad does not dangle.
        Pad->FreeNotification(this);
        // Noted now, so that the next change is compared with this control's counts and not the
        // former one's.
        TakeCounts();
    }
    Invalidate();
}

void TKestoGutter::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent == fKestopad) Unlink();
    TWinControl::Notification(AComponent, Operation);
}

void TKestoGutter::Unlink() {
    // The control has detached the bookmarks' navigators (it frees only its own): they are
    // the gutter's to free.
    FreeBookmarks();
    fKestopad = nullptr;
    Invalidate();
}

void TKestoGutter::SetOnDrawItem(TkgDrawItemEvent Handler) {
    fOnDrawItem = std::move(Handler);
    if (fKestopad != nullptr) Invalidate();
}

void TKestoGutter::SetKeepBookmarks(bool v) {
    if (v == fKeepBookmarks) return;
    fKeepBookmarks = v;
    // Bookmarks already set are switched to the new rule too, not just those set later.
    for (TKestoNavigator* nav : fBookmarks)
        if (nav != nullptr) PrepareBookmark(*nav);
    Invalidate();
}

void TKestoGutter::PrepareBookmark(TKestoNavigator& Nav) {
    Nav.SetFreeOnDelete(!fKeepBookmarks);
    if (fKeepBookmarks) {
        Nav.OnFree = nullptr;
    } else {
        Nav.SetCol(0);
        // The control frees it with its text: the slot must not keep it.
        Nav.OnFree = [this](TKestoNavigator* Gone) {
            for (TKestoNavigator*& slot : fBookmarks)
                if (slot == Gone) slot = nullptr;
        };
    }
    // This depends on where the navigator stands, so Notify works it out again after each change
    // of the text.
    Nav.SetAdjustRight(Nav.ParOffset() == 0);
}

// ---- Bookmarks.

TKestoNavigator* TKestoGutter::Bookmark(int Index) const {
    return Index >= 0 && Index < 10 ? fBookmarks[static_cast<std::size_t>(Index)] : nullptr;
}

int TKestoGutter::GetBookmarkFromLine(std::int32_t Line) const {
    for (int i = 0; i < 10; ++i)
        if (TKestoNavigator* nav = fBookmarks[static_cast<std::size_t>(i)]; nav != nullptr && nav->VisibleLineNumber() == Line)
            return i;
    return kNoBookmark;
}

// Frees without asking OnClearBookmark; Index must be 0 to 9, as it is not checked. The slot is
// emptied and OnFree removed before the delete, so nothing reached from the destructor finds the
// dying navigator through the gutter.
void TKestoGutter::FreeBookmark(int Index) {
    TKestoNavigator*& slot = fBookmarks[static_cast<std::size_t>(Index)];
    TKestoNavigator* nav = slot;
    slot = nullptr;
    if (nav == nullptr) return;
    nav->OnFree = nullptr;
    delete nav;
}

void TKestoGutter::FreeBookmarks() {
    for (int i = 0; i < 10; ++i) FreeBookmark(i);
}

bool TKestoGutter::ClearBookmark(int Index) {
    bool accept = true;
    if (OnClearBookmark) OnClearBookmark(this, Index, Bookmark(Index), accept);
    if (!accept) return false;
    FreeBookmark(Index);
    return true;
}

bool TKestoGutter::BookmarkLine(std::int32_t Line, int Index) {
    if (fKestopad == nullptr || Index < 0 || Index > 9) return false;
    const int standing = GetBookmarkFromLine(Line);
    bool changed = false;
    if (standing == Index) {
        changed = ClearBookmark(Index);
    } else if (standing == kNoBookmark) {
        FreeBookmark(Index);
        // Lines are counted as the gutter shows them: the visible ones.
        auto* nav = new TKestoNavigator(fKestopad);
        nav->SetVisibleLineNumber(Line);
        bool accept = true;
        if (OnSetBookmark) OnSetBookmark(this, Index, nav, accept);
        if (accept) {
            fBookmarks[static_cast<std::size_t>(Index)] = nav;
            PrepareBookmark(*nav);
        } else {
            delete nav;
        }
        changed = true;
    }
    if (changed) Invalidate();
    return changed;
}

void TKestoGutter::BookmarkPos(std::int32_t Pos, int Index) {
    if (fKestopad == nullptr || Index < 0 || Index > 9) return;
    TKestoNavigator*& slot = fBookmarks[static_cast<std::size_t>(Index)];
    // Only a new bookmark is put to OnSetBookmark; one that exists is moved without asking. The
    // slot is filled after the handler accepts, so a refused navigator is never seen as a
    // bookmark.
    if (slot == nullptr) {
        auto* nav = new TKestoNavigator(fKestopad);
        nav->SetPos(Pos);
        bool accept = true;
        if (OnSetBookmark) OnSetBookmark(this, Index, nav, accept);
        if (!accept) {
            delete nav;
            return;
        }
        slot = nav;
    }
    slot->SetPos(Pos);
    PrepareBookmark(*slot);
    Invalidate();
}

void TKestoGutter::ClearBookmarks() {
    bool changed = false;
    // Each bookmark is asked about on its own, so refused ones stay while the others go, and one
    // repaint serves them all.
    for (int i = 0; i < 10; ++i)
        if (Bookmark(i) != nullptr && ClearBookmark(i)) changed = true;
    if (changed) Invalidate();
}

void TKestoGutter::JumpToBookmark(int Index) {
    TKestoNavigator* nav = Bookmark(Index);
    if (fKestopad == nullptr || nav == nullptr) return;
    fKestopad->SetSelStart(nav->Pos());
    fKestopad->ScrollInView();
}

// ---- Following the control.

std::int32_t TKestoGutter::CountedLines() const {
    const std::int32_t visible = fKestopad->VisibleLineCount();
    // The difference is 1 when the line view drops an empty last line, else 0: with 40 lines, 39
    // in the view and 25 visible, 24 are counted.
    if (!fIgnoreLastLineIfEmpty) return visible;
    // The line view leaves out an empty last line, which is never hidden.
    return visible - (fKestopad->LineCount() - fKestopad->Lines().Count());
}

std::int32_t TKestoGutter::CountedParagraphs() const {
    return fIgnoreLastLineIfEmpty ? fKestopad->Paragraphs().Count() : fKestopad->ParagraphCount();
}

// Stores the new counts as well as comparing them, so a second call straight after the first
// answers false.
bool TKestoGutter::TakeCounts() {
    const std::int32_t visible = fKestopad->VisibleLineCount(), lines = fKestopad->LineCount();
    const std::int32_t pars = fKestopad->ParagraphCount();
    const bool changed = visible != fVisibleLines || lines != fLineCount || pars != fParCount;
    fVisibleLines = visible;
    fLineCount = lines;
    fParCount = pars;
    return changed;
}

bool TKestoGutter::BookmarksMoved() const {
    for (std::size_t i = 0; i < fBookmarks.size(); ++i) {
        // An empty slot counts as -1, the value Paint notes for it, so a bookmark freed with its
        // text also shows up as moved.
        const std::int32_t line = fBookmarks[i] != nullptr ? fBookmarks[i]->TrueLineNumber() : -1;
        if (line != fPaintedBookmarkLines[i]) return true;
    }
    return false;
}

void TKestoGutter::Notify(TComponent* Sender, TkpEvents Events) {
    if (fKestopad == nullptr || Sender != fKestopad) return;
    if (Events.Contains(kpeAfterMessage)) AfterPadMessage(fKestopad->WinMsg);
    if (Events.Contains(kpeFontChanged)) Invalidate();
    if (Events.Contains(kpeChange)) {
        for (TKestoNavigator* nav : fBookmarks) {
            if (nav == nullptr) continue;
            // An edit may have pushed the navigator away from the start of its line.
            if (!fKeepBookmarks) nav->SetCol(0);
            nav->SetAdjustRight(nav->ParOffset() == 0);
        }
        if (TakeCounts() || BookmarksMoved()) Invalidate();
    }
    if (Events.Contains(kpeVScroll)) Scrolled();
}

void TKestoGutter::AfterPadMessage(const TMessage& Msg) {
    TKestopad& pad = *fKestopad;
    if (Msg.Msg == WM_PAINT) {
        // The control's own painting is the moment to catch wrapping, scrolling or folding that
        // the gutter has not yet shown.
        if (pad.WordWrap() != fWordWrap || pad.TopOrigin() != fTopOrigin || pad.VisibleLineCount() != fVisibleLines)
            Invalidate();
        return;
    }
    const int digit = BookmarkDigit(Msg);
    if (digit < 0 || !Bookmarks) return;
    const TShiftState shift = KeyboardState();
    // Ctrl together with Alt is left alone; on Windows AltGr reports as both and may be typing a
    // character.
    if (!shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
    if (shift.Contains(ssShift))
        BookmarkPos(pad.SelStart(), digit);
    else
        JumpToBookmark(digit);
}

void TKestoGutter::Scrolled() {
    const std::int32_t top = fKestopad->TopOrigin();
    // Without a window there are no pixels to move, and the next Paint reads the origin afresh.
    if (!HandleAllocated() || top == fTopOrigin) return;
    // Only the pixels move while the lines stay what they were; the strip they uncover is
    // painted.
    const bool sameLines = fVisibleLines == fKestopad->VisibleLineCount() && fLineCount == fKestopad->LineCount() &&
                           fParCount == fKestopad->ParagraphCount();
    if (sameLines && fWordWrap == fKestopad->WordWrap()) {
        // Going from origin 100 to 130 gives -30, so the content moves up. The origin is noted at
        // once because the next scroll is measured from it.
        View()->ScrollContent(0, fTopOrigin - top, ClientRect());
        fTopOrigin = top;
    } else {
        Invalidate();
    }
}

// ---- Input.

void TKestoGutter::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    TWinControl::MouseDown(Button, Shift, X, Y);
    // The handler is copied first, so it may replace OnDblClick while it runs.
    if (Button == mbLeft && Shift.Contains(ssDouble))
        if (auto handler = OnDblClick) handler(this);
}

void TKestoGutter::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
    if (fKestopad == nullptr) {
        fMouseMemoLine = -1;
    } else {
        const std::int64_t padY = std::int64_t{Y} - PadToGutterY() + fKestopad->TopOrigin();
        fMouseMemoLine = static_cast<std::int32_t>(padY / std::max(1, fKestopad->LineHeightRT()));
    }
    TWinControl::MouseMove(Shift, X, Y);
}

// ---- Painting.

void TKestoGutter::WndProc(TMessage& Msg) {
    if (Msg.Msg != WM_PAINT) {
        DefaultHandler(Msg);
        return;
    }
    // A canvas handed over in WParam is painted in full; otherwise only the window's area due for
    // painting is.
    if (Msg.WParam != 0)
        Paint(*reinterpret_cast<TCanvas*>(Msg.WParam), ClientRect());
    else if (HandleAllocated())
        Paint(View()->Canvas(), View()->PaintRect());
}

std::int32_t TKestoGutter::PadToGutterY() const {
    // Going through screen coordinates works even when the two windows have different parents.
    return fKestopad->ClientToScreen({0, 0}).Y - ClientToScreen({0, 0}).Y;
}

void TKestoGutter::Paint(TCanvas& Canvas, const TRect& Area) {
    Canvas.Brush().Color = Color();
    Canvas.FillRect(Area);
    std::int32_t right = ClientWidth();
    if (fRightBorder) {
        // At a client width of 30, columns 28 and 29 become the edge and the rows are placed
        // within 28.
        right -= 2;
        Canvas.Brush().Color = clBtnHighlight;
        Canvas.FillRect({right, Area.Top, right + 1, Area.Bottom});
        Canvas.Brush().Color = clBtnShadow;
        Canvas.FillRect({right + 1, Area.Top, right + 2, Area.Bottom});
    }
    if (fKestopad == nullptr || !fKestopad->HandleAllocated()) return;
    TKestopad& pad = *fKestopad;

    fTopOrigin = pad.TopOrigin();
    fWordWrap = pad.WordWrap();
    TakeCounts();
    std::array<std::int32_t, 10> shownOn{};
    for (std::size_t i = 0; i < fBookmarks.size(); ++i) {
        TKestoNavigator* nav = fBookmarks[i];
        // Two numberings are kept: the true line for BookmarksMoved to compare, the visible line
        // for matching the rows below.
        fPaintedBookmarkLines[i] = nav != nullptr ? nav->TrueLineNumber() : -1;
        shownOn[i] = nav != nullptr ? nav->VisibleLineNumber() : -1;
    }

    const std::int32_t lineHeight = std::max(1, pad.LineHeightRT());
    const std::int64_t offset = PadToGutterY();  // the control's client y 0, in the gutter
    // With 16-pixel lines, origin 100, offset 0 and Area.Top 40, this is 140 / 16 = 8. Row 8
    // starts at y 28, above the area, so its cut-off part is painted too.
    const std::int64_t first = std::max<std::int64_t>(0, (Area.Top - offset + fTopOrigin) / lineHeight);
    const std::int32_t count = CountedLines();
    const bool texts = fLineNumbers || fParagraphNumbers || fOnDrawItem;
    std::int32_t digit = 0;
    if (texts) {
        Canvas.Font().Assign(Font());
        Canvas.TextBaseline = true;
        Canvas.Brush().Style = bsClear;
        // Numbers are measured as digit count times the width of "0"; left alignment ignores the
        // width, so it is not fetched.
        if (fAlignment != taLeftJustify) digit = Canvas.TextWidth(u"0");
    }
    const std::int32_t base = pad.LineBase();
    // Centres the icon but keeps its foot on or above the baseline: height 16 and base 12 give
    // min(3, 2) = 2. In lines too low for it the icon starts at the top.
    const std::int32_t iconDrop = std::max(0, std::min((lineHeight - kBookmarkIconSize) / 2, base - kBookmarkIconSize));
    const auto placed = [&](std::int32_t width) {
        return fAlignment == taLeftJustify ? 0 : fAlignment == taRightJustify ? right - width : (right - width) / 2;
    };

    std::u16string ownerText;
    const TBitmap* ownerGraphic = nullptr;
    std::int64_t y = first * lineHeight - fTopOrigin + offset;
    for (TVisibleLines line(pad, static_cast<std::int32_t>(std::min<std::int64_t>(first, INT32_MAX)));
         !line.AtEnd() && line.Line() < count && y < Area.Bottom; line.Next(), y += lineHeight) {
        const auto top = static_cast<std::int32_t>(y);
        if (fOnDrawItem) {
            // A handler replaces both icons and numbers, as the rest of the loop body is skipped.
            fOnDrawItem(this, line.Line(), ownerText, ownerGraphic);
            Canvas.TextOut(placed(Canvas.TextWidth(ownerText)), top + base, ownerText);
            if (ownerGraphic != nullptr) Canvas.Draw(0, top, *ownerGraphic, {0, 0, ownerGraphic->Width(), ownerGraphic->Height()});
            continue;
        }
        // Empty slots hold -1 and match no row. BookmarkPos can put several bookmarks on one line;
        // the lowest index is the one drawn.
        const auto mark = std::find(shownOn.begin(), shownOn.end(), line.Line());
        if (mark != shownOn.end()) {
            const auto index = static_cast<std::int32_t>(mark - shownOn.begin());
            const std::int32_t x = fAlignment == taLeftJustify ? 2 : placed(kBookmarkIconSize);
            Canvas.DrawTransparent(x, top + iconDrop, BookmarkIcons(),
                                   {index * kBookmarkIconSize, 0, (index + 1) * kBookmarkIconSize, kBookmarkIconSize},
                                   kBookmarkIconTransparent);
            continue;
        }
        std::int32_t number = -1;
        if (fParagraphNumbers) {
            // Paragraph numbers win over line numbers, and the wrapped rows of a paragraph keep -1
            // and stay blank.
            if (line.FirstOfPar()) number = line.ParNumber() + 1;
        } else if (fLineNumbers) {
            number = line.TrueLine() + 1;
        }
        if (number < 0) continue;
        const std::u16string text = [&] {
            const std::string digits = std::to_string(number);
            return std::u16string(digits.begin(), digits.end());
        }();
        Canvas.TextOut(placed(static_cast<std::int32_t>(text.size()) * digit), top + base, text);
    }
    Canvas.TextBaseline = false;
    // The next Paint sets only the brush's colour before filling, so the style must be solid
    // again.
    Canvas.Brush().Style = bsSolid;
}

}  // namespace kesto
