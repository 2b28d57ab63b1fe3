// Keys and characters: the key-down dispatch, deletion, typing, line breaks and tabs.
#include <algorithm>

#include "control/Kestopad.h"
#include "control/KeyText.h"
#include "control/ScopeGuards.h"
#include "control/TabStops.h"
#include "textstore/StyleCodes.h"

namespace kesto {

namespace {

// A line of nothing but blanks comes back whole, so the result's length is where the caret stands
// right behind the indentation.
std::u16string LeadingBlanks(const std::u16string& Line) {
    std::size_t n = 0;
    while (n < Line.size() && IsBlank(Line[n])) ++n;
    return Line.substr(0, n);
}

}  // namespace

// Collapses the selection to the caret, so that the edit that follows leaves the block's text
// alone. A null result means either that nothing was done or that the block was dropped because
// kpoPersistentBlocks is off; RestorePersistentBlock takes both.
std::unique_ptr<TKestopad::TKeptBlock> TKestopad::SavePersistentBlock() {
    if (!fOptions.Contains(kpoNoOverwriteBlocks) || (fSelLen == 0 && !fBlockSelection)) return nullptr;
    std::unique_ptr<TKeptBlock> kept;
    if (fOptions.Contains(kpoPersistentBlocks)) {
        kept = std::make_unique<TKeptBlock>(this);
        kept->Start.Assign(*fSelStart);
        kept->Stop.Assign(*fSelStop);
        kept->Length = fSelLen;
        kept->Block = fBlockSelection;
        kept->StartCol = fBlockStartCol;
        kept->StopCol = fBlockStopCol;
    }
    // The edit sees only the caret.
    fSelStart->Assign(*fcp);
    fSelStop->Assign(*fcp);
    fcp = fSelStart;
    fSelLen = 0;
    fBlockSelection = false;
    InvalidateAll();
    return kept;
}

// Puts the block back while the caret stays where the edit left it. The length is measured anew
// between the two ends and the kept length gives only its sign: a kept -5 with ends now 7 apart
// becomes -7.
void TKestopad::RestorePersistentBlock(std::unique_ptr<TKeptBlock> Kept) {
    if (!Kept) return;
    // The caret's position is taken first, because fcp may be fSelStart itself, which the next
    // line overwrites.
    fIndependantCpNav->Assign(*fcp);
    fSelStart->Assign(Kept->Start);
    fSelStop->Assign(Kept->Stop);
    const std::int32_t span = fSelStop->Pos() - fSelStart->Pos();
    fSelLen = Kept->Length < 0 ? -span : span;
    fBlockSelection = Kept->Block;
    fBlockStartCol = Kept->StartCol;
    fBlockStopCol = Kept->StopCol;
    fcp = fIndependantCpNav;
    InvalidateAll();
    UpdateCaret();
}

void TKestopad::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    const auto alive = fAlive;
    TWinControl::KeyDown(Key, Shift);
    if (!*alive) return;
    const TShiftState modifiers = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
    // Once Shift+Alt has started a block operation it lasts while Alt stays down, even if Shift is
    // released. KeyPress swallows the next character and then clears the flag.
    fBlockOperation = (fBlockOperation && Shift.Contains(ssAlt)) || modifiers == TShiftState{ssShift, ssAlt};
    if (fLockedCount > 0 || Key == 0) return;
    const TRestored<bool> internal(fInternalScroll, true, fAlive);
    if (fDisplayOnly) {
        DisplayOnlyKey(Key, Shift);
        return;
    }
    // VK_APPS lies above 48, so it is tested before the hot keys; with Ctrl down it would
    // otherwise end up in HotKey.
    if (Key == VK_APPS) {
        ShowPopupMenu({fCaretX, fCaretY});  // the key goes on
        return;
    }
    // Ctrl together with Alt is left out because AltGr arrives as that pair and is needed for
    // typing. Key becomes 0 only if HotKey took it, but either way nothing more is tried.
    if (Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && !ReadOnly && EnableHotKeys && Key >= 48) {
        if (HotKey(Key, Shift)) Key = 0;
        return;
    }
    if (Key < 48) NavigationKey(Key, Shift);
}

