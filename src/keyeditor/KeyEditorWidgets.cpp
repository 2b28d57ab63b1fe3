/*
 * Draws and edits the parts of the keyword editor that plain Qt widgets do not cover. The check
 * box and the swatch are filled through Show, with a flag for differing values, while the delegate
 * passes confirmed text to a callback.
 */
#include "keyeditor/KeyEditorWidgets.h"

#include <QLineEdit>
#include <QPainter>

#include "formatting/KeyOptions.h"

namespace kesto {

TGreyCheckBox::TGreyCheckBox(const QString& Caption) : QCheckBox(Caption) {}

void TGreyCheckBox::Show(bool Checked, bool Mixed) {
    setCheckState(Mixed ? Qt::PartiallyChecked : Checked ? Qt::Checked : Qt::Unchecked);
}

void TGreyCheckBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

TColorSwatch::TColorSwatch() { setFixedSize(32, 18); }

void TColorSwatch::Show(const QColor& Color, bool Mixed) {
    fColor = Color;
    fMixed = Mixed;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(QBrush(fColor, fMixed ? Qt::DiagCrossPattern : Qt::SolidPattern));
    // The outline is drawn one pixel beyond the rectangle's width and height, so it is shrunk to
    // fit.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QWidget* TCaptionDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
    QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(kMaxKeyLength);
    return editor;
}

// The model is left alone: OnEdited decides what happens to the text, and without it the edit is
// dropped.
void TCaptionDelegate::setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const {
    if (auto* line = qobject_cast<QLineEdit*>(Editor); line != nullptr && OnEdited) OnEdited(Index.row(), line->text());
}

}  // namespace kesto
