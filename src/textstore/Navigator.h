#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/FontStyles.h"
#include "platform/Sets.h"
#include "textstore/LinesList.h"
#include "textstore/NavigatorHost.h"
#include "textstore/ParRecords.h"

namespace kesto {

// A position in the text of one control that stays meaningful while the text changes. It keeps
// the flat position and caches the paragraph, the offset in it, the number of the paragraph's
// dynamic records before it and its display line; every read fills what it needs.
//
// A navigator registered with a control is a heap object: the control deletes the navigators
// still registered when it goes away, and an edit may delete one with FreeOnDelete.
class TKestoNavigator {
public:
    // AKestopad may be null; otherwise it must be a control ("Internal error: component is not
    // a TKestopad"), and the navigator joins its list.
    explicit TKestoNavigator(TComponent* AKestopad);
    virtual ~TKestoNavigator();
    TKestoNavigator(const TKestoNavigator&) = delete;
    TKestoNavigator& operator=(const TKestoNavigator&) = delete;

    INavigatorHost* KPemo() const { return fKPemo; }
    // Leaves the control without touching its list (the control is going away).
    void Detach() { fKPemo = nullptr; }
    // Works on a control without joining its list: a companion's working navigator, used only
    // while the companion runs inside one of the control's passes, where no edit can move it.
    void AttachTo(INavigatorHost* Host) {
        fKPemo = Host;
        Invalidate();
    }

    // Copies the position and caches, not the control, flags or events.
    void Assign(const TKestoNavigator& Source);
    // Forgets everything but the position.
    void Invalidate();
    // Forgets the dynamic and line indexes (after records or lines of its paragraph changed).
    void ForgetIndexes() {
        fDynNb = -1;
        fParLine = -1;
    }

    bool AdjustRight() const { return fAdjustRight; }
    void SetAdjustRight(bool v) { fAdjustRight = v; }
    bool FreeOnDelete() const { return fFreeOnDelete; }
    void SetFreeOnDelete(bool v) { fFreeOnDelete = v; }
    std::function<void(TKestoNavigator* Sender)> OnFree;
    std::int32_t fExtra = 0;  // the owner's; the store never reads it

    std::int32_t Pos() const { return fPos; }
    // Positions outside the text are clamped to it.
    void SetPos(std::int32_t v);
    ParInfo* Par();
    std::int32_t ParNumber();
    void SetParNumber(std::int32_t n);
    std::int32_t ParOffset();
    void SetParOffset(std::int32_t o);
    std::int32_t ParLine();
    void SetParLine(std::int32_t l);
    std::int32_t TrueLineNumber();
    void SetTrueLineNumber(std::int32_t l);
    std::int32_t VisibleLineNumber();
    void SetVisibleLineNumber(std::int32_t l);
    std::int32_t Col();
    void SetCol(std::int32_t c);
    // Pixel coordinates in the control's client area, and the width of the character here
    // (0 at a paragraph end).
    std::int32_t DisplayX() { return Host().NavDisplayX(*this); }
    void SetDisplayX(std::int32_t x) { Host().NavSetDisplayX(*this, x); }
    std::int32_t DisplayY();
    void SetDisplayY(std::int32_t y);
    void SetDisplayPos(std::int32_t x, std::int32_t y);
    std::int32_t DisplayWidth() { return Host().NavDisplayWidth(*this); }
    bool IsVisible();

    // The character at the position: CR at the paragraph end, LF between CR and LF.
    char16_t Text();
    std::uint8_t AnsiText();
    std::u16string Line();
    std::u16string Word();
    TFontStyles Style();

    std::int32_t DynNb();
    void SetDynNb(std::int32_t n);
    // The record in force at the position: record DynNb - 1, or the paragraph's start attribute.
    DynInfoRec* pDynAttr();
    DynInfoRec DynAttr() { return *pDynAttr(); }
    std::int32_t Context();
    TLinesList& NavLines();

    void RightOfDyn();
    bool AdvanceDyn();
    bool BackToDyn(std::int32_t Min);
    bool ForwardToDyn(std::int32_t Max);
    bool NextDyn();
    bool PreviousDyn();
    void AddDyn(const DynInfoRec& Rec);
    void RemoveDyn();

    void ToPreviousWord(const TByteSet& Dels);
    void ToNextWord(const TByteSet& Dels);
    void ToEndOfWord(const TByteSet& Dels);
    void ToStartOfWord(const TByteSet& Dels);

    // Folding the collapsible dynamic section at the navigator (refused with word wrap or
    // without left alignment): its paragraphs after the one it opens in are hidden. Without
    // DoOuterSection only a section marked collapsible and not folded yet is folded.
    bool Collapse(bool DoOuterSection);
    bool Expand(bool DoOuterSection);
    // Unfolds every folded section around the navigator.
    bool ExpandAllLevels();
    // The fold marks of the navigator's display line: the levels open at its start and end and
    // the deepest bar; answers whether the line shows a folded block or section.
    bool GetCollapseLevels(int& StartLevel, int& EndLevel, int& BarLevel);

    // Writes up to Len characters from the position (paragraph ends as CR LF) and a zero after
    // them; never more than the text holds. Answers the number written.
    std::int32_t GetTextBuf(char16_t* Buffer, std::int32_t Len);

private:
    friend class TParagraphsList;
    friend void MoveNavigatorsAfterEdit(INavigatorHost&, TKestoNavigator&, TKestoNavigator&, std::int32_t, std::int32_t);
    friend void ForgetNavIndexes(std::vector<TKestoNavigator*>&, std::int32_t, std::int32_t);

    INavigatorHost& Host() const;
    TParagraphsList& List() const { return Host().IParList(); }
    void FindPar();
    // Stands at paragraph n, offset o, with the given indexes (-1 = unknown).
    void Place(std::int32_t n, std::int32_t o, std::int32_t dynNb, std::int32_t line);
    // Stands at the start of visible line l, which lies in paragraph n.
    void PlaceOnLine(std::int32_t n, std::int32_t l);
    bool IsDelimiter(const TByteSet& Dels) { return Dels.Contains(AnsiText()); }
    std::int32_t ParLength() { return ParGetLength(Par()); }

    bool fAdjustRight = false;
    INavigatorHost* fKPemo = nullptr;
    std::int32_t fPos = 0;
    ParInfo* fPar = nullptr;
    std::int32_t fParNb = -1;
    std::int32_t fOffset = -1;
    std::int32_t fDynNb = -1;
    std::int32_t fParLine = -1;
    std::unique_ptr<TLinesList> fNavLines;
    bool fFreeOnDelete = false;
};

}  // namespace kesto