void TKestopad::KeyUp(std::uint16_t& Key, TShiftState Shift) {
    fReceivedKeyUp = true;
    TWinControl::KeyUp(Key, Shift);
}

// Returns false only for a key not listed, and KeyDown then leaves Key as it was. A command that
// destroys the control still counts as handled.
bool TKestopad::HotKey(std::uint16_t Key, TShiftState Shift) {
    const auto alive = fAlive;
    switch (Key) {
        case 'B': SetBold(); break;
        case 'J': SetItalic(); break;
        case 'U': SetUnderline(); break;
        case 'H': SetHighlight(); break;
        case 'F': SetAltFont(); break;
        case 'P': TypeText(u"\r\n\f"); break;
        case 'T': TypeText(u"\t"); break;
        case 'Z':
            if (Shift.Contains(ssShift))
                Redo();
            else
                Undo();
            break;
        default: return false;
    }
    if (*alive) ScrollInView();
    return true;
}

void TKestopad::SetPopupMenu(TPopupMenu* Menu) {
    if (Menu == fPopupMenu) return;
    if (fPopupMenu != nullptr) fPopupMenu->RemoveFreeNotification(this);
    fPopupMenu = Menu;
    if (Menu != nullptr) Menu->FreeNotification(this);
}

void TKestopad::ShowPopupMenu(TPoint At) {
    if (!HasWindow() || (fPopupMenu == nullptr && fOptions.Contains(kpoNoDefaultPopup))) return;
    View()->PopupMenu(fPopupMenu != nullptr ? *fPopupMenu : InternalPopup(), At);
}

// Selects what is to go and then deletes the selection, so an existing selection and a single
// character end in the same code. Virtual blanks are not text and are taken off fExtraCols
// instead, one per stroke.
void TKestopad::BackspaceKey(TShiftState Shift) {
    const auto alive = fAlive;
    fXCaretRunningPos = INT32_MIN;
    std::unique_ptr<TKeptBlock> kept = SavePersistentBlock();
    if (fSelLen == 0 && !fBlockSelection) {
        const std::int32_t pos = fcp->Pos();
        const std::int32_t o = fcp->ParOffset();
        const ParInfo* par = fcp->Par();
        if (Shift.Contains(ssCtrl)) {
            ftmpnav1->Assign(*fcp);
            ftmpnav1->ToPreviousWord(fDelimiters);
            fExtraCols.clear();
            SelectRange(ftmpnav1->Pos(), pos);
        } else if (o > 0 || !fExtraCols.empty()) {
            // Back-indenting applies only when the caret stands right behind the leading blanks
            // and there are no virtual ones. At column 8, with the lines above indented by 8 and
            // then 4, target becomes 4 and four characters go. An empty line above counts as
            // indented by 0.
            const std::int32_t column = fcp->Col();
            if (fOptions.Contains(kpoBackIndent) && fExtraCols.empty() && column > 0 &&
                static_cast<std::int32_t>(LeadingBlanks(fcp->Line()).size()) == column) {
                // Back to the indentation of the nearest line above that is indented less.
                std::int32_t target = 0;
                for (std::int32_t line = SelLine() - 1; line >= 0 && *alive; --line) {
                    const auto lead = static_cast<std::int32_t>(LeadingBlanks(GetLineText(line)).size());
                    if (lead < column) {
                        target = lead;
                        break;
                    }
                }
                if (!*alive) return;
                SelectRange(pos - (column - target), pos);
            } else if (!fExtraCols.empty()) {
                fExtraCols.pop_back();
            } else {
                std::int32_t start = o - UnitsBefore(par, o);
                // Never a lone format code left in front of the caret.
                while (StaticFormat() && IsFormatCode(par->ParText[start])) {
                    // A code that opens the paragraph takes the break before it along: with the
                    // caret at offset 1, start becomes -2 and three units go, the code and the
                    // break's two. In the first paragraph start stays 0 and only the code goes.
                    if (start == 0) {
                        if (fcp->ParNumber() > 0) start = -2;
                        break;
                    }
                    start -= UnitsBefore(par, start);
                }
                SelectRange(pos - (o - start), pos);
            }
        } else if (fcp->ParNumber() > 0) {
            SelectRange(pos - 2, pos);
        }
    }
    if (fSelLen != 0 || fBlockSelection) {
        const std::int32_t column = fSelStart->Col();
        const std::int32_t par = fSelStart->ParNumber();
        const std::int32_t line = fSelStart->ParLine();
        SetSelTextBuf(nullptr);
        if (!*alive) return;
        // If the caret ends on the same line but left of where the deleted range began, virtual
        // blanks make up the difference: from column 10 down to column 7, three of them.
        if (fOptions.Contains(kpoKeepColumnPos) && fcp->ParNumber() == par && fcp->ParLine() == line &&
            fcp->Col() < column)
            fExtraCols.assign(static_cast<std::size_t>(column - fcp->Col()), u' ');
    }
    RestorePersistentBlock(std::move(kept));
    if (*alive) ScrollInView();
}

