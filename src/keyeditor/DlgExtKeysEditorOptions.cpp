// The keyword editor's option panel: it shows the selected keys, grey where they differ, and
// applies each change to all of them.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "formatting/KeyForms.h"
#include "keyeditor/DlgExtKeysEditor.h"
#include "keyeditor/KeyEditorWidgets.h"
#include "platform/Controls.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtErrorBoundary.h"
#include "platform/qt/QtWindowView.h"

namespace kesto {

namespace {

// The positional dependency: none, first word of the paragraph, first non-blank item, start
// of the paragraph (the options' bits 2, 3, 4; the highest one set counts).
int PositionOf(const TKeyWorkRecord& Record) {
    const TWordOptions options = Record.Attributes.Options;
    if (options.Contains(woStartPar)) return 3;
    if (options.Contains(woFirstNonBlank)) return 2;
    if (options.Contains(woFirstParWord)) return 1;
    return 0;
}

// Both -1, which ClearColorClick stores, and clNone count as having no colour.
bool HasColor(TColor Color) { return Color != -1 && Color != clNone; }

// Text shown grey where the selected keys differ.
void ShowMixed(QWidget& Widget, bool Mixed) {
    QPalette palette = Widget.palette();
    const QPalette normal = QApplication::palette(&Widget);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, Mixed ? QColor(Qt::gray) : normal.color(role));
    Widget.setPalette(palette);
}

// Answers -1 for a number that is not in the table; the combo box then shows no choice at all.
int CursorIndex(std::int16_t Number) {
    for (std::size_t i = 0; i < std::size(kCursorNames); ++i)
        if (kCursorNames[i].Number == Number) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Reads one bit and flips it for an inverted box. With bits 0x0A and Bit 3 the bit is set, so a
// plain box is checked and an inverted one is not.
bool TDlgExtKeysEditor::TBitBox::Shown(const TKeyWorkRecord& Record) const {
    const std::uint64_t bits = Field == TField::Options ? Record.Attributes.Options.Bits()
                               : Field == TField::Style ? Record.Attributes.Style
                                                        : Record.SectionOptions.Bits();
    return ((bits >> Bit & 1) != 0) != Inverted;
}

// The reverse of Shown: after Set(r, x), Shown(r) answers x. Other bits of the field stay as they
// are.
void TDlgExtKeysEditor::TBitBox::Set(TKeyWorkRecord& Record, bool Checked) const {
    const bool on = Checked != Inverted;
    switch (Field) {
        case TField::Options: Record.Attributes.Options.Set(static_cast<TWordOption>(Bit), on); break;
        // Style is a plain byte, so the bit is set or masked by hand: 0x05 with bit 1 switched on
        // gives 0x07, and with bit 2 switched off gives 0x01.
        case TField::Style:
            Record.Attributes.Style = static_cast<std::uint8_t>(on ? Record.Attributes.Style | 1u << Bit
                                                                   : Record.Attributes.Style & ~(1u << Bit));
            break;
        case TField::SectionOptions: Record.SectionOptions.Set(static_cast<TssOption>(Bit), on); break;
    }
}

// Picks the key whose values fill the panel, or -1 when nothing is selected. The current row
// counts only while selected, because a Ctrl+click can deselect a row and still leave it current.
int TDlgExtKeysEditor::ShownRow() const {
    const QModelIndex current = lvKeys->currentIndex();
    if (current.isValid() && lvKeys->selectionModel()->isRowSelected(current.row(), QModelIndex())) return current.row();
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void TDlgExtKeysEditor::UpdateHint() {
    LblHint->setVisible(fEditable && Count() > 0 && lvKeys->hasFocus() && !SelectedRows().empty());
}

void TDlgExtKeysEditor::UpdateOptionsDisplay() {
    // While texts and records are out of step, a row of the view may have no matching record in
    // woList.
    if (fChangingItems) return;
    const std::vector<int> rows = SelectedRows();
    lblSelCount->setText(Count() == 0 ? QString() : QString("%1 of %2 selected").arg(rows.size()).arg(Count()));
    UpdateHint();
    gbOptions->setEnabled(!rows.empty());
    BtnDelete->setEnabled(fEditable && !rows.empty());
    // Must come before ShownRow is used as an index, as it would be -1 here. The disabled panel
    // keeps its last values.
    if (rows.empty()) return;

    // Setting the widgets below emits their change signals. With inSelect set, ChangeSelected
    // ignores them; otherwise filling the panel would write the shown key's values into every
    // selected key.
    const QScopedValueRollback<bool> filling(inSelect, true);
    const TKeyWorkRecord& shown = woList[static_cast<std::size_t>(ShownRow())];
    // Comparing each row with the shown key is enough: if all equal it, they equal each other.
    const auto differs = [&](auto Value) {
        for (const int row : rows)
            if (Value(woList[static_cast<std::size_t>(row)]) != Value(shown)) return true;
        return false;
    };
    for (const TBitBox& box : fBitBoxes)
        box.Box->Show(box.Shown(shown), box.Compared && differs([&](const TKeyWorkRecord& r) { return box.Shown(r); }));

    fPositions[static_cast<std::size_t>(PositionOf(shown))]->setChecked(true);
    ShowMixed(*rgPosInfo, differs(PositionOf));

    const TKeywordInfo& a = shown.Attributes;
    // Zero in both colours counts as no colours, and both swatches are hidden. Foregnd 0 with
    // Backgnd -1 still shows the foreground swatch.
    const bool noColours = a.Foregnd == 0 && a.Backgnd == 0;
    const auto showColour = [&](TColorSwatch& Swatch, QPushButton& Clear, TColor TKeywordInfo::*Colour) {
        const bool visible = !noColours && HasColor(a.*Colour);
        Swatch.Show(ToQColor(a.*Colour), differs([&](const TKeyWorkRecord& r) { return r.Attributes.*Colour; }));
        Swatch.setVisible(visible);
        Clear.setVisible(visible);
    };
    showColour(*ShpForegnd, *btnClearForeground, &TKeywordInfo::Foregnd);
    showColour(*ShpBackgnd, *btnClearBackground, &TKeywordInfo::Backgnd);

    const auto showNumber = [&](QLineEdit& Edit, auto Value) {
        // setText also clears the edit's modified flag, so CommitNumber does not take a number
        // filled in here for one the user typed.
        Edit.setText(QString::number(Value(shown)));
        ShowMixed(Edit, differs(Value));
    };
    showNumber(*EdContext, [](const TKeyWorkRecord& r) { return r.Attributes.ContextNumber; });
    showNumber(*EdScope, [](const TKeyWorkRecord& r) { return r.Scope; });
    showNumber(*EdPriority, [](const TKeyWorkRecord& r) { return r.Priority; });

    cbCursors->setCurrentIndex(CursorIndex(a.Cursor));
    ShowMixed(*cbCursors, differs([](const TKeyWorkRecord& r) { return r.Attributes.Cursor; }));
    LblMouse->setCursor(QtCursor(CursorOfNumber(a.Cursor)));
}

// The path by which the panel's handlers change records: it applies Change to each selected
// record, marks the dialog modified and refills the panel, so that grey states and swatches
// follow.
template <class TChange>
void TDlgExtKeysEditor::ChangeSelected(TChange&& Change) {
    if (inSelect) return;
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) return;
    for (const int row : rows) Change(woList[static_cast<std::size_t>(row)]);
    fModified = true;
    UpdateOptionsDisplay();
}

void TDlgExtKeysEditor::BitBoxClick(std::size_t Box) {
    const TBitBox& box = fBitBoxes[Box];
    const Qt::CheckState state = box.Box->checkState();
    // Show can set this state, but a click cannot: nextCheckState yields only checked or
    // unchecked.
    if (state == Qt::PartiallyChecked) return;  // left grey: each key keeps its own
    ChangeSelected([&](TKeyWorkRecord& r) { box.Set(r, state == Qt::Checked); });
}

void TDlgExtKeysEditor::PositionClick(int Choice) {
    ChangeSelected([&](TKeyWorkRecord& r) {
        TWordOptions& options = r.Attributes.Options;
        // Keeps just the two matching options, so an earlier position bit cannot remain beside the
        // new one. Choices 1, 2 and 3 then set bits 2, 3 and 4; choice 0 sets none.
        options = options * TWordOptions{woMatchCase, woWholeWordsOnly};
        if (Choice > 0) options.Include(static_cast<TWordOption>(Choice + 1));
    });
}

void TDlgExtKeysEditor::CursorChosen(int Index) {
    // A combo box without a choice has the index -1, which carries no cursor number.
    if (Index < 0) return;
    const auto number = static_cast<std::int16_t>(cbCursors->itemData(Index).toInt());
    ChangeSelected([&](TKeyWorkRecord& r) { r.Attributes.Cursor = number; });
}

void TDlgExtKeysEditor::ColorClick(bool Foreground) {
    const TColorSwatch& swatch = Foreground ? *ShpForegnd : *ShpBackgnd;
    // A hidden swatch stands for no colour, so the picker starts at black instead of the value the
    // swatch holds.
    const QColor chosen = QColorDialog::getColor(swatch.isVisible() ? swatch.Color() : QColor(Qt::black), this);
    // Cancelling the picker gives an invalid colour.
    if (!chosen.isValid()) return;
    const TColor colour = RGB(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                              static_cast<std::uint8_t>(chosen.blue()));
    ChangeSelected([&](TKeyWorkRecord& r) { (Foreground ? r.Attributes.Foregnd : r.Attributes.Backgnd) = colour; });
}

void TDlgExtKeysEditor::ClearColorClick(bool Foreground) {
    ChangeSelected([&](TKeyWorkRecord& r) { (Foreground ? r.Attributes.Foregnd : r.Attributes.Backgnd) = -1; });
}

bool TDlgExtKeysEditor::CommitNumber(QLineEdit& Edit) {
    // An untouched field is skipped. This matters when the keys differ: the field then shows one
    // key's number in grey, and writing it back would give that number to all of them.
    if (!Edit.isModified()) return true;
    // The message box takes the focus from the field, which would report it again.
    if (fTellingBadNumber) return false;
    const std::u16string text = Edit.text().toStdU16String();
    std::int32_t value = 0;
    if (!ConvertInteger(text, value)) {
        {
            // The inner block ends the flag before the focus goes back to the field, so the next
            // attempt is checked again.
            const QScopedValueRollback<bool> telling(fTellingBadNumber, true);
            QMessageBox::critical(this, windowTitle(), QString::fromStdString(BadIntegerMessage(text)));
        }
        Edit.setFocus();
        Edit.selectAll();
        return false;
    }
    // Cleared here because ChangeSelected may return early, with no refill to reset it.
    Edit.setModified(false);
    // The fields keep 16 bits: the low half of the number, with its sign.
    const auto number = static_cast<std::int16_t>(value);
    // 70000 is stored as 4464 and 40000 as -25536; the refill then shows the stored number.
    ChangeSelected([&](TKeyWorkRecord& r) {
        if (&Edit == EdContext) r.Attributes.ContextNumber = number;
        else if (&Edit == EdScope) r.Scope = number;
        else r.Priority = number;
    });
    return true;
}

// Stops at the first bad field, so the user gets one message and the focus stays there.
bool TDlgExtKeysEditor::CommitNumbers() {
    for (QLineEdit* edit : {EdContext, EdScope, EdPriority})
        if (!CommitNumber(*edit)) return false;
    return true;
}

bool TDlgExtKeysEditor::eventFilter(QObject* Watched, QEvent* Event) {
    // Return in a number field takes the number, and closes the dialog only by the OK button:
    // a number that is not one is told once, and the dialog stays.
    if (Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The cast requires that this filter is installed on line edits only. Answering true
            // afterwards keeps the key from reaching the dialog's default button.
            RunGuarded([&] { CommitNumber(*static_cast<QLineEdit*>(Watched)); });
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

}  // namespace kesto
