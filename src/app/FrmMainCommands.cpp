// The edit, setup, paragraph, style and background commands.
#include <algorithm>
#include <optional>

#include <QAction>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>

#include "app/AboutBox.h"
#include "app/FrmMain.h"
#include "app/StatusPanels.h"
#include "platform/qt/QtGraphics.h"
#include "textstore/StyleCodes.h"

namespace kesto::app {

namespace {

// Carries the family, the size and four styles over to the control's font. The style set is built
// from empty, so a style the user did not choose is switched off.
void TakeQFont(TFont& Font, const QFont& Chosen) {
    Font.SetName(Chosen.family().toStdU16String());
    // QFont reports a point size of -1 when its size was given in pixels; the font then keeps the
    // size it had.
    Font.SetSize(Chosen.pointSize() > 0 ? Chosen.pointSize() : Font.Size());
    TFontStyles style;
    style.Set(fsBold, Chosen.bold());
    style.Set(fsItalic, Chosen.italic());
    style.Set(fsUnderline, Chosen.underline());
    style.Set(fsStrikeOut, Chosen.strikeOut());
    Font.SetStyle(style);
}

// The colour dialog on a colour; nothing when the user cancels.
std::optional<TColor> AskColor(QWidget* Parent, TColor Current) {
    const QColor chosen = QColorDialog::getColor(ToQColor(Current), Parent);
    // Qt returns an invalid colour when the dialog is cancelled.
    if (!chosen.isValid()) return std::nullopt;
    return RGB(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
               static_cast<std::uint8_t>(chosen.blue()));
}

}  // namespace

// Asks the control at the moment of the call, so the two items need no updating after each edit.
void TFrmMain::EditMenuShow() {
    fUndoItem->setEnabled(fKestopad1->CanUndo());
    fRedoItem->setEnabled(fKestopad1->CanRedo());
}

// The commands that edit show the caret where they left it, as the control's own keys do.
void TFrmMain::UndoClick() {
    fKestopad1->Undo();
    fKestopad1->ScrollInView();
}

void TFrmMain::RedoClick() {
    fKestopad1->Redo();
    fKestopad1->ScrollInView();
}

void TFrmMain::CutClick() {
    fKestopad1->CutToClipboard();
    fKestopad1->ScrollInView();
}

// Copying changes no text, so the view stays where the user scrolled it.
void TFrmMain::CopyClick() { fKestopad1->CopyToClipboard(); }

void TFrmMain::PasteClick() {
    fKestopad1->PasteFromClipboard();
    fKestopad1->ScrollInView();
}

void TFrmMain::SelectAllClick() { fKestopad1->SelectAll(); }

void TFrmMain::InsertClick() {
    // The same call switches the mode in both directions, so the test comes first: choosing the
    // mode already in force must not flip it. ShowInsertMode follows in either case, so the
    // display agrees with the control.
    if (fKestopad1->Overwrite()) StatusPanelClick(5);
    ShowInsertMode();
}

void TFrmMain::OverwriteClick() {
    if (!fKestopad1->Overwrite()) StatusPanelClick(5);
    ShowInsertMode();
}

void TFrmMain::FontClick() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(fKestopad1->Font()), this);
    // Only the flag tells a choice from a cancel, since a cancelled dialog still returns a font,
    // the one it started with.
    if (ok) TakeQFont(fKestopad1->Font(), chosen);
}

void TFrmMain::AltFontClick() {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(fKestopad1->AltFont()), this);
    if (!ok) return;
    TakeQFont(fKestopad1->AltFont(), chosen);
    // Only the family is taken over, so the button shows the alternative font in its own size and
    // weight.
    QFont caption = fAltFontBtn->font();
    caption.setFamily(chosen.family());
    fAltFontBtn->setFont(caption);
}

void TFrmMain::BackgroundColorClick() {
    // The test is on the optional, not on the colour, so a choice of black counts like any other.
    if (const auto colour = AskColor(this, fKestopad1->Color())) fKestopad1->SetColor(*colour);
}

void TFrmMain::HighlightTextColorClick() {
    if (const auto colour = AskColor(this, fKestopad1->HighlightColor())) fKestopad1->SetHighlightColor(*colour);
}

void TFrmMain::HighlightBackgroundColorClick() {
    if (const auto colour = AskColor(this, fKestopad1->HighlightBackgnd())) fKestopad1->SetHighlightBackgnd(*colour);
}

void TFrmMain::ToolbarClick() {
    fToolbarPanel->setVisible(!fToolbarPanel->isVisible());
    // The mark is read back from the panel rather than flipped by itself, so the two cannot drift
    // apart.
    fToolbarItem->setChecked(fToolbarPanel->isVisible());
}

void TFrmMain::StatusBarClick() {
    QWidget* bar = statusBar();
    bar->setVisible(!bar->isVisible());
    fStatusBarItem->setChecked(bar->isVisible());
}