// Like BackspaceKey, it selects first and deletes afterwards. Ctrl with the selection inside one
// line deletes from its start to the line's end; with a column block or a selection across lines
// Ctrl makes no difference.
void TKestopad::DeleteKey(TShiftState Shift) {
    const auto alive = fAlive;
    const bool noSelection = fSelLen == 0 && !fBlockSelection;
    if (Shift.Contains(ssShift)) {
        // With a selection this is cutting; without one it only selects the character
        // before the caret.
        if (!noSelection) {
            CutToClipboard();
            if (*alive) ScrollInView();
            return;
        }
        const std::int32_t pos = fcp->Pos();
        const std::int32_t o = fcp->ParOffset();
        if (o > 0)
            SelectRange(pos - UnitsBefore(fcp->Par(), o), pos);
        else if (fcp->ParNumber() > 0)
            SelectRange(pos - 2, pos);
        InvalidateAll();
        return;
    }
    const std::int32_t noted = noSelection && fOptions.Contains(kpoKeepColumnPos) ? fCaretX : INT32_MIN;
    std::unique_ptr<TKeptBlock> kept;
    if (Shift.Contains(ssCtrl) && !fBlockSelection && fSelStart->ParNumber() == fSelStop->ParNumber() &&
        fSelStart->ParLine() == fSelStop->ParLine()) {
        const LineInfo line = fSelStart->NavLines().Get(fSelStart->ParLine());
        const std::int32_t start = fSelStart->Pos();
        // line.Stop is an offset in the paragraph, so only the distance is added: position 100 at
        // offset 5 with Stop 20 selects 100 to 115.
        SelectRange(start, start + line.Stop - fSelStart->ParOffset());
    } else {
        kept = SavePersistentBlock();
        if (fSelLen == 0 && !fBlockSelection) {
            const ParInfo* par = fcp->Par();
            const std::int32_t length = ParGetLength(par);
            const std::int32_t pos = fcp->Pos();
            // Format codes before the next character go along with it: one code and a one-unit
            // character give a span of 2. At the paragraph's end the break's two units are added
            // instead, except in the last paragraph.
            std::int32_t stop = fcp->ParOffset();
            while (StaticFormat() && stop < length && IsFormatCode(par->ParText[stop])) ++stop;
            std::int32_t span = stop - fcp->ParOffset();
            if (stop < length)
                span += UnitsAt(par, stop);
            else if (fcp->ParNumber() < ParagraphCount() - 1)
                span += 2;
            fExtraCols.clear();
            SelectRange(pos, pos + span);
        }
    }
    SetSelTextBuf(nullptr);
    if (!*alive) return;
    // Virtual blanks stand only past a paragraph's end: joining the next paragraph there must
    // not leave the caret drawn inside the joined text.
    if (noted != INT32_MIN && !fWordWrap && fcp->ParOffset() >= ParGetLength(fcp->Par())) {
        UpdateCaret();
        if (!*alive) return;
        // The pixel gap becomes whole blanks: noted 50, now 20 and a space 8 wide give 3.
        if (fCaretX < noted) fExtraCols.assign(static_cast<std::size_t>((noted - fCaretX) / std::max(1, fSpaceWidth)), u' ');
    }
    RestorePersistentBlock(std::move(kept));
    if (*alive) ScrollInView();
}

