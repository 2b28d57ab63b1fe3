/*
 * Builds the editor control, ties it to its window, takes it down again and applies its settings.
 * A setter typically ignores an unchanged value, stores a new one and then does what its effect
 * needs: a repaint, a new caret, new scroll bars or a full layout through ReformatAll. Application
 * handlers run by such work may destroy the control, so methods that continue afterwards hold a
 * copy of the shared fAlive flag and test it before touching a member. HasWindow is true only
 * while the line bitmap exists, from CreateHandle to DestroyWindowHandle.
 */
#include "control/Kestopad.h"

#include <algorithm>

namespace kesto {

TKestopad::TKestopad(TComponent* AOwner)
    : TWinControl(AOwner),
      fParagraphs(std::make_shared<TParagraphsList>()),
      fPars(std::make_unique<TKestoParaStrings>(*this)),
      fLines(std::make_unique<TKestoLinesStrings>(*this)) {
    fDisplayTop = new TKestoNavigator(this);
    fSelStart = new TKestoNavigator(this);
    fSelStop = new TKestoNavigator(this);
    // The caret has no navigator of its own here: fcp points at the one for the selection start,
    // so moving either moves both.
    fcp = fSelStart;
    fIndependantCpNav = new TKestoNavigator(this);
    ftmpnav1 = new TKestoNavigator(this);
    ftmpnav2 = new TKestoNavigator(this);
    fformnav1 = new TKestoNavigator(this);
    fformnav2 = new TKestoNavigator(this);
    fMouseNav = new TKestoNavigator(this);
    fParseWork.Cur = new TKestoNavigator(this);
    fParseWork.End = new TKestoNavigator(this);
    fParseWork.Seg = new TKestoNavigator(this);
    fParseWork.Work1 = new TKestoNavigator(this);
    fParseWork.Work2 = new TKestoNavigator(this);

    fEndOfTextPen.SetColor(clRed);
    fRightLinePen.SetColor(clGray);
    fRightLinePen.SetStyle(psDot);
    fSpecUnderlinePen.SetColor(clRed);
    for (TPen* pen : {&fEndOfTextPen, &fRightLinePen, &fSpecUnderlinePen}) pen->OnChange = [this] { InvalidateAll(); };
    fBackground.OnChange = [this] { InvalidateAll(); };

    // An empty text is still one paragraph with one line, so both line counts start at 1 to agree
    // with the record added here. Clearing the pending range leaves nothing waiting for layout.
    ParInfo empty{};
    empty.ParState = {kppOwnTextBuffer};
    fParagraphs->Add(empty);
    fParagraphs->fTrueLineCount = 1;
    fParagraphs->fVisibleLineCount = 1;
    fParagraphs->ClearPending();
    fDelimiters = {9, 10, 13, ' ', '$', '%', '&', ',', '.', '/', ':', ';', '<', '=', '>'};

    // The name is set before OnChange is attached, so this first change does not send
    // CM_FONTCHANGED to a control still under construction.
    Font().SetName(u"Arial");
    Font().OnChange = [this] { Perform(CM_FONTCHANGED); };
    fAltFont.OnChange = [this] { LayoutSettingChanged(); };
    SetColor(clWindow);
    SetBounds(0, 0, 100, 60);
    // A provisional height for the time without a window: a font height of -13 gives 14.
    // CreateHandle has UpdateFontMetrics work out the metrics later.
    fChosenLineHeight = fLineHeight = std::abs(Font().Height()) + 1;
}

// The flag is cleared first, so calls still running on this control see from their copies that it
// is gone. The handler and the highlighter are unlinked next, while the members they may use still
// exist; the window and the navigators follow.
TKestopad::~TKestopad() {
    *fAlive = false;
    SetCollapseHandler(nullptr);
    SetHighlighter(nullptr);
    DestroyHandle();
    // Navigators belong to whoever made them: the others' are only detached (a bookmark, or
    // one on the stack of a call the destruction happens inside), the control's own freed.
    for (TKestoNavigator* nav : fNavigators) nav->Detach();
    fNavigators.clear();
    // These are the navigators the constructor made. fcp is left out because it shares fSelStart's
    // object, which would otherwise be freed twice.
    for (TKestoNavigator* nav : {fDisplayTop, fSelStart, fSelStop, fIndependantCpNav, ftmpnav1, ftmpnav2, fformnav1,
                                 fformnav2, fMouseNav, fParseWork.Cur, fParseWork.End, fParseWork.Seg, fParseWork.Work1,
                                 fParseWork.Work2})
        delete nav;
}

void TKestopad::Loaded() {
    // The loading state has to go first, since ReApplyKeywords returns at once while csLoading is
    // set.
    SetComponentState(ComponentState() - TComponentState{csLoading, csReading});
    const bool parse = (fApplyKeyWords && fKeywords.Count() > 0) || (fApplyStartStopKeys && fStartStopKeys.Count() > 0) ||
                       fHighlighter != nullptr;
    // One branch is enough, because ReApplyKeywords ends in ReformatAll itself.
    if (parse)
        ReApplyKeywords();
    else
        ReformatAll();
}

void TKestopad::ReApplyKeywords() {
    if (ComponentState().Contains(csLoading)) return;
    const auto alive = fAlive;
    UnfoldSectionsForLayout();  // their records go: nothing may stay hidden behind them
    if (!*alive) return;
    TParagraphsList& list = *fParagraphs;
    // Each paragraph loses its layout, section and keyword marks together with its dynamic
    // records, so the next pass treats it as never parsed.
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        ParInfo* par = list.ParPtr(p);
        par->ParState = par->ParState - TParStates{kppFormatted, kppSSDone, kppKeywDone};
        ParSetDynCount(par, 0);
        ParSetStartDyn(par, nullptr, false);
    }
    for (TKestoNavigator* nav : fNavigators) nav->ForgetIndexes();
    // -1 stands before paragraph 0, so section parsing starts again from the top of the text.
    list.fLastStartStopParsed = -1;
    ReformatAll();
    if (*alive) InvalidateAll();
}

