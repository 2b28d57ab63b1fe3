// The menu bar.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "app/FrmMain.h"
#include "platform/qt/QtErrorBoundary.h"

namespace kesto::app {

namespace {

// Returns the item it was given, so it can wrap an AddItem call and the result still goes into a
// field. setChecked emits toggled, not triggered, so setting the first mark doesn't run the item's
// command.
QAction* Checkable(QAction* Item, bool Checked) {
    Item->setCheckable(true);
    Item->setChecked(Checked);
    return Item;
}

// An item whose companion is not part of the program yet.
void AddDisabled(QMenu& Menu, const char* Name, const QString& Caption, bool Checkable = false, bool Checked = false) {
    // No command is connected here. Turning such an item into a working one takes AddItem with a
    // command, not just setEnabled(true).
    QAction* item = Menu.addAction(Caption);
    item->setObjectName(Name);
    item->setCheckable(Checkable);
    item->setChecked(Checked);
    item->setEnabled(false);
}

}  // namespace

// Command is a member function without arguments; the lambda drops the checked flag that triggered
// carries. Qt flips a checkable item's mark before it emits triggered, so a command reads the new
// state: the first click on "Gutter", checked at start, makes GutterClick see false and hide the
// gutter.
QAction* TFrmMain::AddItem(QMenu& Menu, const char* Name, const QString& Caption, void (TFrmMain::*Command)()) {
    QAction* item = Menu.addAction(Caption);
    item->setObjectName(Name);
    connect(item, &QAction::triggered, this, [this, Command] { RunGuarded([&] { (this->*Command)(); }); });
    return item;
}

// The control must exist before this runs, as the text formatting mark is read from fKestopad1.
// The bar owns the menus and each menu its items, so the item pointers kept in fields are not to
// be deleted.
void TFrmMain::BuildMenus() {
    QMenuBar& bar = *menuBar();

    QMenu& file = *bar.addMenu("&File");
    file.setObjectName("FileMenu");
    // The usual shortcuts, where the control's own keys leave them free: it keeps the style
    // keys and Ctrl+P, Ctrl+T and Ctrl+Z, and takes Ctrl+C, Ctrl+V and Ctrl+X as characters.
    AddItem(file, "New1", "&New", &TFrmMain::NewClick)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    AddItem(file, "Open1", "&Open...", &TFrmMain::OpenClick)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    AddItem(file, "Save1", "&Save", &TFrmMain::SaveClick)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(file, "SaveAs1", "Save &As...", &TFrmMain::SaveAsClick)->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    file.addSeparator();
    AddDisabled(file, "Print1", "&Print");
    AddDisabled(file, "Printpreview1", "Print preview...");
    file.addSeparator();
    AddDisabled(file, "GenerateHtml1", "Generate &Html file...");
    AddDisabled(file, "GenerateRtf1", "Generate &Rtf file...");
    file.addSeparator();
    AddDisabled(file, "DisplayIntro1", "&Display Intro on Startup", true);
    file.addSeparator();
    AddItem(file, "Exit1", "E&xit", &TFrmMain::ExitClick)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu& edit = *bar.addMenu("&Edit");
    edit.setObjectName("EditMenu");
    // aboutToShow comes before each opening, so what EditMenuShow changes is in place when the
    // menu appears.
    connect(&edit, &QMenu::aboutToShow, this, [this] { RunGuarded([&] { EditMenuShow(); }); });
    fUndoItem = AddItem(edit, "Undo1", "&Undo", &TFrmMain::UndoClick);
    fRedoItem = AddItem(edit, "Redo1", "&Redo", &TFrmMain::RedoClick);
    edit.addSeparator();
    AddItem(edit, "Cut1", "Cu&t", &TFrmMain::CutClick);
    AddItem(edit, "Copy1", "&Copy", &TFrmMain::CopyClick);
    AddItem(edit, "Paste1", "&Paste", &TFrmMain::PasteClick);
    edit.addSeparator();
    AddItem(edit, "SelectAll1", "Select &All", &TFrmMain::SelectAllClick)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    edit.addSeparator();
    // No action group ties Insert and Overwrite together, so Qt doesn't keep exactly one of them
    // marked. ShowInsertMode sets both marks from the control; the marks given here agree with the
    // "INSERT" that BuildStatusBar writes.
    fInsertItem = Checkable(AddItem(edit, "Insert1", "&Insert", &TFrmMain::InsertClick), true);
    fOverwriteItem = Checkable(AddItem(edit, "Overwrite1", "&Overwrite", &TFrmMain::OverwriteClick), false);
    edit.addSeparator();
    AddItem(edit, "FindReplace1", "&Find/Replace...", &TFrmMain::FindReplaceClick);
    // The caption is also state: FindReplaceNextClick searches when it starts with 'F' and
    // replaces otherwise. SearchDone switches it between "Find &Next" and "Replace &Next", so a
    // reworded or translated caption can change what F3 does.
    fFindNextItem = AddItem(edit, "FindReplaceNext1", "Find/Replace next", &TFrmMain::FindReplaceNextClick);
    fFindNextItem->setShortcut(Qt::Key_F3);
    // A disabled item doesn't answer its shortcut, so F3 does nothing until SearchDone enables it
    // after the first search, whether or not that found something.
    fFindNextItem->setEnabled(false);

    QMenu& setup = *bar.addMenu("Se&tup");
    setup.setObjectName("SetupMenu");
    AddItem(setup, "Font1", "&Font...", &TFrmMain::FontClick);
    AddItem(setup, "AlternateFont1", "&Alternate Font...", &TFrmMain::AltFontClick);
    setup.addSeparator();
    AddItem(setup, "BackgroundColor1", "&Background Color...", &TFrmMain::BackgroundColorClick);
    AddItem(setup, "HighlightTextColor1", "&Highlight Text Color...", &TFrmMain::HighlightTextColorClick);
    AddItem(setup, "HighlightBackgroundColor1", "Highlight Bac&kground Color...", &TFrmMain::HighlightBackgroundColorClick);
    setup.addSeparator();
    // The toolbar shows from the start, and its mark says so.
    fToolbarItem = Checkable(AddItem(setup, "Toolbar1", "Toolbar", &TFrmMain::ToolbarClick), true);
    fStatusBarItem = Checkable(AddItem(setup, "Statusbar1", "&Status bar", &TFrmMain::StatusBarClick), true);
    fGutterItem = Checkable(AddItem(setup, "Gutter1", "Gutter", &TFrmMain::GutterClick), true);
    AddItem(setup, "CaretWidth1", "Caret &Width...", &TFrmMain::CaretWidthClick);
    setup.addSeparator();
    // The mark starts from the control's own setting rather than a constant, so the two agree from
    // the outset.
    fTextFormattingItem =
        Checkable(AddItem(setup, "Textformattingedition1", "Te&xt formatting edition", &TFrmMain::TextFormattingClick),
                  fKestopad1->EnableHotKeys);
    setup.addSeparator();
    fAutoIndentItem = Checkable(AddItem(setup, "AutoIndent1", "Auto Indent", &TFrmMain::AutoIndentClick), false);
    fBackIndentItem = Checkable(AddItem(setup, "BackIndent1", "Back Indent", &TFrmMain::BackIndentClick), false);
    fSmartTabsItem = Checkable(AddItem(setup, "Smarttabs1", "Smart tabs", &TFrmMain::SmartTabsClick), false);

    QMenu& syntax = *bar.addMenu("Synta&x");
    syntax.setObjectName("SyntaxMenu");
    // These two edit the control's own lists. An accepted edit is applied at once only while
    // "Custom" is the chosen syntax; otherwise it waits until SyntaxClick turns the lists on.
    AddItem(syntax, "CustomKeywords1", "Custom &Keywords...", &TFrmMain::CustomKeywordsClick);
    AddItem(syntax, "CustomStartStopKeys1", "Custom &Start-stop keys...", &TFrmMain::CustomStartStopKeysClick);
    AddDisabled(syntax, "Customdelimiters1", "Custom delimiters...");

    QMenu& help = *bar.addMenu("&Help");
    help.setObjectName("HelpMenu");
    AddItem(help, "About1", "&About Kesto Editor...", &TFrmMain::AboutClick);
}

}  // namespace kesto::app