void TFrmMain::CaretWidthClick() {
    bool ok = false;
    const QString entered = QInputDialog::getText(this, "Setting caret width", "Enter the new value (0 means auto width)",
                                                  QLineEdit::Normal, QString::number(fKestopad1->CaretWidth()), &ok);
    if (!ok) return;
    bool number = false;
    // An entry of " 3 " gives 3, while "2.5" or an empty entry leaves the flag false and the width
    // unchanged.
    const int width = entered.trimmed().toInt(&number);
    if (!number) {
        QMessageBox::critical(this, "Kesto Editor", "'" + entered + "' is not a valid integer value");
        return;
    }
    fKestopad1->SetCaretWidth(width);
}

void TFrmMain::TextFormattingClick() {
    // The menu's text formatting choice is the control's EnableHotKeys setting, and the check mark
    // follows it.
    fKestopad1->EnableHotKeys = !fKestopad1->EnableHotKeys;
    fTextFormattingItem->setChecked(fKestopad1->EnableHotKeys);
}

namespace {

// Turns an option on or off and shows it in the item's check mark.
void ToggleOption(TKestopad& Pad, TKestopadOption Option, QAction& Item) {
    // Works on a copy of the whole set and hands it back, so the other options keep their state.
    TKestopadOptions options = Pad.Options();
    options.Toggle(Option);
    Pad.SetOptions(options);
    Item.setChecked(options.Contains(Option));
}

}  // namespace

void TFrmMain::AutoIndentClick() { ToggleOption(*fKestopad1, kpoAutoIndent, *fAutoIndentItem); }

void TFrmMain::BackIndentClick() { ToggleOption(*fKestopad1, kpoBackIndent, *fBackIndentItem); }

void TFrmMain::SmartTabsClick() { ToggleOption(*fKestopad1, kpoSmartTabs, *fSmartTabsItem); }

void TFrmMain::AboutClick() { ShowAboutBox(this); }

// The style commands below share this pattern: the control changes the selection, then the buttons
// are set from SelectionStyle and not from the style at the caret, which can differ right after
// the change.
void TFrmMain::BoldClick() {
    fKestopad1->SetBold();
    ShowStyleButtons(SelectionStyle());
}

void TFrmMain::ItalicClick() {
    fKestopad1->SetItalic();
    ShowStyleButtons(SelectionStyle());
}

void TFrmMain::UnderlineClick() {
    fKestopad1->SetUnderline();
    ShowStyleButtons(SelectionStyle());
}

void TFrmMain::HighlightClick() {
    fKestopad1->SetHighlight();
    ShowStyleButtons(SelectionStyle());
}

void TFrmMain::AltFontStyleClick() {
    fKestopad1->SetAltFont();
    ShowStyleButtons(SelectionStyle());
}

// After a style command the buttons tell the selection's new style. The caret then stands
// before the opening code, where the style in force is still the one around the selection, so
// the style is read at the selection's first character past its codes.
TFontStyles TFrmMain::SelectionStyle() {
    TKestopad& pad = *fKestopad1;
    // Without a selection there are no codes to step over, and the style at the caret is the
    // answer.
    if (pad.SelLength() == 0) return pad.SelStyle();
    // The length is negative when the selection runs backwards from SelStart. With SelStart 10 and
    // SelLength -4, start becomes 6 and stop 10.
    const std::int32_t start = std::min(pad.SelStart(), pad.SelStart() + pad.SelLength());
    const std::int32_t stop = std::max(pad.SelStart(), pad.SelStart() + pad.SelLength());
    TKestoNavigator at(&pad);
    // From start the navigator moves over format codes one position at a time: with codes at 6 and
    // 7 it reads the style at 8. The bound at stop ends the walk when the selection holds nothing
    // but codes.
    at.SetPos(start);
    while (at.Pos() < stop && IsFormatCode(at.Text())) at.SetPos(at.Pos() + 1);
    return pad.AttrToExtFontStyles(at.Style(), at.DynAttr().DynStyle);
}

void TFrmMain::ShowStyleButtons() { ShowStyleButtons(fKestopad1->SelStyle()); }

// Qt's setChecked does not emit clicked, so showing a style this way does not act as a press of
// the button.
void TFrmMain::ShowStyleButtons(TFontStyles style) {
    fBoldBtn->setChecked(style.Contains(fsBold));
    fItalicBtn->setChecked(style.Contains(fsItalic));
    fUnderlineBtn->setChecked(style.Contains(fsUnderline));
    fHighlightBtn->setChecked(style.Contains(fsHighlight));
    fAltFontBtn->setChecked(style.Contains(fsAltFont));
}

void TFrmMain::AlignClick() {
    // Left is the fallback when neither the centre nor the right button is down.
    fKestopad1->SetAlignment(fCenterBtn->isChecked() ? taCenter : fRightBtn->isChecked() ? taRightJustify : taLeftJustify);
}