void TKestopad::CreateHandle() {
    TWinControl::CreateHandle();
    View()->SetFrame(fHScrollBar, fVScrollBar, fBorderStyle == bsSingle);
    View()->SetCursor(fCursor);  // before the pointer first moves over the window
    fExtraCols.clear();
    fXCaretRunningPos = INT32_MIN;
    fLineWidth = ClientWidth();
    // From here on HasWindow answers true. The height is kept to at least 1 so that the bitmap has
    // a row even if no line height is known.
    fLineBmp = GraphicsBackend().CreateBitmap(fLineWidth, std::max(1, fLineHeight));
    UpdateFontMetrics();
    StartFormatThread();
    RestartView();
}

// Each step that can run a handler is followed by a test of the flag, and Fire answers the same
// question for OnVScroll, so the result tells the caller whether the control still exists.
bool TKestopad::RestartView() {
    const auto alive = fAlive;
    ReformatAll();
    if (!*alive) return false;
    fDisplayLeft = 0;
    fTopOrigin = 0;
    fDisplayTop->SetVisibleLineNumber(0);
    UpdateVScrollBar();
    if (!*alive) return false;
    UpdateHScrollBar();
    if (!*alive) return false;
    // Passing 0 keeps the automatic width and passing the stored width keeps a fixed one, so the
    // setting is unchanged; the call serves to make the caret anew when the control has the focus.
    SetCaretWidth(fAutoCaretWidth ? 0 : fCaretWidth);
    return Fire(OnVScroll, this);
}

void TKestopad::DestroyWindowHandle() {
    // Dropping the bitmap turns HasWindow false before the window goes, so setters called during
    // the teardown leave the window alone.
    fLineBmp.reset();
    fFormatThread.reset();  // its steps go to the window
    fFocused = false;  // the focus goes with the window
    TWinControl::DestroyWindowHandle();
}

void TKestopad::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent == fPopupMenu) fPopupMenu = nullptr;
    if (Operation == opRemove && AComponent == fCollpsComp) {
        // The handler is forgotten without a LinkControl call, because its component is already
        // being removed.
        fCollpsHandler = nullptr;
        fCollpsComp = nullptr;
    }
    TWinControl::Notification(AComponent, Operation);
}

