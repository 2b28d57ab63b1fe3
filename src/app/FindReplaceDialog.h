#pragma once

#include <functional>

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace kesto::app {

// The find and replace dialog: the texts, the two matching choices and the direction, and a
// button for each action. It is not modal; the window acts on its buttons.
class TFindReplaceDialog : public QDialog {
public:
    explicit TFindReplaceDialog(QWidget* Parent);

    QString FindText() const;
    void SetFindText(const QString& Text);
    QString ReplaceText() const;
    bool MatchCase() const;
    bool WholeWordsOnly() const;
    bool GoForward() const;  // the direction is down

    std::function<void()> OnFind, OnReplace, OnReplaceAll;

private:
    QLineEdit* fFindText;
    QLineEdit* fReplaceText;
    QCheckBox* fMatchCase;
    QCheckBox* fWholeWords;
    QRadioButton* fDown;
};

}  // namespace kesto::app
