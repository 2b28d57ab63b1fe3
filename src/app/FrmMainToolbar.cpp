// The toolbar panel: three rows of buttons, toggles, groups and the line-break label.
#include <algorithm>
#include <string>
#include <vector>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/FrmMain.h"
#include "platform/qt/QtErrorBoundary.h"
#include "platform/qt/QtGraphics.h"

namespace kesto::app {

namespace {

// A label that runs a command when clicked.
class TClickLabel : public QLabel {
public:
    // Caption goes to QLabel; Command is kept for the label's whole life, so whatever it captures
    // must live at least as long.
    TClickLabel(const QString& Caption, std::function<void()> Command) : QLabel(Caption), fCommand(std::move(Command)) {}

protected:
    // Runs on the press, not the release, and for whichever mouse button, since the event is not
    // looked at.
    void mousePressEvent(QMouseEvent*) override { fCommand(); }

private:
    std::function<void()> fCommand;
};

// Wraps a new row layout in a named widget of its own and stacks it under the earlier rows. The
// returned layout belongs to that widget, so the reference is good as long as the row exists.
QHBoxLayout& AddRow(QVBoxLayout& Rows, const char* Name) {
    auto* row = new QWidget;
    row->setObjectName(Name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    Rows.addWidget(row);
    return *layout;
}

// Turns a button into one that stays down. AddButton connects to clicked, which setChecked does
// not emit, so setting the first state here runs no command. Returns the same button, so that
// calls can be nested.
QToolButton* Toggle(QToolButton* Button, bool Down) {
    Button->setCheckable(true);
    Button->setChecked(Down);
    return Button;
}

// A group of choices side by side.
QGroupBox& AddGroup(QHBoxLayout& Row, const char* Name, const QString& Title, const QString& Hint) {
    // An "&" in the title marks the letter that Alt reaches the group by.
    auto* group = new QGroupBox(Title);
    group->setObjectName(Name);
    group->setToolTip(Hint);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(4, 0, 4, 0);
    Row.addWidget(group);
    return *group;
}

// Adding the choice to the group's layout also makes the group its parent. Radio buttons exclude
// one another among the children of one parent, so a choice in one group leaves the other groups
// as they are.
QRadioButton* AddChoice(QGroupBox& Group, const char* Name, const QString& Caption) {
    auto* choice = new QRadioButton(Caption);
    choice->setObjectName(Name);
    Group.layout()->addWidget(choice);
    return choice;
}

}  // namespace

// Makes one button, appends it to the row and connects it to a method of the form. A null Command
// gives a button that is shown but disabled and connected to nothing. The connection has the form
// as its context, so it ends with the form, and the command runs inside RunGuarded.
QToolButton* TFrmMain::AddButton(QBoxLayout& Row, const char* Name, const QString& Caption, const QString& Hint,
                                 void (TFrmMain::*Command)()) {
    auto* button = new QToolButton;
    button->setObjectName(Name);
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the text
    if (Command != nullptr)
        connect(button, &QToolButton::clicked, this, [this, Command] { RunGuarded([&] { (this->*Command)(); }); });
    else
        button->setEnabled(false);
    Row.addWidget(button);
    return button;
}

// Builds the whole panel from top to bottom, one row after another. fKestopad1 must exist before
// this is called, as the alternate font's name is read from it. The panel gets no parent here, so
// it still has to be placed in a window.
void TFrmMain::BuildToolbar() {
    fToolbarPanel = new QWidget;
    fToolbarPanel->setObjectName("ToolbarPanel");
    auto* rows = new QVBoxLayout(fToolbarPanel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    QHBoxLayout& first = AddRow(*rows, "ToolbarRow1");
    AddButton(first, "OpenFileBtn", "Open", "Open File", &TFrmMain::OpenClick);
    fSaveBtn = AddButton(first, "SaveFileBtn", "Save", "Save File", &TFrmMain::SaveClick);
    AddButton(first, "PrintPreviewBtn", "Preview", "Print Preview", nullptr);
    AddButton(first, "PrintBtn", "Print", "Print", nullptr);
    AddButton(first, "FindBtn", "Find", "Find", &TFrmMain::FindReplaceClick);
    AddButton(first, "CutBtn", "Cut", "Cut", &TFrmMain::CutClick);
    AddButton(first, "CopyBtn", "Copy", "Copy", &TFrmMain::CopyClick);
    AddButton(first, "PasteBtn", "Paste", "Paste", &TFrmMain::PasteClick);
    fUndoBtn = AddButton(first, "UndoBtn", "Undo", "Undo", &TFrmMain::UndoClick);
    fRedoBtn = AddButton(first, "RedoBtn", "Redo", "Redo", &TFrmMain::RedoClick);
    // AddButton leaves a button with a command enabled, so these two are switched off by hand for
    // the start.
    fUndoBtn->setEnabled(false);
    fRedoBtn->setEnabled(false);
    first.addSpacing(8);
    // The three alignment buttons share one command that takes no argument. Qt changes the checked
    // states before it emits clicked, so the new choice already shows on the buttons when
    // AlignClick runs.
    fLeftBtn = Toggle(AddButton(first, "LeftAlignBtn", "Left", "Left align text", &TFrmMain::AlignClick), true);
    fCenterBtn = Toggle(AddButton(first, "CenterBtn", "Center", "Center text", &TFrmMain::AlignClick), false);
    fRightBtn = Toggle(AddButton(first, "RightAlignBtn", "Right", "Right align text", &TFrmMain::AlignClick), false);
    // A button group is exclusive by default: pressing Center releases Left, and clicking the one
    // that is down leaves it down. The group belongs to the panel but does not own the buttons.
    auto* alignment = new QButtonGroup(fToolbarPanel);
    alignment->addButton(fLeftBtn);
    alignment->addButton(fCenterBtn);
    alignment->addButton(fRightBtn);
    fWordWrapBtn = Toggle(AddButton(first, "WordWrapBtn", "Wrap", "Word wrap", &TFrmMain::WordWrapClick), true);
    fJustifyBtn = Toggle(AddButton(first, "JustifyBtn", "Justify", "Justify text", &TFrmMain::JustifyClick), true);
    first.addSpacing(8);
    fBoldBtn = Toggle(AddButton(first, "BoldBtn", "B", "Bold", &TFrmMain::BoldClick), false);
    fItalicBtn = Toggle(AddButton(first, "ItalicBtn", "I", "Italic", &TFrmMain::ItalicClick), false);
    fUnderlineBtn = Toggle(AddButton(first, "UnderlineBtn", "U", "Underline", &TFrmMain::UnderlineClick), false);
    fHighlightBtn = Toggle(AddButton(first, "HighlightBtn", "H", "Color Highlight", &TFrmMain::HighlightClick), false);
    fAltFontBtn = Toggle(AddButton(first, "AltFontBtn", "F", "Alternate Font", &TFrmMain::AltFontStyleClick), false);
    // Each caption shows its own effect. The button's font is copied, changed in one attribute and
    // set again, so that size and family stay as they were.
    QFont bold = fBoldBtn->font();
    bold.setBold(true);
    fBoldBtn->setFont(bold);
    QFont italic = fItalicBtn->font();
    italic.setItalic(true);
    fItalicBtn->setFont(italic);
    QFont underline = fUnderlineBtn->font();
    underline.setUnderline(true);
    fUnderlineBtn->setFont(underline);
    fHighlightBtn->setStyleSheet("color: red");
    QFont alternate = fAltFontBtn->font();
    // The name is read once, here; a later change of the alternate font does not reach this button
    // by itself.
    alternate.setFamily(QString::fromStdU16String(fKestopad1->AltFont().Name()));
    fAltFontBtn->setFont(alternate);
    // The caption is the pilcrow sign, built from its code point so that it does not depend on the
    // encoding of the source file.
    fNonPrintBtn = Toggle(AddButton(first, "NonPrintCharsBtn", QString(QChar(0x00B6)), "Show/hide non-printing characters",
                                    &TFrmMain::NonPrintCharsClick),
                          false);
    // The stretch takes up the spare width, which keeps the buttons packed to the left when the
    // window grows.
    first.addStretch(1);

    QHBoxLayout& second = AddRow(*rows, "ToolbarRow2");
    // Toggle only makes this button checkable; having no command, it stays disabled, as does the
    // next one.
    Toggle(AddButton(second, "CodeEditorSetupBtn", "Code editor setup",
                     "Apply fixed pitch font, non word wrap, no static formatting", nullptr),
           false);
    Toggle(AddButton(second, "TextEditorSetupBtn", "Text editor setup", "Apply proportional font, wordwrap, static formatting",
                     nullptr),
           false);
    // The caption is only the starting text. A QLabel has no clicked signal, so the command is
    // handed to the label itself.
    fLineBreakLabel = new TClickLabel("CRLF", [this] { LineBreakClick(); });
    fLineBreakLabel->setObjectName("LineBreakLabel");
    fLineBreakLabel->setToolTip("Click here to change the paragraph break in output files");
    fLineBreakLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    fLineBreakLabel->setAlignment(Qt::AlignCenter);
    // A shorter caption cannot make the label narrower than this, so the controls after it do not
    // move.
    fLineBreakLabel->setMinimumWidth(48);
    second.addWidget(fLineBreakLabel);
    fSmoothScrollBtn = Toggle(AddButton(second, "SmoothScrollBtn", "Smooth scroll", "", &TFrmMain::SmoothScrollClick), false);
    QGroupBox& pictures = AddGroup(second, "BackgroundPictureGroup", " &Background Picture ", "Change the background picture");
    fEmptyPicture = AddChoice(pictures, "EmptyPicture", "Empty");
    fVantorPicture = AddChoice(pictures, "VantorPicture", "Vantor");
    fCustomPicture = AddChoice(pictures, "CustomPicture", "Custom");
    // The first choice is set before the signals are connected, and setChecked emits no clicked in
    // any case, so BackgroundChoiceClick does not run while the panel is built. fLastPictureChoice
    // has to name the button that is checked, hence the two lines together.
    fVantorPicture->setChecked(true);
    fLastPictureChoice = fVantorPicture;
    for (QRadioButton* choice : {fEmptyPicture, fVantorPicture, fCustomPicture})
        connect(choice, &QRadioButton::clicked, this, [this] { RunGuarded([&] { BackgroundChoiceClick(); }); });
    AddButton(second, "CustomPictureBtn", "...", "Click here to load a custom background picture", &TFrmMain::CustomPictureClick);
    second.addStretch(1);

    QHBoxLayout& third = AddRow(*rows, "ToolbarRow3");
    QGroupBox& syntax = AddGroup(third, "SyntaxGroup", " &Syntax ", "Select which language highlighting to use");
    // The choices go into fSyntaxChoices in the order of this list, so index 0 is "None" and index
    // 6 is "Custom". Object names are joined from both parts: "Html" gives "SyntaxHtml".
    for (const char* language : {"None", "Delphi", "C++", "Html", "SQL", "Ini", "Custom"}) {
        QRadioButton* choice = AddChoice(syntax, (std::string("Syntax") + language).c_str(), language);
        // Compared as std::string, because comparing two char pointers would compare addresses and
        // not the text.
        choice->setChecked(language == std::string("None"));
        // Only the highlighters built so far can be chosen; "Custom" needs only the control's own lists.
        const std::vector<std::string> built = {"None", "Delphi", "Html", "Custom"};
        // With this list "C++", "SQL" and "Ini" are shown but cannot be picked.
        choice->setEnabled(std::find(built.begin(), built.end(), language) != built.end());
        connect(choice, &QRadioButton::clicked, this, [this] { SyntaxClick(); });
        fSyntaxChoices.push_back(choice);
    }
    fInternetUrls = new QCheckBox("Internet urls");
    fInternetUrls->setObjectName("InternetUrls");
    fInternetUrls->setToolTip("Click to have email and web adresses highlighted");
    fInternetUrls->setChecked(true);  // as a first start's settings have it
    // Connected after setChecked, so the first state does not call SyntaxClick while the row is
    // still unfinished. Unlike clicked on the radio buttons, toggled also fires when code changes
    // the box.
    connect(fInternetUrls, &QCheckBox::toggled, this, [this] { SyntaxClick(); });
    third.addWidget(fInternetUrls);
    fCollapseAllBtn = AddButton(third, "CollapseAllBtn", "Collapse all blocks", "Collapse all blocks", &TFrmMain::CollapseAllClick);
    fExpandAllBtn = AddButton(third, "ExpandAllBtn", "Expand all blocks", "Expand all blocks", &TFrmMain::ExpandAllClick);
    // Both start disabled, and this is done before SyntaxClick so that it has the last word on
    // them.
    fCollapseAllBtn->setEnabled(false);
    fExpandAllBtn->setEnabled(false);
    // Nothing above has emitted a signal, so the starting choice is applied by this direct call.
    // It comes after the choices, the check box and both block buttons have been made.
    SyntaxClick();
    third.addStretch(1);
}

}  // namespace kesto::app
