#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "control/Kestopad.h"
#include "formatting/Notify.h"
#include "platform/Alignment.h"
#include "platform/Controls.h"

namespace kesto {

class TKestoGutter;

// Owner drawing of one line: Text is written like a number, Graphic (not owned) drawn at the
// line's left. Both keep what the handler gave them for the line before.
using TkgDrawItemEvent =
    std::function<void(TKestoGutter* Sender, std::int32_t LineIndex, std::u16string& Text, const TBitmap*& Graphic)>;
// A bookmark (0..9) is about to be set at, or cleared from, Navigator's place; Accept false refuses.
using TkgBookmarkEvent =
    std::function<void(TKestoGutter* Sender, int BookmarkIndex, TKestoNavigator* Navigator, bool& Accept)>;

// A narrow window beside an editor control that shows, level with the control's lines, their
// numbers (or the paragraphs'), ten bookmarks as icons, or what an owner-draw handler gives.
// It follows the control's scrolling, editing, wrapping and folding through the control's
// listener lists, and takes the bookmark keys typed in the control: Ctrl+Shift+digit sets a
// bookmark at the caret, Ctrl+digit goes back to it.
class TKestoGutter : public TWinControl, public IkpsNotify {
public:
    explicit TKestoGutter(TComponent* AOwner = nullptr);
    ~TKestoGutter() override;

    TKestopad* Kestopad() const { return fKestopad; }
    // A new control: the bookmarks go, the gutter listens to the new one.
    void SetKestopad(TKestopad* Pad);

    TAlignment Alignment() const { return fAlignment; }
    void SetAlignment(TAlignment v) { Set(fAlignment, v); }
    bool LineNumbers() const { return fLineNumbers; }
    void SetLineNumbers(bool v) { Set(fLineNumbers, v); }
    // Paragraph numbers instead, on the first line of each paragraph only.
    bool ParagraphNumbers() const { return fParagraphNumbers; }
    void SetParagraphNumbers(bool v) { Set(fParagraphNumbers, v); }
    // Whether the bookmark keys are taken.
    bool Bookmarks = true;
    // True: a bookmark survives the deletion of its text; false: it goes with its text, and
    // always stands at the start of its line.
    bool KeepBookmarks() const { return fKeepBookmarks; }
    void SetKeepBookmarks(bool v);
    // Lines and paragraphs counted as the control's string-list views count them, which leave
    // out an empty last line.
    bool IgnoreLastLineIfEmpty() const { return fIgnoreLastLineIfEmpty; }
    void SetIgnoreLastLineIfEmpty(bool v) { Set(fIgnoreLastLineIfEmpty, v); }
    // A two-pixel raised edge on the right.
    bool RightBorder() const { return fRightBorder; }
    void SetRightBorder(bool v) { Set(fRightBorder, v); }
    const TkgDrawItemEvent& OnDrawItem() const { return fOnDrawItem; }
    void SetOnDrawItem(TkgDrawItemEvent Handler);
    TkgBookmarkEvent OnSetBookmark, OnClearBookmark;
    // The control's visible line under the mouse as last seen over the gutter; -1 unlinked.
    std::int32_t MouseMemoLine() const { return fMouseMemoLine; }

    // Toggles bookmark Index on visible line Line: cleared when it stands there, moved there
    // when the line has none; nothing when another one stands there. Answers whether
    // anything changed.
    virtual bool BookmarkLine(std::int32_t Line, int Index);
    // Puts bookmark Index at a character position (moving it when it exists).
    virtual void BookmarkPos(std::int32_t Pos, int Index);
    // The lowest bookmark on visible line Line, else -1.
    int GetBookmarkFromLine(std::int32_t Line) const;
    // The navigator of bookmark Index; null when it is not set.
    TKestoNavigator* Bookmark(int Index) const;
    // Clears every bookmark the clearing event lets go.
    void ClearBookmarks();
    // The caret goes to the bookmark, brought into view.
    void JumpToBookmark(int Index);

    void WndProc(TMessage& Msg) override;
    void Notify(TComponent* Sender, TkpEvents Events) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override;
    void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override;

private:
    template <typename T>
    void Set(T& Field, T Value) {
        if (Field == Value) return;
        Field = Value;
        Invalidate();
    }
    void Paint(TCanvas& Canvas, const TRect& Area);
    // The gutter's y of the control's client y, by where both stand on the screen.
    std::int32_t PadToGutterY() const;
    std::int32_t CountedLines() const;
    std::int32_t CountedParagraphs() const;
    // The counts changed since they were noted.
    bool TakeCounts();
    bool BookmarksMoved() const;
    void Scrolled();
    void AfterPadMessage(const TMessage& Msg);
    // What a bookmark's navigator is given when it is set, as KeepBookmarks says.
    void PrepareBookmark(TKestoNavigator& Nav);
    // The clearing event, then the bookmark freed; false when the event refused.
    bool ClearBookmark(int Index);
    void FreeBookmark(int Index);
    void FreeBookmarks();
    // Without a control, or when the control is going away: the slots are emptied.
    void Unlink();

    TKestopad* fKestopad = nullptr;
    TAlignment fAlignment = taCenter;
    bool fLineNumbers = true, fParagraphNumbers = false, fKeepBookmarks = true;
    bool fIgnoreLastLineIfEmpty = false, fRightBorder = true;
    TkgDrawItemEvent fOnDrawItem;
    std::int32_t fMouseMemoLine = 0;
    std::array<TKestoNavigator*, 10> fBookmarks{};

    // What the last painting showed, to know whether the control's news changes it.
    std::array<std::int32_t, 10> fPaintedBookmarkLines{};
    std::int32_t fTopOrigin = 0;
    std::int32_t fVisibleLines = 0, fLineCount = 0, fParCount = 0;
    bool fWordWrap = false;
};

}  // namespace kesto
