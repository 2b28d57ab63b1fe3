#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/CollapseLink.h"
#include "control/EditAction.h"
#include "control/KestopadStrings.h"
#include "control/KestopadTypes.h"
#include "control/NotifyList.h"
#include "control/UndoHistory.h"
#include "formatting/FormatThread.h"
#include "formatting/Highlighter.h"
#include "formatting/KeywordList.h"
#include "formatting/ParseHost.h"
#include "formatting/StartStopKeyList.h"
#include "platform/Clipboard.h"
#include "platform/Controls.h"
#include "platform/Encoding.h"
#include "platform/Graphics.h"
#include "platform/Menus.h"
#include "textstore/LinesList.h"
#include "textstore/Navigator.h"
#include "textstore/ParagraphsList.h"

namespace kesto {

// The editor control: a windowed control that owns the text store, lays it out in lines,
// paints, scrolls and edits it.
class TKestopad : public TWinControl, public IParseHost, public IkpEditAction {
public:
    explicit TKestopad(TComponent* AOwner = nullptr);
    ~TKestopad() override;

    // ---- What the text store and the engine ask of the control.
    TParagraphsList& IParList() override { return *fParagraphs; }
    std::vector<TKestoNavigator*>& Navigators() override { return fNavigators; }
    bool WordWrap() const override { return fWordWrap; }
    void SetWordWrap(bool v);
    TAlignment Alignment() const override { return fAlignment; }
    void SetAlignment(TAlignment v);
    std::int32_t NavDisplayX(TKestoNavigator& Nav) override;
    void NavSetDisplayX(TKestoNavigator& Nav, std::int32_t X) override;
    std::int32_t NavDisplayWidth(TKestoNavigator& Nav) override;
    std::int32_t LineHeightRT() const override { return fLineHeight; }
    std::int32_t LineBase() const override { return fLineBase; }
    std::int32_t TopOrigin() const override { return fTopOrigin; }
    void ParseSectionsUpTo(std::int32_t ParNb) override { ParseStartStopUpTo(ParNb); }

    // ---- Text.
    std::int32_t CharCount() const { return fParagraphs->fTextLen; }
    std::int32_t ParagraphCount() const { return fParagraphs->Count(); }
    // Display lines, hidden ones included; VisibleLineCount leaves out those of folded blocks.
    std::int32_t LineCount() const { return fParagraphs->fTrueLineCount; }
    std::int32_t VisibleLineCount() const { return fParagraphs->fVisibleLineCount; }
    // Set by every edit and by loading; the application clears it when it saves.
    bool Modified() const { return fModified; }
    void SetModified(bool v) { fModified = v; }
    bool StaticFormat() const { return fParagraphs->fStaticFormat; }
    void SetStaticFormat(bool v);
    // Edits leave out the code pairs they make that switch a style on and straight off again.
    // Saving writes the codes as they stand, so an unedited file comes back byte for byte.
    bool StripStrayCtrlCodes = true;
    TKestoLineBreak LineBreak = pbCRLF;
    // What a zero character read from a stream becomes; 0 ends the text there. A line break or
    // a format code would change the text's paragraphs or styles: they raise EKestopadError.
    char16_t NullReplacement() const { return fNullReplacement; }
    void SetNullReplacement(char16_t v);
    TEncoding Encoding{enUTF8};
    std::int64_t LoadStreamSize() const { return fLoadStreamSize; }
    // The control's load and save: the whole text from or to a stream, one byte or one UTF-16
    // unit per character.
    virtual void LoadFromStream(TStream& Stream, bool Ascii);
    virtual void SaveToStream(TStream& Stream, bool Ascii);
    // The same in any text form. Exact keeps the text as the stream or store has it: no
    // trailing blanks dropped, whatever the options say (copies). Both answer whether the
    // control survived its handlers.
    bool LoadText(TStream& Stream, TTextForm Form, bool Exact);
    bool SaveText(TStream& Stream, TTextForm Form, bool Exact);
    // The text as string lists: one string per paragraph, and one per display line.
    TKestoParaStrings& Paragraphs() { return *fPars; }
    TKestoLinesStrings& Lines() { return *fLines; }
    void SetLines(const TStrings& Value) { fLines->Assign(Value); }
    std::u16string GetParText(std::int32_t i);
    // The characters of true display line i; empty outside the text.
    std::u16string GetLineText(std::int32_t i);
    // Replaces paragraph i's text, adding the missing paragraphs in one edit first.
    void SetParText(std::int32_t i, const std::u16string& s);
    // Where true display line i is (folded paragraphs counted), and the true line of a place.
    void LocateTrueLine(std::int32_t i, std::int32_t& Par, std::int32_t& Line);
    // Puts Nav at the start of true display line i, laying out up to it when needed.
    void PlaceOnTrueLine(TKestoNavigator& Nav, std::int32_t i);
    std::int32_t TrueLineOf(TKestoNavigator& Nav);
    // What the last load and save reported (a zero that ended the text, what the byte form
    // could not hold).
    const TLoadReport& LastLoadReport() const { return fLastLoad; }
    const TSaveReport& LastSaveReport() const { return fLastSave; }