void TFrmMain::WordWrapClick() {
    TKestopad& pad = *fKestopad1;
    const bool wrap = fWordWrapBtn->isChecked();
    pad.SetWordWrap(wrap);
    // The alignment buttons work only while lines wrap. Disabling them leaves their checked state
    // alone, so a centred text goes left when wrapping is switched off and is centred again by
    // AlignClick when it comes back.
    for (QToolButton* button : {fLeftBtn, fCenterBtn, fRightBtn}) button->setEnabled(wrap);
    if (!wrap) {
        pad.SetAlignment(taLeftJustify);
        return;
    }
    TKestopadOptions options = pad.Options();
    // Turning wrapping on takes this option out, and turning it off does not put it back.
    options.Exclude(kpoKeepColumnPos);
    pad.SetOptions(options);
    AlignClick();
}

void TFrmMain::JustifyClick() { ApplyJustification(); }

void TFrmMain::NonPrintCharsClick() {
    fKestopad1->SetShowNonPrintChars(fNonPrintBtn->isChecked() ? TkpNonPrintChars{kpNPSpace, kpNPTab, kpNPReturn}
                                                               : TkpNonPrintChars{});
    // Justification depends on this button as well as on its own, so it is worked out again.
    ApplyJustification();
}

// Shown marks are not stretched apart: justification waits until they are hidden again.
void TFrmMain::ApplyJustification() { fKestopad1->SetJustified(fJustifyBtn->isChecked() && !fNonPrintBtn->isChecked()); }

void TFrmMain::LineBreakClick() {
    TKestopad& pad = *fKestopad1;
    // Steps through CRLF, LFCR, CR and LF and then back to CRLF, so four clicks return to the
    // starting choice.
    pad.LineBreak = pad.LineBreak == pbCRLF ? pbLFCR : pad.LineBreak == pbLFCR ? pbCR : pad.LineBreak == pbCR ? pbLF : pbCRLF;
    ShowLineBreak();
    ScheduleRecovery();  // a copy of unsaved text keeps the break a save would write
}

void TFrmMain::ShowLineBreak() {
    // Indexed by the line break value itself, so the order here must match the values of pbCRLF,
    // pbLFCR, pbCR and pbLF.
    static const char* const names[] = {"CRLF", "LFCR", "CR", "LF"};
    fLineBreakLabel->setText(names[fKestopad1->LineBreak]);
}

void TFrmMain::SmoothScrollClick() { fKestopad1->ScrollTime = fSmoothScrollBtn->isChecked() ? 300 : 0; }

void TFrmMain::BackgroundChoiceClick() {
    TKestopad& pad = *fKestopad1;
    if (fEmptyPicture->isChecked()) {
        pad.BackgroundBmp().Clear();
    } else if (fVantorPicture->isChecked()) {
        pad.BackgroundBmp().Assign(fSavedVantorBmp);
    } else {
        // A custom picture already in memory is used at once. Otherwise the remembered file is
        // loaded, or the user is asked when there is none.
        const bool loaded = fCustomBmp.Bitmap() != nullptr ||
                            (CustomBmpFile.empty() ? ChooseCustomPicture() : LoadCustomPicture(CustomBmpFile));
        if (!loaded) {
            // The background has not been touched yet, so setting the earlier button back is
            // enough to undo the choice.
            fLastPictureChoice->setChecked(true);
            return;
        }
        pad.BackgroundBmp().Assign(fCustomBmp);
    }
    // Recorded only after the picture was applied, so it names a choice that can be returned to.
    fLastPictureChoice = fEmptyPicture->isChecked() ? fEmptyPicture : fVantorPicture->isChecked() ? fVantorPicture : fCustomPicture;
}

// Asks for a file even when a custom picture is loaded, unlike the "Custom" choice, which reuses
// it. A cancel or a failed load leaves the choice and the background as they were.
void TFrmMain::CustomPictureClick() {
    if (!ChooseCustomPicture()) return;
    fCustomPicture->setChecked(true);
    fLastPictureChoice = fCustomPicture;
    fKestopad1->BackgroundBmp().Assign(fCustomBmp);
}

bool TFrmMain::ChooseCustomPicture() {
    const QString name = QFileDialog::getOpenFileName(
        this, "Open", QString::fromStdString(CustomBmpFile),
        "All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;Bitmaps (*.bmp)");
    if (name.isEmpty() || !LoadCustomPicture(name.toStdString())) return false;
    // Remembered only after the picture loaded, so an unreadable file is not tried again by the
    // "Custom" choice.
    CustomBmpFile = name.toStdString();
    return true;
}

// Reports a failure to the user itself, so callers only need to act on the false result.
bool TFrmMain::LoadCustomPicture(const std::string& FileName) {
    try {
        fCustomBmp.LoadFromFile(FileName);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, "Kesto Editor", QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

}  // namespace kesto::app