void TKestopad::KeyPress(char16_t& Key) {
    const auto alive = fAlive;
    TWinControl::KeyPress(Key);
    if (!*alive) return;
    if (fBlockOperation) {
        fBlockOperation = false;
        return;
    }
    // Copying (Ctrl+C) is the one character a read-only text takes.
    if (Key == 0 || fLockedCount > 0 || fDragging || fDisplayOnly || (ReadOnly && Key != 3)) return;
    if (Key == 3) {
        CopyToClipboard();
        return;
    }
    // A character beyond the first plane comes as two events: it is typed whole or not at all.
    std::u16string chars(1, Key);
    const char16_t high = fPendingHighSurrogate;
    // A high half is good only for the next character to get this far; a low half without one is
    // dropped.
    fPendingHighSurrogate = 0;
    if (IsHighSurrogate(Key)) {
        fPendingHighSurrogate = Key;
        return;
    }
    if (IsLowSurrogate(Key)) {
        if (high == 0) return;
        chars.insert(chars.begin(), high);
    }
    const TRestored<bool> internal(fInternalScroll, true, fAlive);
    // Pasting keeps the block aside itself; cutting is meant to take it.
    std::unique_ptr<TKeptBlock> kept = Key == 22 || Key == 24 ? nullptr : SavePersistentBlock();
    switch (Key) {
        case 22: PasteFromClipboard(); break;
        case 24: CutToClipboard(); break;
        case 5:
            InvalidateAll();
            CheckIntegrity();
            break;
        case 9: TabKey(); break;
        case 13: EnterKey(); break;
        default:
            // The control codes not listed above, and 127, which Ctrl+Backspace sends, type
            // nothing. For a surrogate pair Key is the low half, which passes this test, while
            // chars holds both halves.
            if (Key > 30 && Key != 127) TypeCharacter(chars);
            break;
    }
    if (!*alive) return;
    RestorePersistentBlock(std::move(kept));
    if (!*alive) return;
    ScrollInView();
    if (!*alive) return;
    if (fReceivedKeyUp)
        fReceivedKeyUp = false;
    else if (HasWindow())
        View()->Update();  // held keys repeat: show each step
}

// fTypedExtraFrom is where the typed blanks begin in fExtraCols, and it counts only while the
// caret is at fTypedExtraPos. If 3 virtual blanks are there already and a space is typed, it
// becomes 3, and TypeText later makes only the fourth one real.
void TKestopad::AddTypedExtraCols(const std::u16string& Blanks) {
    if (fTypedExtraPos != fcp->Pos() || fTypedExtraFrom > fExtraCols.size()) fTypedExtraFrom = fExtraCols.size();
    fExtraCols += Blanks;
    fTypedExtraPos = fcp->Pos();
    UpdateCaret();
}

void TKestopad::TypeText(const std::u16string& t) {
    std::u16string text = t;
    // Blanks typed at a paragraph's end wait in the virtual space; text after them makes them
    // real, even where virtual blanks are otherwise not put in.
    if (!fOptions.Contains(kpoPutExtraSpaces) && fTypedExtraPos == fcp->Pos() && fTypedExtraFrom < fExtraCols.size())
        text.insert(0, fExtraCols.substr(fTypedExtraFrom));
    // Reset before the text goes in, so that the same blanks cannot be made real twice.
    fTypedExtraPos = -1;
    SetSelText(text);
}

void TKestopad::TypeCharacter(const std::u16string& Chars) {
    const bool noSelection = fSelLen == 0 && !fBlockSelection;
    const ParInfo* par = fcp->Par();
    const bool atEnd = fcp->ParOffset() >= ParGetLength(par);
    // In overwrite mode the character at the caret is selected so that TypeText replaces it. At
    // the paragraph's end typing inserts, since otherwise it would eat the break.
    if (fOverwrite && noSelection && !atEnd) {
        const std::int32_t pos = fcp->Pos();
        SelectRange(pos, pos + UnitsAt(par, fcp->ParOffset()));
    } else if (Chars == u" " && noSelection && atEnd && fOptions.Contains(kpoDiscardTrailingSpaces)) {
        AddTypedExtraCols(Chars);
        return;
    }
    TypeText(Chars);
}