void TKestopad::SetCollapseHandler(TComponent* c) {
    if (c == fCollpsComp) return;
    if (fCollpsHandler != nullptr && dynamic_cast<IkpCollapseHandler*>(fCollpsComp) == fCollpsHandler) {
        fCollpsHandler->LinkControl(this, false);
        fCollpsHandler = nullptr;
    }
    if (fCollpsComp != nullptr) fCollpsComp->RemoveFreeNotification(this);
    // The component is kept even when it does not implement the interface; fCollpsHandler then
    // stays null. It is stored before LinkControl, so a handler that asks for CollapseHandler()
    // already gets itself.
    fCollpsComp = c;
    if (auto* handler = dynamic_cast<IkpCollapseHandler*>(c)) {
        if (fCollpsHandler != nullptr) fCollpsHandler->LinkControl(this, false);
        fCollpsHandler = handler;
        handler->LinkControl(this, true);
    }
    // Asks to be told when the component goes away, which is what lets Notification clear both
    // pointers.
    if (c != nullptr) c->FreeNotification(this);
}

// ---- Settings.

void TKestopad::LayoutSettingChanged() {
    // Also without word wrap: centred and right-aligned text wraps at the window, and tabs,
    // margins and fonts change how wide lines are, and with them the horizontal range.
    const auto alive = fAlive;
    ReformatAll();
    if (*alive && HasWindow()) RefreshView();
}

void TKestopad::SetWordWrap(bool v) {
    if (v == fWordWrap) return;
    const auto alive = fAlive;
    // Runs while fWordWrap is still false, so the folds are opened under the old
    // one-line-per-paragraph layout. Turning wrapping off needs no unfolding.
    if (v) UnfoldSectionsForLayout();
    if (!*alive) return;
    fWordWrap = v;
    ReformatAll();
    if (*alive) RefreshView();
}

void TKestopad::SetAlignment(TAlignment v) {
    if (v == fAlignment) return;
    // Only leaving left alignment can make unwrapped text start to wrap, as WidthShapesLayout
    // shows, so only then are the sections unfolded, before fAlignment changes.
    if (fAlignment == taLeftJustify) {
        const auto alive = fAlive;
        UnfoldSectionsForLayout();
        if (!*alive) return;
    }
    fDisplayLeft = 0;
    fAlignment = v;
    // With word wrap on, the window width shapes the lines under every alignment, so the breaks
    // stay and only the horizontal positions need a repaint.
    if (fWordWrap) {
        if (HasWindow()) {
            const auto alive = fAlive;
            UpdateHScrollBar();  // its range and thumb follow
            if (!*alive) return;
            Invalidate();
            UpdateCaret();
        }
    } else {
        // A text that does not wrap on the left wraps once it is right-aligned or centred.
        ReformatAll();
    }
}

void TKestopad::SetJustified(bool v) {
    if (v == fJustified) return;
    fJustified = v;
    // Justifying does not ask for a new layout: the scroll range, the picture and the caret are
    // refreshed over the existing line breaks.
    fDisplayLeft = 0;
    if (HasWindow()) {
        const auto alive = fAlive;
        UpdateHScrollBar();
        if (!*alive) return;
        Invalidate();
        UpdateCaret();
    }
}

void TKestopad::SetLeftMargin(std::int32_t v) {
    if (v == fLeftMargin) return;
    fLeftMargin = v;
    LayoutSettingChanged();
}

void TKestopad::SetRightMargin(std::int32_t v) {
    if (v == fRightMargin) return;
    fRightMargin = v;
    LayoutSettingChanged();
}

void TKestopad::SetTabStops(std::int32_t v) {
    if (v == fTabStops) return;
    fTabStops = v;
    LayoutSettingChanged();
}

void TKestopad::SetColumnWrap(std::int32_t v) {
    if (v == fColumnWrap) return;
    fColumnWrap = v;
    LayoutSettingChanged();
}

void TKestopad::SetWordWrapChars(const std::u16string& v) {
    if (v == fWordWrapChars) return;
    fWordWrapChars = v;
    // While a stored design is read the value is just kept; Loaded lays everything out once at the
    // end.
    if (!ComponentState().Contains(csReading)) LayoutSettingChanged();
}