    // ---- Options and settings.
    TKestopadOptions Options() const { return fOptions; }
    void SetOptions(TKestopadOptions v);
    bool Justified() const { return fJustified; }
    void SetJustified(bool v);
    std::int32_t LeftMargin() const { return fLeftMargin; }
    void SetLeftMargin(std::int32_t v);
    std::int32_t RightMargin() const { return fRightMargin; }
    void SetRightMargin(std::int32_t v);
    std::int32_t TabStops() const { return fTabStops; }
    void SetTabStops(std::int32_t v);
    std::int32_t ColumnWrap() const { return fColumnWrap; }
    void SetColumnWrap(std::int32_t v);
    const std::u16string& WordWrapChars() const { return fWordWrapChars; }
    void SetWordWrapChars(const std::u16string& v);
    // Setting 0 lets the height follow the font.
    std::int32_t LineHeight() const {
        return fAutoLineHeight && ComponentState().Contains(csDesigning) ? 0 : fLineHeight;
    }
    void SetLineHeight(std::int32_t v);
    bool AutoLineHeight() const { return fAutoLineHeight; }
    TFont& AltFont() { return fAltFont; }
    void SetAltFont(const TFont& v) { fAltFont.Assign(v); }
    TBorderStyle BorderStyle() const { return fBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    TScrollStyle ScrollBars() const { return fScrollBars; }
    void SetScrollBars(TScrollStyle v);
    bool HideSelection() const { return fHideSelection; }
    void SetHideSelection(bool v);
    // The width in use; setting 0 makes it follow the line height.
    std::int32_t CaretWidth() const { return fAutoCaretWidth ? fLineHeight / 14 + 1 : fCaretWidth; }
    void SetCaretWidth(std::int32_t v);
    bool DisplayOnly() const { return fDisplayOnly; }
    void SetDisplayOnly(bool v);
    bool Overwrite() const { return fOverwrite; }
    void SetOverwrite(bool v);
    TColor HighlightColor() const { return fHighlightColor; }
    void SetHighlightColor(TColor v);
    TColor HighlightBackgnd() const { return fHighlightBackgnd; }
    void SetHighlightBackgnd(TColor v);
    TColor SelBackColor() const { return fSelBackColor; }
    void SetSelBackColor(TColor v);
    TColor SelTextColor() const { return fSelTextColor; }
    void SetSelTextColor(TColor v);
    std::int32_t RightLinePos() const { return fRightLinePos; }
    void SetRightLinePos(std::int32_t v);
    TkpNonPrintChars ShowNonPrintChars() const { return fShowNonPrintChars; }
    void SetShowNonPrintChars(TkpNonPrintChars v);
    TPen& EndOfTextMark() { return fEndOfTextPen; }
    TPen& RightLinePen() { return fRightLinePen; }
    TPen& SpecUnderline() { return fSpecUnderlinePen; }
    // Tiled behind the text, scrolling with it; any change repaints.
    TPicture& BackgroundBmp() { return fBackground; }
    void SetBackgroundBmp(const TPicture& v) { fBackground.Assign(v); }
    // Keywords shown in capitals (A to Z); they are measured as shown.
    bool KeywordsUpperCase() const { return fKeywordsUpperCase; }
    void SetKeywordsUpperCase(bool v);
    // When pending paragraphs are laid out and parsed: at once, when something needs them, or
    // in background steps. Switching to umImmediate lays out all that is pending first.
    TkpUpdateMode UpdateMode() const { return fUpdateMode; }
    void SetUpdateMode(TkpUpdateMode v);
    // Stops the background formatting until the window is made anew; the application calls it
    // at shutdown, before the control goes away.
    void Finalize();
    // The least milliseconds between two OnProgress calls of a long layout or of background
    // formatting.
    std::uint32_t ProgressInterval = 300;
    bool WantTabs = true;
    bool EnableHotKeys = true;
    bool PassOverCodes = true;
    bool ReadOnly = false;
    bool ShowEndParSelected = true;
    std::int32_t MouseWheelFactor = -1;
    std::int32_t ScrollTime = 300;
    // The component's version text.
    static const char16_t* Version() { return u"Kesto Editor control 0.1"; }

    // ---- Dynamic formatting.
    TKeywordList& Keywords() override { return fKeywords; }
    TStartStopKeyList& StartStopKeys() override { return fStartStopKeys; }
    const TByteSet& Delimiters() const override { return fDelimiters; }
    // The line-break bytes 10 and 13 are always delimiters.
    void SetDelimiters(const TByteSet& v);
    // Delimiters as bytes in ascending order.
    std::string Separators() const;
    void SetSeparators(const std::string& v);
    TkpUpperCase UpperCaseType() const { return fUpperCaseType; }
    void SetUpperCaseType(TkpUpperCase v);
    bool ApplyKeyWords() const override { return fApplyKeyWords; }
    // The two switches gate the control's own lists, never the highlighter's; at run time a new
    // value shows after ReApplyKeywords.
    void SetApplyKeyWords(bool v);
    bool ApplyStartStopKeys() const override { return fApplyStartStopKeys; }
    void SetApplyStartStopKeys(bool v);
    TKestoHighlighter* Highlighter() const override { return fHighlighter; }
    void SetHighlighter(TKestoHighlighter* Value) override;
    const char16_t* GetUpText(ParInfo* Par, std::int32_t ParNb, std::int32_t Start, std::int32_t Len) override;
    TParseWork& ParseWork() override { return fParseWork; }
    // Parses sections up to StopPar and, unless SectionsOnly, the keywords of the paragraphs
    // from StartPar to StopPar that still need it.
    void DoDynParse(std::int32_t StartPar, std::int32_t StopPar, bool SectionsOnly);
    // Throws away all dynamic formatting (fixed styles too) and parses and lays out anew.
    void ReApplyKeywords() override;

    // ---- Layout.
    // Lays out paragraphs StartPar..StopPar (only the pending, unformatted ones unless Force).
    void FormatPars(std::int32_t StartPar, std::int32_t StopPar, bool ReportProgress, bool Force);
    // Re-lays out what the last edit touched and reports the change.
    void UpdateAfterChange();
    // Everything must be laid out again, now or later as the update mode says.
    void ReformatAll();
    // Lays the text out for an outside canvas of the given width (a printer page); nullptr goes
    // back to the screen.
    void FormatText(TCanvas* Canvas, std::int32_t Width);
    // How far loading, saving or the pending layout has come.
    std::int64_t FormatCompleted() const;
    // The extended style of a static style under a dynamic record's style byte.
    TFontStyles AttrToExtFontStyles(TFontStyles StaticAttrib, std::uint16_t DynAttrib) const;
    // Puts into AFont the font an extended style selects.
    virtual void SetupFont(TFont& AFont, TFontStyles Style);
    void UpdateFontMetrics();
    std::int32_t SpaceWidth() const { return fSpaceWidth; }
    std::int32_t MaxOneShotChars() const { return fMaxOneShotChars; }
    std::int32_t fMaxLineWidth = 0;
    std::int32_t fMaxLineNumber = -1;

    // ---- Painting.
    // Draws visible lines StartLine..StopLine onto an outside canvas laid out for with
    // FormatText: the first at Pos, each next VertSpacing pixels lower.
    void DrawLines(std::int32_t StartLine, std::int32_t StopLine, TCanvas& Canvas, TPoint Pos, double VertSpacing);

    // ---- Selection and editing.
    // The caret's position; setting it collapses the selection there.
    std::int32_t SelStart() const { return fcp->Pos(); }
    void SetSelStart(std::int32_t v);
    // Negative when the caret is at the selection's end.
    void SetSelLength(std::int32_t v);
    std::u16string SelText();
    void SetSelText(const std::u16string& v);
    std::int32_t SelPar() { return fcp->ParNumber(); }
    void SetSelPar(std::int32_t v);
    std::int32_t SelLine() { return TrueLineOf(*fcp); }
    void SetSelLine(std::int32_t v);
    std::int32_t SelCol() { return fcp->Col() + static_cast<std::int32_t>(fExtraCols.size()); }
    void SetSelCol(std::int32_t v);
    std::int32_t SelContext() { return fcp->Context(); }
    TFontStyles SelStyle();
    std::u16string CurrentWord() { return fcp->Word(); }
    bool ColumnBlockSelection() const { return fBlockSelection; }
    // Left and right columns, top and bottom true lines of a column block; all 0 otherwise.
    TRect ColumnBlockXY();
    const std::u16string& ExtraCols() const { return fExtraCols; }
    // The whole text, paragraph ends as CR LF.
    std::u16string Text() { return GetTextPart(0, CharCount()); }
    void SetText(const std::u16string& v) { SetTextBuf(v.c_str()); }
    // The edit: replaces the selection by t (zero-terminated; null or empty removes it) and
    // leaves the caret after the new text. Every change of the text goes through here.
    virtual void SetSelTextBuf(const char16_t* t);
    // Copies at most BufSize - 1 characters of the selection (or of the whole text) and a zero.
    std::int32_t GetSelTextBuf(char16_t* Buffer, std::int32_t BufSize);
    std::int32_t GetTextBuf(char16_t* Buffer, std::int32_t BufSize);
    std::int32_t GetTextLen() const { return CharCount(); }
    void SetTextBuf(const char16_t* t);
    // The characters between two positions (clamped to the text).
    std::u16string GetTextPart(std::int32_t Start, std::int32_t Stop);
    // The same as a new zero-terminated buffer; null when Stop < Start.
    std::unique_ptr<char16_t[]> GetTextPartBuf(std::int32_t Start, std::int32_t Stop);
    void SelectAll() override;
    void ClearSelection() override { SetSelText(u""); }
    // The clipboard: text, and a mark beside it when the selection is a column block.
    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    // What copying or dragging the selection offers; inserting such contents (a paste, a drop)
    // replaces the selection, or goes in as a column block when marked as one.
    TClipContents SelectionContents();
    void InsertContents(const TClipContents& Contents);
    bool InsertsAsBlock(const TClipContents& Contents) const;
    // Selects the next (or previous) occurrence of Text within one paragraph, from the caret or
    // from an end of the text; the caret stands where a repeated search goes on. False, and the
    // selection unchanged, when there is none.
    bool FindTxt(const std::u16string& Text, bool GoForward, bool MatchCase, bool WholeWordsOnly, bool Global);
    void Clear() { SetTextBuf(u""); }
    // Moves the caret alone, keeping the selection.
    void MoveCp(std::int32_t Position);
    // Column blocks: paragraphs StartLine..StopLine between two display columns.
    void SelectBlock(std::int32_t StartCol, std::int32_t StartLine, std::int32_t StopCol, std::int32_t StopLine);
    void InsertBlock(const std::u16string& Block);
    // A column block's lines: the text split at its line breaks, less the break that ends it.
    static std::vector<std::u16string> BlockLines(const std::u16string& Block);
    // Characters of paragraph Par that end at or before column Col; the column after the first
    // N characters; the columns Par falls short of Col.
    std::int32_t ColumnToOffset(std::int32_t Par, std::int32_t Col);
    std::int32_t ColumnsBefore(std::int32_t Par, std::int32_t N);
    std::int32_t MissingColumns(std::int32_t Par, std::int32_t Col);
    // Static styles (StaticFormat on): the selection, or each line's part of a column block, is
    // wrapped in a pair of the style's code and stays selected; an empty selection gets the
    // pair with the caret between the codes.
    void SetBold() { ToggleStaticStyle(2); }
    void SetItalic() { ToggleStaticStyle(1); }
    void SetUnderline() { ToggleStaticStyle(21); }
    void SetHighlight() { ToggleStaticStyle(3); }
    void SetAltFont() { ToggleStaticStyle(4); }
    // Lays a fixed dynamic attribute over Start..Stop (either order); with Collapsible the range
    // folds as a section. Cursor is a classic cursor number.
    void SetDynStyle(std::int32_t Start, std::int32_t Stop, TFontStyles Style, bool ContentDependant, std::int32_t Context,
                     std::int16_t Cursor, TColor Backgnd, TColor Foregnd, bool Collapsible);
    void SetDynStyle(TKestoNavigator& Start, TKestoNavigator& Stop, TFontStyles Style, bool ContentDependant,
                     std::int32_t Context, std::int16_t Cursor, TColor Backgnd, TColor Foregnd, bool Collapsible);
    // Takes away the attribute run in force at Pos; every attribute between two positions.
    void ClearStyle(std::int32_t Pos);
    void ClearStyleRange(std::int32_t FromRange, std::int32_t ToRange);
    // A range with its dynamic attributes, as one string, and such a string put back over a
    // range. A damaged string raises EKestopadError and changes nothing.
    std::u16string DynText(std::int32_t Start, std::int32_t Stop);
    void SetDynText(std::int32_t Start, std::int32_t Stop, const std::u16string& DText);
    // Raises at the first inconsistency of the store's bookkeeping; changes nothing.
    void CheckIntegrity();
    // The most columns a caret or block may stand beyond a line's end.
    static constexpr std::int32_t kMaxExtraColumns = 65536;

    // ---- Folding: static blocks of paragraphs and collapsible dynamic sections. Each
    // operation redoes the view once; a caret or display top that a fold hides moves to the
    // shown text before it.
    void MakeCollapsibleBlock(std::int32_t StartPar, std::int32_t StopPar);
    void MakeSelCollapsible();
    void RemoveCollapsibleBlock(std::int32_t ParNumber);
    void RemoveSelCollapsible();
    bool CollapseBlock(std::int32_t ParNumber, int Level);
    bool ExpandBlock(std::int32_t ParNumber, int Level);
    // The collapsible section in force at a place of this control's text (a navigator of the
    // control, or one attached to it for the call), as the navigator's Collapse and Expand
    // without DoOuterSection fold it.
    bool CollapseSection(TKestoNavigator& At);
    bool ExpandSection(TKestoNavigator& At);
    // The innermost block at the caret, else the section there.
    bool CollapseSel();
    bool ExpandSel();
    // Every block (the outermost ones without Inners) and every section (parsed first).
    void CollapseAll(bool CollapseInners, bool StaticBlocks, bool DynamicBlocks);
    void ExpandAll(bool ExpandInners, bool StaticBlocks, bool DynamicBlocks);
    // Element i: whether the level i + 1 block is folded at the paragraph.
    std::vector<bool> GetBlocksStates(std::int32_t ParNumber);

    // ---- Undo.
    void Undo() override;
    void Redo() override;
    bool CanUndo() override;
    bool CanRedo() override;
    void ClearUndo() { fUndo.Clear(); }
    void SaveUndo(TStream& Stream) const { fUndo.SaveToStream(Stream); }
    // A damaged history is refused whole, with a clear error, and leaves no history: the one
    // there before belonged to other text and must not replay over what the caller loads.
    void LoadUndo(TStream& Stream);
    std::int32_t UndoCount() const { return fUndo.Count(); }
    std::int32_t UndoLevel() const { return fUndo.Level(); }
    std::int32_t UndoMaxLevel() const { return fUndo.MaxLevel(); }
    void SetUndoMaxLevel(std::int32_t v) { fUndo.SetMaxLevel(v); }
    std::int32_t UndoMaxSpace() const { return fUndo.MaxSpace(); }
    void SetUndoMaxSpace(std::int32_t v) { fUndo.SetMaxSpace(v); }
    const TUndoHistory& UndoHistory() const { return fUndo; }

    // ---- View and caret.
    std::int32_t LeftOrigin() const { return fDisplayLeft; }
    // Moves the view to the given origins, kept within the scroll range: at once when ScTime
    // is 0, else smoothly over about |ScTime| milliseconds (easing in when positive, at an even
    // speed when negative). Fast repeated scrolls by the user go at once.
    void SetTopLeft(std::int32_t NewTopOrigin, std::int32_t NewLeftOrigin, std::int32_t ScTime);
    void SetTopOrigin(std::int32_t v) { SetTopLeft(v, fDisplayLeft, ScrollTime); }
    void SetLeftOrigin(std::int32_t v) { SetTopLeft(fTopOrigin, v, ScrollTime); }
    // The true line shown at the top.
    std::int32_t FirstVisibleLine() { return TrueLineOf(*fDisplayTop); }
    void SetFirstVisibleLine(std::int32_t v);
    // Scrolls so that the caret is in view, unfolding the blocks that hide it.
    void ScrollInView() override;
    TRect EditRect() const { return ClientRect(); }
    std::int32_t CaretX() const { return fCaretX; }
    std::int32_t CaretY() const { return fCaretY; }
    bool Focused() const { return fFocused; }
    TKestoNavigator& DisplayStartNav() { return *fDisplayTop; }
    TKestoNavigator& SelStartNav() { return *fSelStart; }
    TKestoNavigator& SelStopNav() { return *fSelStop; }
    TKestoNavigator& CurrentPosNav() { return *fcp; }
    TKestoNavigator& MouseNav() { return *fMouseNav; }
    std::int32_t SelLength() const { return fSelLen; }
    // The caret follows the current position; events report a move or a style change.
    void UpdateCaret(bool RecreateCaret = false);
    void PlaceCaret();
    std::int32_t CaretPixelWidth();
    // After margins, tabs, wrapping or fonts changed: keep the first line in range, repaint.
    void RefreshView();
    // Edits between BeginUpdate and the matching EndUpdate are laid out once, at the end, and
    // undone together.
    void BeginUpdate() override;
    // The last EndUpdate lays out what changed meanwhile.
    void EndUpdate() override;
    bool Locked() const { return fLockedCount > 0; }

    // ---- Notifications, messages and commands.
    TkpNotifyList& NotifyList() { return fNotifyList; }
    TkpNotifyList& MsgList() { return fMsgList; }
    // The message being handled, for message listeners: a result of 127 set on kpeMessage
    // takes the message over.
    TMessage WinMsg;
    std::int32_t LastContext = 0;
    void WndProc(TMessage& Msg) override;
    // The text changed: listeners and OnChange are told.
    virtual void Change();
    bool CanCut() override;
    bool CanCopy() override;
    bool CanPaste() override;
    bool CanSelectAll() override;
    bool CanClearSelection() override;
    // The built-in context menu, made on first use.
    TPopupMenu& InternalPopup();
    // The context menu the user assigned; null for the built-in one.
    TPopupMenu* PopupMenu() const { return fPopupMenu; }
    void SetPopupMenu(TPopupMenu* Menu);

    // ---- Linking.
    TComponent* CollapseHandler() const { return fCollpsComp; }
    void SetCollapseHandler(TComponent* c);

    // After the stored design was read.
    virtual void Loaded();

    // ---- Events.
    TNotifyEvent OnChange, OnSelMove, OnStyleChange, OnProgress, OnHScroll, OnVScroll, OnInternalPopup;
    TParseEvent OnParse;
    TContextEvent OnContext;
    TkpBeforeChangeEvent OnBeforeChange;

    // ---- Mouse.
    // The selection is being dragged to be moved or copied; the left button went down on the
    // control and is not released yet.
    bool DraggingSelection() const { return fDragging; }
    bool MouseIsDown() const { return fMouseDown; }
    // The pointer over plain text (the I-beam unless set); the others show over it for a while.
    TCursor Cursor() const { return fCursor; }
    void SetCursor(TCursor v);
    // At the end of every button press, after the control acted on it.
    std::function<void(TComponent* Sender, TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y)>
        OnAfterMouseDown;
    // The timer that steps the scrolling while a selection is dragged outside the window.
    static constexpr std::uintptr_t kAutoScrollTimer = 0x4D53;

protected:
    // Keyboard; see the keys files.
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyUp(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;

    void CreateHandle() override;
    void DestroyWindowHandle() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void FontChanged();
    void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
    void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
    bool DoMouseWheel(TShiftState Shift, std::int32_t WheelDelta, TPoint MousePos) override;
    // Drags of text over the window: from other windows, and the control's own coming back.
    TDropAction DragOver(const TDragRec& Drag) override;
    void DragLeave() override;
    TDropAction DragDrop(const TDragRec& Drag) override;

private:
    friend class TLayoutScan;
    friend class TKestopadStrings;  // adds what decoding found to the load report
    friend class TLayoutFont;
    friend class TLinePainter;

    bool HasWindow() const { return fLineBmp != nullptr; }
    // Calls an event handler through a copy, so a handler that destroys the control (and
    // with it the handler) still returns safely; answers whether the control survived.
    template <typename Handler, typename... Args>
    bool Fire(const Handler& handler, Args&&... args) {
        if (!handler) return true;
        const std::shared_ptr<bool> alive = fAlive;
        const Handler running = handler;
        running(std::forward<Args>(args)...);
        return *alive;
    }
    void Dispatch(TMessage& Msg);
    // Painting: the lines the update area shows, each composed in the line bitmap.
    void WMPaint(TMessage& Msg);
    // Lays out what the update area will show; false when a handler destroyed the control.
    bool LayOutShownLines(const TRect& Update, bool& CaretLaidOut);
    void PaintArea(TCanvas& Dc, const TRect& Update);
    void PaintPreedit(TCanvas& Dc);
    // The caret's line is painted again, with or without the text being composed there.
    void RepaintCompositionLine();
    void PaintScreenLine(TCanvas& Dc, std::int32_t ParNb, ParInfo* Par, const LineInfo& Line, bool LastLine, std::int32_t Y,
                         bool UsePicture);
    void PaintBackground(TCanvas& Dc, const TRect& Rect, TColor Colour, std::int32_t Y, bool UsePicture);
    bool UsesPicture() const;
    // The pixels a justified line's blanks are stretched by.
    std::int32_t StretchOf(const LineInfo& Line) const;
    // A paint skipped during a lock or a layout is asked for again when it ends.
    void RepaintSkipped();
    // The x of offset Offset on a laid-out line, as the caret stands there.
    std::int32_t LineX(ParInfo* Par, const LineInfo& Line, std::int32_t Offset);
    void ParseStartStopUpTo(std::int32_t ParNb);
    // FormatPars that, given a deadline tick, stops at the first paragraph found past it (one
    // at least is handled) and parses sections paragraph by paragraph.
    void FormatParsUntil(std::int32_t StartPar, std::int32_t StopPar, bool ReportProgress, bool Force,
                         std::optional<std::uint32_t> Deadline);
    // Lays out the whole pending range, which the section pass may lengthen meanwhile.
    void FormatPending(bool ReportProgress);
    // Background formatting; see its file.
    void StartFormatThread();
    void SignalFormatThread();
    void FormatStep();
    // Highlighter and switch changes re-parse at once only in a designer.
    void ReApplyWhileDesigning();
    static constexpr std::uint32_t kStepMilliseconds = 25;
    // Lays out one paragraph from line FirstLine on; see the layout file.
    void FormatParagraph(TCanvas* Canvas, bool SetupFontFirst, std::int32_t& LineCount, std::int32_t& LineDelta,
                         bool Complete, std::int32_t& LastLine, std::int32_t& FirstLine, std::int32_t ParNb,
                         ParInfo* Par, std::int32_t Width);
    TCanvas* MeasuringCanvas();
    // The line height that keeps the height of all lines within 32 bits, and applying it
    // once the line count changed.
    std::int32_t CappedLineHeight() const;
    void KeepLineHeightCapped();
    std::int32_t LayoutWidth() const;
    // The horizontal start of a laid-out line.
    std::int32_t LineStartX(const LineInfo& Line) const;
    void InvalidateAll() {
        if (HasWindow()) Invalidate();
    }
    void LayoutSettingChanged();  // margins, tabs, wrapping: re-lay out and refresh
    // Whether the window's width decides where lines break.
    bool WidthShapesLayout() const { return fWordWrap || fAlignment != taLeftJustify; }
    // Lays everything out anew and shows the text from its top left; false when a handler
    // destroyed the control meanwhile.
    bool RestartView();
    // OnProgress for the store; stops its work when the handler destroyed the control.
    TListProgressEvent ProgressReporter();
    void RecomputeStartStyles();
    void DiscardTrailingBlanks();

    // The edit after the announcements; Replay is an undo step: its text goes in exactly as
    // recorded, unannounced, unrecorded, untrimmed and unbalanced. Answers where the new text ends.
    std::int32_t ReplaceSelection(const char16_t* t, bool Replay);
    // Widens a selection end that stands between the CR and the LF of a break to the whole break.
    void TakeWholeBreaks();
    void DeleteColumnBlock();
    // Runs edits under one update lock (one undo step), Batched also in one offset batch for
    // edits that walk many paragraphs; false when a handler destroyed the control meanwhile.
    bool EditLocked(const std::function<void()>& Edits, bool Batched = false);
    // Selects From..To of paragraph Par, the caret at the start.
    void SelectInParagraph(std::int32_t Par, std::int32_t From, std::int32_t To);
    // Which stretch around the new text must be parsed again (fformnav1..fformnav2); false
    // when the new text took on a fixed style and needs no parsing.
    bool WidenParseRange(bool RemovedDyn, DynInfoRec& Final);
    void StripStrayCodes(std::int32_t FromPar, std::int32_t ToPar, bool Recorded);
    // The range Start..Stop becomes the selection with the caret at its start.
    void SelectRange(std::int32_t Start, std::int32_t Stop);
    std::int32_t NextUndoGroup();
    void ReplayUndo(bool Forward);

    // A range of text with attributes: in order, within the text, ends inside a break moved
    // to take the whole break.
    void TextWithAttributesRange(std::int32_t& Start, std::int32_t& Stop);
    // Runs one folding change under the update lock and keeps the caret, the display top and
    // the scroll position on shown text; answers what the change answered.
    bool Folding(const std::function<bool()>& Change);
    // Folding needs one line per paragraph: the sections are unfolded before that changes.
    void UnfoldSectionsForLayout();

    // Scrolling; see the scrolling file.
    std::int32_t MaxTopOrigin() const;
    std::int32_t MaxLeftOrigin() const;
    // Lines wrap at the window's width, so there is nothing to scroll sideways.
    bool WrapsAtWindow() const { return fWordWrap && fColumnWrap == 0; }
    std::int32_t HorizontalStep() const { return 5 * fSpaceWidth; }
    void ShiftContent(std::int64_t DX, std::int64_t DY);
    // Animates the view from the old origins to the ones already set; false when a handler
    // destroyed the control meanwhile.
    bool SmoothScroll(std::int32_t FromTop, std::int32_t FromLeft, std::int32_t ScTime);
    void VScrollRequest(TMessage& Msg);
    void HScrollRequest(TMessage& Msg);
    // Answers whether the edit width changed.
    bool UpdateVScrollBar();
    void UpdateHScrollBar();
    void SetScrollBar(TScrollBarKind Bar, const TScrollInfo& Info);
    void SetScrollPos(TScrollBarKind Bar, std::int32_t Pos);
    void SizeChanged();
    // The caret; see the caret file.
    void FocusReceived();
    void FocusLost();
    // Destroys the system caret and makes it anew for the current size, placed and shown.
    void MakeCaret();
    void InvalidateSelectedLines();
    // The mouse; see the mouse file. Answers whether a message was one of the mouse's own.
    bool MouseMessage(TMessage& Msg);
    // Puts fMouseNav under the pointer; false when that line is not laid out yet.
    bool PlaceMouseNav(std::int32_t X, std::int32_t Y);
    bool InMarginZone(std::int32_t X) const { return X < fLeftMargin - fDisplayLeft - 2; }
    // The blanks from the mouse position to X where the caret may stand beyond the text.
    std::u16string MouseExtraBlanks(std::int32_t X, bool Block);
    void UpdateHover(std::int32_t X);
    void ShowMouseCursor();
    // A left press that is not a double-click: a drag of the selection, a column block, margin
    // lines, or the caret placed (with Shift: the selection extended).
    void PressLeft(TShiftState Shift, std::int32_t X);
    void SelectWithMouse(std::int32_t X);
    // From the anchored margin line to the pointer's line, whole lines with their breaks.
    void SelectMarginLines(std::int32_t X);
    std::int32_t VisibleLineStart(std::int32_t Line);
    std::int32_t VisibleLineStop(std::int32_t Line);
    // Moves Nav to the end of its word (and the delimiters after it with kpoLargeWordSelect).
    std::int32_t WordStop(TKestoNavigator& Nav);
    // The selection from Anchor to the caret at Caret.
    void SelectFromTo(std::int32_t Anchor, std::int32_t Caret);
    void ExtendSelToWords(bool BothEnds);
    void DblClick();
    void SetAutoScroll(std::int32_t X, std::int32_t Y);
    void StopAutoScroll();
    void AutoScrollStep();
    // The dragged selection dropped at (X, Y): moved there, or copied.
    void Drop(bool Copy, std::int32_t X, std::int32_t Y);
    // Drag and drop with other windows; see the drag-and-drop file. The dragged selection
    // has left the window: the platform's drag takes it on.
    void DragOutside();
    // Whether a drop of the drag's text would be taken here.
    bool AcceptsDrop(const TDragRec& Drag) const;
    // The caret stops showing where a drag over the window would drop.
    void EndDropFeedback();
    // Text from another window dropped at the mouse position, and selected there.
    void InsertDropped(const TClipContents& Contents);
    // Ends a press's gesture without acting on it further.
    void EndMouseGesture();
    void CancelDrag();
    // Context events for a click at the mouse position; false when a handler cleared LastContext.
    bool ContextClick(TMouseButton Button);

    // Keyboard; see the keys files.
    void DisplayOnlyKey(std::uint16_t Key, TShiftState Shift);
    bool HotKey(std::uint16_t Key, TShiftState Shift);
    // The assigned popup menu, else the built-in one unless kpoNoDefaultPopup, at a client point.
    void ShowPopupMenu(TPoint At);
    void ToggleStaticStyle(char16_t Code);
    void NavigationKey(std::uint16_t& Key, TShiftState Shift);
    // Puts Target where the key sends the caret; false when the key moves nothing.
    bool HorizontalTarget(std::uint16_t Key, TShiftState Shift, TKestoNavigator& Target);
    void VerticalMove(TShiftState Shift, TKestoNavigator& Target);
    void MoveByKey(TShiftState Shift, TKestoNavigator& Target);
    void KeyEnding();
    void BackspaceKey(TShiftState Shift);
    void DeleteKey(TShiftState Shift);
    void TypeCharacter(const std::u16string& Chars);
    void EnterKey();
    void TabKey();
    std::u16string SmartTabText();
    // Inserts t, with the blanks typed into the virtual space before it.
    void TypeText(const std::u16string& t);
    // Virtual blanks that typing made: kept so that the next insertion makes them real.
    void AddTypedExtraCols(const std::u16string& Blanks);
    // WM_CUT, WM_COPY, WM_PASTE and WM_UNDO.
    void EditMessage(TMessage& Msg);
    // The caret's column as blocks count it: tabs expanded, codes not counted, virtual blanks in.
    std::int32_t CaretColumn();
    // Lays out the paragraphs not laid out yet; false when a handler destroyed the control.
    bool LayOutPars(std::int32_t From, std::int32_t To);
    // kpoNoOverwriteBlocks: a key's edit never takes the selection. A persistent block is kept
    // aside meanwhile (null when there is none) and comes back after the edit.
    struct TKeptBlock {
        TKestoNavigator Start, Stop;
        std::int32_t Length;
        bool Block;
        std::int32_t StartCol, StopCol;
        explicit TKeptBlock(TKestopad* Pad) : Start(Pad), Stop(Pad) {}
    };
    std::unique_ptr<TKeptBlock> SavePersistentBlock();
    void RestorePersistentBlock(std::unique_ptr<TKeptBlock> Kept);
    bool fBlockOperation = false;  // Shift+Alt held: the character event is not typing
    bool fReceivedKeyUp = false;
    char16_t fPendingHighSurrogate = 0;
    std::int32_t fTypedExtraPos = -1;  // where the typed virtual blanks stand
    std::size_t fTypedExtraFrom = 0;   // the first of fExtraCols that was typed

    // Shared so that a load or save in progress keeps the text while a handler destroys the control.
    std::shared_ptr<TParagraphsList> fParagraphs;
    std::unique_ptr<TKestoParaStrings> fPars;
    std::unique_ptr<TKestoLinesStrings> fLines;
    std::vector<TKestoNavigator*> fNavigators;
    TLinesList fTmpLines;
    TKestoNavigator* fDisplayTop;
    TKestoNavigator* fSelStart;
    TKestoNavigator* fSelStop;
    TKestoNavigator* fcp;
    TKestoNavigator* fIndependantCpNav;
    TKestoNavigator* ftmpnav1;
    TKestoNavigator* ftmpnav2;
    TKestoNavigator* fformnav1;
    TKestoNavigator* fformnav2;
    TKestoNavigator* fMouseNav;
    std::int32_t fSelLen = 0;
    bool fBlockSelection = false;
    std::int32_t fBlockStartCol = 0, fBlockStopCol = 0;
    bool fNoCheckFormat = false;  // insertions do not balance format codes
    bool fInStripCodes = false;   // an edit that removes stray codes: none are stripped after it
    bool fInsertExactly = false;  // an insertion keeps its trailing blanks whatever the options
    char16_t fNullReplacement = 0;
    bool fInUndo = false;         // an undo or redo is replaying
    TUndoHistory fUndo;
    std::int32_t fUndoGroup = 0;      // the group of the outermost update lock, 0 outside
    std::int32_t fLastUndoGroup = 0;  // the last group id given out
    std::u16string fExtraCols, fsExtraCols;
    std::int32_t fsPos = -1;
    TFontStyles fsStyle;

    // View.
    std::int32_t fTopOrigin = 0;
    std::int32_t fDisplayLeft = 0;
    std::int32_t fLineWidth = 0;
    std::int32_t fDisplayLines = 1;
    std::int32_t fVScrollfact = 1, fHScrollFact = 1;  // pixels per scroll-bar unit
    bool fInSetScroll = false;                         // a scroll bar is being set up
    bool fInternalScroll = false;                      // the scroll comes from the user
    // When the last user scroll happened, or when the last smooth scroll was planned to end.
    std::optional<std::uint32_t> fLastScrollTime;
    std::unique_ptr<TBitmap> fLineBmp;
    TCanvas* fCanvas = nullptr;  // an outside canvas while laying out for it
    std::int32_t fW = 0;
    bool fVScrollBar = true, fHScrollBar = false;

    // Metrics.
    std::int32_t fLineHeight = 1;        // in use
    std::int32_t fChosenLineHeight = 1;  // the font's or the user's, before the cap
    bool fAutoLineHeight = true;
    std::int32_t fLineBase = 0, fLineDescent = 0;
    std::int32_t fSpaceWidth = 1;
    std::int32_t fRunningSpaceWidth = 1, fSpaceKern = 0;
    // The layout font last selected, so paragraphs in the same style do not measure blanks again.
    TCanvas* fLayoutCanvas = nullptr;
    std::int32_t fLayoutExt = -1;
    std::int32_t fMaxOneShotChars = 4096;
    std::int32_t fWavyLinePos = 0, fWavyLineAmplitude = 0;

    // Caret.
    std::int32_t fCaretX = 0, fCaretY = 0;
    std::int32_t fCaretWidth = 1;
    bool fAutoCaretWidth = false;
    std::int32_t fXCaretRunningPos = INT32_MIN;
    bool fFocused = false;
    bool fInUpdateCaret = false;

    // Update and progress.
    int fLockedCount = 0;
    bool fNoPaint = false;
    bool fLoadingContent = false, fSavingContent = false;
    std::int64_t fLoadStreamSize = 0;
    std::uint32_t fLastProgress = 0;
    // Whether a progress report is due: at most one per ProgressInterval (the time is taken).
    bool ProgressDue();
    std::int32_t fStartLineSelection = -1;
    // While a press in the margin selects lines: where the line pressed on starts. A position,
    // not a line number, so that layout meanwhile (a background step, painting) keeps it.
    std::int32_t fMarginAnchor = -1;
    TLoadReport fLastLoad;
    TSaveReport fLastSave;
    bool fModified = false;

    // Settings.
    TKestopadOptions fOptions{kpoPutExtraSpaces, kpoWrapCaret, kpoInsertKeyActive, kpoWideOverwriteCaret, kpoAutoScrollBars};
    bool fWordWrap = true;
    TAlignment fAlignment = taLeftJustify;
    bool fJustified = false;
    std::int32_t fLeftMargin = 8, fRightMargin = 8, fTabStops = 8, fColumnWrap = 0;
    std::u16string fWordWrapChars;
    TFont fAltFont;
    TBorderStyle fBorderStyle = bsSingle;
    TScrollStyle fScrollBars = ssVertical;
    bool fHideSelection = true;
    bool fDisplayOnly = false;
    bool fOverwrite = false;
    TColor fHighlightColor = clRed;
    TColor fHighlightBackgnd = clWindow;
    TColor fSelBackColor = clHighlight;
    TColor fSelTextColor = clHighlightText;
    std::int32_t fRightLinePos = 0;
    TkpNonPrintChars fShowNonPrintChars;
    TPen fEndOfTextPen, fRightLinePen, fSpecUnderlinePen;
    TPicture fBackground;
    bool fKeywordsUpperCase = false;
    TRect fSkippedPaint;
    TkpUpdateMode fUpdateMode = umBackground;
    std::unique_ptr<TkpFormatThread> fFormatThread;  // in umBackground while the window exists

    // Parsing.
    TByteSet fDelimiters;
    TKeywordList fKeywords;
    TStartStopKeyList fStartStopKeys;
    TkpUpperCase fUpperCaseType = kpuAscii;
    bool fApplyKeyWords = true;
    bool fApplyStartStopKeys = true;
    TKestoHighlighter* fHighlighter = nullptr;
    std::u16string fUpText;
    TParseWork fParseWork;

    // Notification and linking.
    TkpNotifyList fNotifyList, fMsgList;
    // Shared with the message calls running on this control, which must not touch it once it
    // is gone: the destructor clears it.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
    TComponent* fCollpsComp = nullptr;
    IkpCollapseHandler* fCollpsHandler = nullptr;
    TPopupMenu* fInternalPopup = nullptr;  // owned as a component
    TPopupMenu* fPopupMenu = nullptr;

    // Mouse.
    TCursor fCursor = crIBeam;
    TCursor fContextCursor = crDefault;  // the cursor of the text under the pointer
    bool fMouseDown = false, fDblClick = false;
    bool fDragging = false, fDraggingOutside = false;  // outside: the platform's drag runs
    bool fDropTarget = false;  // a drag is over the window: the caret shows where it would drop
    bool fMouseInSel = false, fMouseInContext = false;
    bool fBlockDrag = false;               // the press started a column block
    std::int32_t fMouseDownPos = 0;
    std::int32_t fMouseLine = 0;                // the visible line under the pointer
    std::int32_t fWordStart = 0, fWordStop = 0;  // the word a double-click selected
    TMouseScrollType fMouseScroll = msNoScroll;
    std::int32_t fScrollRate = 0;
    std::int32_t fMouseWheelAcc = 0;
    std::int32_t fLastMouseX = 0, fLastMouseY = 0;
    TShiftState fLastMouseShift;
};

}  // namespace kesto