void TKestopad::EnterKey() {
    const auto alive = fAlive;
    const bool noSelection = fSelLen == 0 && !fBlockSelection;
    if (fOverwrite && noSelection) {
        // Overwrite mode only moves down a line. On the last visible line a break is added, after
        // the end of the text.
        const std::int32_t line = fcp->VisibleLineNumber();
        if (line < VisibleLineCount() - 1) {
            ftmpnav1->Assign(*fcp);
            ftmpnav1->SetVisibleLineNumber(line + 1);
            SetSelStart(ftmpnav1->Pos());
        } else {
            SetSelStart(CharCount());
            if (*alive) TypeText(u"\r\n");
        }
        return;
    }
    if (!noSelection || !fOptions.Contains(kpoAutoIndent)) {
        TypeText(u"\r\n");
        return;
    }
    // The indentation of the nearest line at or above that has text, up to the caret.
    std::u16string indent;
    for (std::int32_t line = SelLine(); line >= 0 && *alive; --line) {
        const std::u16string text = GetLineText(line);
        if (text.empty()) continue;
        indent = LeadingBlanks(text);
        break;
    }
    if (!*alive) return;
    // Breaking a line inside its own indentation must not lengthen it: indentation 8 with the
    // caret at column 3 carries over 3.
    indent.resize(std::min(indent.size(), static_cast<std::size_t>(SelCol())));
    if (fOptions.Contains(kpoDiscardTrailingSpaces) && fcp->ParOffset() >= ParGetLength(fcp->Par())) {
        TypeText(u"\r\n");
        if (!*alive) return;
        // The indentation's columns as blanks, its tabs reaching their stops.
        std::int64_t columns = 0;
        // Counted in 64 bits and capped below. With the first stop at 8, a tab and two blanks give
        // 10 columns.
        for (const char16_t c : indent) columns = c == u'\t' ? NextTabColumn(columns, fTabStops) : columns + 1;
        AddTypedExtraCols(std::u16string(static_cast<std::size_t>(std::min<std::int64_t>(columns, kMaxExtraColumns)), u' '));
        return;
    }
    TypeText(u"\r\n" + indent);
}

void TKestopad::TabKey() {
    const bool noSelection = fSelLen == 0 && !fBlockSelection;
    if (fOptions.Contains(kpoSmartTabs)) {
        // A column block is typed over like by any character, not put back as one stream.
        if (fBlockSelection) {
            TypeText(u"\t");
            return;
        }
        const std::u16string tab = SmartTabText();
        if (tab.empty() && noSelection) return;
        // TypeText replaces the selection, so the selected text is typed again ahead of the tab.
        TypeText(SelText() + tab);
        return;
    }
    if (noSelection && fOptions.Contains(kpoDiscardTrailingSpaces) && fcp->ParOffset() >= ParGetLength(fcp->Par())) {
        AddTypedExtraCols(u"\t");
        return;
    }
    TypeText(u"\t");
}

// Looks upward for the first paragraph that reaches beyond the caret's column and returns the
// blanks up to its next word start, or nothing if none reaches that far. With word wrap it is a
// plain tab.
std::u16string TKestopad::SmartTabText() {
    if (fWordWrap) return u"\t";
    const std::int32_t caretPar = fcp->ParNumber();
    const std::int32_t a = CaretColumn();
    for (std::int32_t p = caretPar - 1; p >= 0; --p) {
        const ParInfo* par = fParagraphs->ParPtr(p);
        const std::int32_t length = ParGetLength(par);
        if (ColumnsBefore(p, length) <= a) continue;
        // The next word start of the line above.
        std::int32_t o = ColumnToOffset(p, a);
        while (o < length && !IsBlank(par->ParText[o])) ++o;
        while (o < length && IsBlank(par->ParText[o])) ++o;
        // Under "foo  bar" with the caret at column 1, o runs to 3 and then to 5, which gives 4
        // blanks. Without a further word, o stops at the line's end.
        return std::u16string(static_cast<std::size_t>(std::max(ColumnsBefore(p, o) - a, 0)), u' ');
    }
    return {};
}

}  // namespace kesto