void TKestopad::SetLineHeight(std::int32_t v) {
    const std::int32_t old = fLineHeight;
    v = std::min(v, 65535);
    // Zero or less means automatic: the chosen height then comes from the font, as in the
    // constructor.
    fAutoLineHeight = v <= 0;
    fChosenLineHeight = fAutoLineHeight ? std::abs(Font().Height()) + 1 : v;
    if (!HasWindow()) {
        fLineHeight = fChosenLineHeight;
        return;
    }
    UpdateFontMetrics();
    if (fLineHeight != old && old > 0) {
        // The same line stays on top.
        fTopOrigin = fTopOrigin % old + static_cast<std::int32_t>(std::int64_t{fLineHeight} * (fTopOrigin / old));
    }
    const auto alive = fAlive;
    UpdateVScrollBar();
    if (!*alive) return;
    Invalidate();
    UpdateCaret(true);  // as high as the new lines
    if (*alive) Fire(OnVScroll, this);
}

// The window changes its frame in place; a client area that changes with it reports its new
// size, which lays the text out again where the width matters.
void TKestopad::SetBorderStyle(TBorderStyle v) {
    if (v == fBorderStyle) return;
    fBorderStyle = v;
    if (HasWindow()) View()->SetFrame(fHScrollBar, fVScrollBar, fBorderStyle == bsSingle);
}

void TKestopad::SetScrollBars(TScrollStyle v) {
    if (v == fScrollBars) return;
    fScrollBars = v;
    fVScrollBar = v == ssVertical || v == ssBoth;
    fHScrollBar = v == ssHorizontal || v == ssBoth;
    // Without a window the two flags are enough, since CreateHandle passes them to SetFrame.
    if (!HasWindow()) return;
    View()->SetFrame(fHScrollBar, fVScrollBar, fBorderStyle == bsSingle);
    const auto alive = fAlive;
    UpdateVScrollBar();
    if (*alive) UpdateHScrollBar();
}

void TKestopad::SetHideSelection(bool v) {
    if (v == fHideSelection) return;
    fHideSelection = v;
    // The setting shows only while the control lacks the focus and something is selected;
    // otherwise no pixel changes.
    if (!fFocused && fSelLen != 0) InvalidateAll();
}

void TKestopad::SetCaretWidth(std::int32_t v) {
    // The last fixed width stays in fCaretWidth while the automatic one is used. CaretWidth() then
    // derives it from the line height: 20 / 14 + 1 gives 2.
    fAutoCaretWidth = v == 0;
    if (!fAutoCaretWidth) fCaretWidth = v;
    if (fFocused && HasWindow() && !fDisplayOnly) MakeCaret();
}

void TKestopad::SetDisplayOnly(bool v) {
    if (v == fDisplayOnly) return;
    fDisplayOnly = v;
    if (fFocused && HasWindow()) {
        if (v)
            View()->DestroyCaret();
        else
            MakeCaret();
    }
}

void TKestopad::SetOverwrite(bool v) {
    if (v == fOverwrite) return;
    fOverwrite = v;
    if (fFocused && HasWindow() && !fDisplayOnly) MakeCaret();
}

void TKestopad::SetHighlightColor(TColor v) {
    if (v == fHighlightColor) return;
    fHighlightColor = v;
    InvalidateAll();
}

void TKestopad::SetHighlightBackgnd(TColor v) {
    if (v == fHighlightBackgnd) return;
    fHighlightBackgnd = v;
    InvalidateAll();
}

void TKestopad::SetSelBackColor(TColor v) {
    if (v == fSelBackColor) return;
    fSelBackColor = v;
    if (fSelLen != 0) InvalidateAll();
}

void TKestopad::SetSelTextColor(TColor v) {
    if (v == fSelTextColor) return;
    fSelTextColor = v;
    if (fSelLen != 0) InvalidateAll();
}

void TKestopad::SetRightLinePos(std::int32_t v) {
    if (v == fRightLinePos) return;
    fRightLinePos = v;
    InvalidateAll();
}

void TKestopad::SetKeywordsUpperCase(bool v) {
    if (v == fKeywordsUpperCase) return;
    fKeywordsUpperCase = v;
    // Capitals are wider: lines break and carets stand elsewhere.
    const auto alive = fAlive;
    ReformatAll();
    if (*alive) RefreshView();
}

void TKestopad::SetShowNonPrintChars(TkpNonPrintChars v) {
    if (v == fShowNonPrintChars) return;
    fShowNonPrintChars = v;
    InvalidateAll();
}

