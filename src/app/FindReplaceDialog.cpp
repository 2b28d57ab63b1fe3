/*
 * Lays out the modeless find and replace dialog and reports what the user entered. It does no
 * searching itself: the three action buttons run the handlers OnFind, OnReplace and OnReplaceAll,
 * and the accessors read the widgets at the moment they are called, so no copy of the choices is
 * kept that could fall out of step.
 */
#include "app/FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtErrorBoundary.h"

namespace kesto::app {

namespace {

// The click handler holds a reference to Action, not a copy, so a handler assigned after
// construction still runs, and Action must live as long as clicks can arrive. An empty Action is
// skipped, since calling it would throw.
QPushButton* AddAction(QVBoxLayout& Buttons, const char* Name, const QString& Caption, std::function<void()>& Action) {
    auto* button = new QPushButton(Caption);
    button->setObjectName(Name);
    Buttons.addWidget(button);
    QObject::connect(button, &QPushButton::clicked, [&Action] {
        if (Action) RunGuarded(Action);
    });
    return button;
}

}  // namespace

TFindReplaceDialog::TFindReplaceDialog(QWidget* Parent) : QDialog(Parent) {
    setObjectName("ReplaceDialog1");
    setWindowTitle("Replace");
    setModal(false);

    auto* fields = new QGridLayout;
    fFindText = new QLineEdit;
    fFindText->setObjectName("FindText");
    fReplaceText = new QLineEdit;
    fReplaceText->setObjectName("ReplaceText");
    // The letter after & is the Alt shortcut, which moves to the buddy field; the letters differ
    // across the whole dialog.
    auto* findLabel = new QLabel("Fi&nd what:");
    findLabel->setBuddy(fFindText);
    auto* replaceLabel = new QLabel("Re&place with:");
    replaceLabel->setBuddy(fReplaceText);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(fFindText, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(fReplaceText, 1, 1);

    fMatchCase = new QCheckBox("Match &case");
    fMatchCase->setObjectName("MatchCase");
    fWholeWords = new QCheckBox("Match &whole word only");
    fWholeWords->setObjectName("WholeWords");
    auto* direction = new QGroupBox("Direction");
    auto* directionLayout = new QHBoxLayout(direction);
    auto* up = new QRadioButton("&Up");
    up->setObjectName("Up");
    fDown = new QRadioButton("&Down");
    fDown->setObjectName("Down");
    // Both radio buttons end up under the same group box, which makes them exclusive, so fDown
    // alone tells the direction.
    fDown->setChecked(true);
    directionLayout->addWidget(up);
    directionLayout->addWidget(fDown);
    auto* choices = new QHBoxLayout;
    auto* checks = new QVBoxLayout;
    checks->addWidget(fWholeWords);
    checks->addWidget(fMatchCase);
    choices->addLayout(checks);
    choices->addWidget(direction);

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(choices);
    left->addStretch(1);

    auto* buttons = new QVBoxLayout;
    // As the default button it is also pressed by Enter in either text field.
    AddAction(*buttons, "FindNext", "&Find Next", OnFind)->setDefault(true);
    AddAction(*buttons, "Replace", "&Replace", OnReplace);
    AddAction(*buttons, "ReplaceAll", "Replace &All", OnReplaceAll);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("Cancel");
    // Closing hides the dialog without destroying it, as WA_DeleteOnClose is not set here, so the
    // entries are still there when it is shown again.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

QString TFindReplaceDialog::FindText() const { return fFindText->text(); }

void TFindReplaceDialog::SetFindText(const QString& Text) { fFindText->setText(Text); }

QString TFindReplaceDialog::ReplaceText() const { return fReplaceText->text(); }

bool TFindReplaceDialog::MatchCase() const { return fMatchCase->isChecked(); }

bool TFindReplaceDialog::WholeWordsOnly() const { return fWholeWords->isChecked(); }

bool TFindReplaceDialog::GoForward() const { return fDown->isChecked(); }

}  // namespace kesto::app
