#pragma once

#include <functional>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QFocusEvent>
#include <QStyledItemDelegate>
#include <QWidget>

namespace kesto {

// A check box that shows grey where the selected keys differ. A click on a grey box checks it;
// after that it only toggles, as a user expects of a check box.
class TGreyCheckBox : public QCheckBox {
public:
    explicit TGreyCheckBox(const QString& Caption);
    void Show(bool Checked, bool Mixed);

protected:
    void nextCheckState() override;
};

// A colour swatch: solid, or crossed where the selected keys have different colours.
class TColorSwatch : public QWidget {
public:
    TColorSwatch();
    void Show(const QColor& Color, bool Mixed);
    const QColor& Color() const { return fColor; }
    bool Mixed() const { return fMixed; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor fColor;
    bool fMixed = false;
};

// The list of keys (a list view for keywords, a report view for start-stop keys). OnPrompt,
// when set, takes the place of editing in place: F2 or a click on a selected item asks for
// that item's keys instead. OnFocusChange follows the view's focus.
template <class TBase>
class TKeysView : public TBase {
public:
    std::function<void(int Row)> OnPrompt;
    std::function<void()> OnFocusChange;

protected:
    bool edit(const QModelIndex& Index, QAbstractItemView::EditTrigger Trigger, QEvent* Event) override {
        // A click on a selected item comes back as AllEditTriggers once the double-click time
        // has passed without a second click.
        if (OnPrompt && Index.isValid() &&
            (Trigger == QAbstractItemView::EditKeyPressed || Trigger == QAbstractItemView::AllEditTriggers)) {
            if ((this->editTriggers() & QAbstractItemView::EditKeyPressed) == 0) return false;
            OnPrompt(Index.row());
            return true;
        }
        return TBase::edit(Index, Trigger, Event);
    }
    void focusInEvent(QFocusEvent* Event) override {
        TBase::focusInEvent(Event);
        if (OnFocusChange) OnFocusChange();
    }
    void focusOutEvent(QFocusEvent* Event) override {
        TBase::focusOutEvent(Event);
        if (OnFocusChange) OnFocusChange();
    }
};

// Edits a keyword in place, within the length a key may have; OnEdited gets the text a user
// confirmed (not one they dropped with Esc).
class TCaptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void(int Row, const QString& Caption)> OnEdited;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
};

}  // namespace kesto