void TKestopad::SetOptions(TKestopadOptions v) {
    if (v == fOptions) return;
    const TKestopadOptions old = fOptions;
    fOptions = v;
    // Trimming happens only when the option goes from off to on; setting it again while it is on
    // does not touch the text.
    const bool discardNow = v.Contains(kpoDiscardTrailingSpaces) && !old.Contains(kpoDiscardTrailingSpaces);
    if (discardNow && !ComponentState().Contains(csReading)) {
        DiscardTrailingBlanks();
        return;
    }
    if (!HasWindow()) return;
    // The options in just one of the two sets, so switching one on and switching it off both count
    // as a change.
    const TKestopadOptions changed = (v - old) + (old - v);
    if (changed.Contains(kpoWideOverwriteCaret) && fOverwrite && fFocused && !fDisplayOnly) MakeCaret();
    if (changed.Contains(kpoAutoScrollBars)) {
        if (ComponentState().Contains(csDesigning)) {
            ReApplyKeywords();
        } else {
            const auto alive = fAlive;
            UpdateVScrollBar();
            if (*alive) UpdateHScrollBar();
        }
    } else if (changed.Contains(kpoKeepParBackgnd))
        Invalidate();
    else if ((changed.Contains(kpoWindowsSelColors) || changed.Contains(kpoFullLineSelect)) && fSelLen != 0)
        Invalidate();
}

// ---- Dynamic formatting.

void TKestopad::SetDelimiters(const TByteSet& v) {
    fDelimiters = v;
    fDelimiters.Include(10);
    fDelimiters.Include(13);
    fStartStopKeys.SetDelChecked(false);
}

std::string TKestopad::Separators() const {
    std::string bytes;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        if (fDelimiters.Contains(static_cast<std::uint8_t>(b))) bytes += static_cast<char>(b);
    return bytes;
}

void TKestopad::SetSeparators(const std::string& v) {
    TByteSet set;
    // char may be signed, so the byte 0xE9 could arrive as a negative number; the cast brings it
    // back to 233.
    for (char c : v) set.Include(static_cast<std::uint8_t>(c));
    SetDelimiters(set);
}

void TKestopad::SetUpperCaseType(TkpUpperCase v) {
    if (v == fUpperCaseType) return;
    fUpperCaseType = v;
    fKeywords.SetUpperCaseType(v);
    fStartStopKeys.SetUpperCaseType(v);
}

void TKestopad::SetHighlighter(TKestoHighlighter* Value) {
    if (Value == fHighlighter) return;
    if (fHighlighter != nullptr) {
        auto& memos = fHighlighter->MemoList;
        // The list holds the control as an IParseHost, so the pointer is converted to that base
        // before it is compared. Leaving the old list matters most in the destructor, which passes
        // nullptr so that the highlighter keeps no pointer to a dead control.
        memos.erase(std::remove(memos.begin(), memos.end(), static_cast<IParseHost*>(this)), memos.end());
    }
    fHighlighter = Value;
    if (fHighlighter != nullptr) fHighlighter->MemoList.push_back(this);
    ReApplyWhileDesigning();
}

void TKestopad::SetApplyKeyWords(bool v) {
    if (v == fApplyKeyWords) return;
    fApplyKeyWords = v;
    ReApplyWhileDesigning();
}

void TKestopad::SetApplyStartStopKeys(bool v) {
    if (v == fApplyStartStopKeys) return;
    fApplyStartStopKeys = v;
    ReApplyWhileDesigning();
}

void TKestopad::ReApplyWhileDesigning() {
    const TComponentState state = ComponentState();
    if (state.Contains(csDesigning) && !state.Contains(csLoading)) ReApplyKeywords();
}

const char16_t* TKestopad::GetUpText(ParInfo* Par, std::int32_t ParNb, std::int32_t Start, std::int32_t Len) {
    // Callers may pass the paragraph or just its number; the number is used only when Par is null.
    // Start and Len are not checked here and must lie within the paragraph.
    if (Par == nullptr) Par = fParagraphs->ParPtr(ParNb);
    // Built afresh every time: nothing kept can go stale when the text, the upper-case type or
    // the user's procedure changes.
    fUpText.assign(Par->ParText + Start, static_cast<std::size_t>(Len));
    UpperCaseText(fUpperCaseType, fUpText.data(), fUpText.size());
    // The pointer leads into fUpText, so it holds only until the next call; a caller that needs
    // the text longer must copy it.
    return fUpText.c_str();
}

}  // namespace kesto
