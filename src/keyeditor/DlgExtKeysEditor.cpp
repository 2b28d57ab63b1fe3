// The keyword editor: its form, its items and their editing, OK and the entry functions.
#include "keyeditor/DlgExtKeysEditor.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "highlighters/ExtKeyLists.h"
#include "keyeditor/KeyEditorWidgets.h"
#include "platform/Controls.h"
#include "platform/qt/QtErrorBoundary.h"

namespace kesto {

namespace {

QString Q(const std::u16string& Text) { return QString::fromStdU16String(Text); }

// The button gets its parent when Layout is installed on a widget. Auto-default is off because a
// dialog would otherwise let whichever button has the focus take the Enter key; this way Enter
// stays with the button made the default, OK.
QPushButton* AddButton(QBoxLayout& Layout, const char* Name, const QString& Caption) {
    auto* button = new QPushButton(Caption);
    button->setObjectName(Name);
    button->setAutoDefault(false);
    Layout.addWidget(button);
    return button;
}

// Hands the widget back under its own type, so that it can be created, named and stored in one
// expression.
template <class TWidget>
TWidget* Named(TWidget* Widget, const char* Name) {
    Widget->setObjectName(Name);
    return Widget;
}

// Calls Command from a Qt signal; an error it raises goes to the program's error handler.
template <class TCommand>
auto Guard(TCommand Command) {
    // Command is copied into the closure, since the connection outlives the call that made it. The
    // closure takes no arguments and Qt drops those a signal carries, such as the checked state of
    // clicked; a slot that needs its argument has to call RunGuarded itself.
    return [Command] { RunGuarded(Command); };
}

constexpr const char* kHelpText =
    "The keys of the list are matched in the order shown: an earlier key wins where two match at the same place.\n\n"
    "Insert puts a new key before the focused one and Add one at the end. Press F2, or click a selected key, to edit "
    "it. Move up and Move down change the order.\n\n"
    "The options below apply to every selected key at once; a check box or a field shown grey differs among them, "
    "and a grey check box left as it is changes nothing.\n\n"
    "The File menu loads lists (added to the keys shown) and saves all the keys: as text, one key a line; as text "
    "with attributes, a section of an ini file; or as a binary file.";

}  // namespace

// The two constructors below delegate here and then go on in a fixed order: first the list
// pointer, as the form differs with the kind of list, then BuildForm, which makes the model and
// widgets, then InsertKeys, which needs that model.
TDlgExtKeysEditor::TDlgExtKeysEditor(bool Extended, bool Editable, TWriteFile WriteFile, QWidget* Parent)
    : QDialog(Parent), fExtended(Extended), fEditable(Editable), fWriteFile(std::move(WriteFile)) {}

TDlgExtKeysEditor::TDlgExtKeysEditor(TKeywordList& List, bool Extended, bool Editable, TWriteFile WriteFile, QWidget* Parent)
    : TDlgExtKeysEditor(Extended, Editable, std::move(WriteFile), Parent) {
    // A pointer to the caller's list is kept, so List must outlive the dialog. Editing works on
    // the rows of fModel and the records in woList; the list is written when ApplyToList is
    // called, which is why Cancel has nothing to undo.
    fKeywords = &List;
    BuildForm();
    InsertKeys(0, EditedKeysOf(List));
    UpdateOptionsDisplay();
}

// Start-stop lists have no read-only form: Editable is passed as true, so ApplyEditable disables
// nothing for them.
TDlgExtKeysEditor::TDlgExtKeysEditor(TStartStopKeyList& List, bool Extended, TWriteFile WriteFile, QWidget* Parent)
    : TDlgExtKeysEditor(Extended, true, std::move(WriteFile), Parent) {
    fStartStopKeys = &List;
    BuildForm();
    InsertKeys(0, EditedKeysOf(List));
    UpdateOptionsDisplay();
}

TDlgExtKeysEditor::~TDlgExtKeysEditor() {
    // The view goes first, while the records it reports on still stand, and without telling
    // this closing dialog of its last selection and focus changes.
    QObject::disconnect(lvKeys->selectionModel(), nullptr, this, nullptr);
    // Members such as woList are destroyed before the QWidget destructor deletes the child
    // widgets, so the view can't be left to it. A child deleted by hand leaves its parent's list
    // of children and isn't deleted twice.
    delete lvKeys;
}

// The order matters: BuildFileMenu hangs its bar on the dialog's layout, which must exist by then,
// and ApplyEditable comes last because it disables widgets that the other steps create.
void TDlgExtKeysEditor::BuildForm() {
    setObjectName("DlgExtKeysEditor");
    const QString caption = StartStop() ? "Start-Stop keys Editor" : "Keywords editor";
    setWindowTitle(fExtended ? "Extended " + caption : caption);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed border, as the form was drawn
    BuildFileMenu();
    auto* top = new QHBoxLayout;
    top->addWidget(BuildKeyPanel(), 1);
    top->addWidget(BuildButtons());
    layout->addLayout(top);
    layout->addWidget(BuildOptions());
    ApplyEditable();
}

// Builds the list in one of two shapes. Start-stop keys use a tree view with three columns (0
// empty, 1 start, 2 stop) and are edited through prompts; keywords use a list view with one column
// and are edited in place. KeyText, StopText and their setters count on these column numbers.
QWidget* TDlgExtKeysEditor::BuildKeyPanel() {
    gbTitle = Named(new QGroupBox(StartStop() ? "" : "Keywords"), "gbTitle");
    fModel = new QStandardItemModel(this);
    if (StartStop()) {
        auto* view = new TKeysView<QTreeView>;
        fModel->setHorizontalHeaderLabels({"", "Start", "Stop"});
        view->setModel(fModel);
        view->setRootIsDecorated(false);
        view->setItemsExpandable(false);
        view->setUniformRowHeights(true);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Widths can be set only now: the header has no columns until the labelled model has been
        // given to the view.
        view->setColumnWidth(0, 5);
        view->setColumnWidth(1, 150);
        view->setColumnWidth(2, 150);
        view->OnPrompt = [this](int Row) { RunGuarded([&] { PromptKeys(Row); }); };
        view->OnFocusChange = [this] { UpdateHint(); };
        lvKeys = view;
    } else {
        auto* view = new TKeysView<QListView>;
        view->setModel(fModel);
        // Keys run down the first column and go on at the top of the next, and Adjust lays them
        // out again when the view changes size, so reading order stays the order in which keys are
        // matched.
        view->setFlow(QListView::TopToBottom);
        view->setWrapping(true);
        view->setResizeMode(QListView::Adjust);
        view->setSpacing(1);
        // A view doesn't own its delegate; making the view the parent is what gets the delegate
        // deleted.
        auto* delegate = new TCaptionDelegate(view);
        delegate->OnEdited = [this](int Row, const QString& Caption) { CaptionEdited(Row, Caption); };
        view->setItemDelegate(delegate);
        view->OnFocusChange = [this] { UpdateHint(); };
        lvKeys = view;
    }
    lvKeys->setObjectName("lvKeys");
    lvKeys->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvKeys->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    lvKeys->setMinimumSize(330, 180);
    // setModel gives the view its selection model, so the signals can be connected only after
    // either branch above. A later setModel would bring a new selection model without these
    // connections.
    QItemSelectionModel* selection = lvKeys->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] { UpdateOptionsDisplay(); });
    // The focused key can change while the selection stays as it was, for instance with Ctrl and
    // an arrow key, so both signals are needed.
    connect(selection, &QItemSelectionModel::currentChanged, this, [this] { UpdateOptionsDisplay(); });

    lblSelCount = Named(new QLabel, "lblSelCount");
    LblHint = Named(new QLabel("Click on a selected item to edit it, or press F2 to edit the focused one"), "LblHint");
    LblHint->setWordWrap(true);
    auto* layout = new QVBoxLayout(gbTitle);
    layout->addWidget(lvKeys, 1);
    layout->addWidget(lblSelCount);
    layout->addWidget(LblHint);
    return gbTitle;
}

QWidget* TDlgExtKeysEditor::BuildButtons() {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    OKBtn = AddButton(*layout, "OKBtn", "OK");
    OKBtn->setDefault(true);
    CancelBtn = AddButton(*layout, "CancelBtn", "Cancel");
    btnHelp = AddButton(*layout, "btnHelp", "&Help");
    layout->addSpacing(12);
    btnInsert = AddButton(*layout, "btnInsert", "Insert");
    btnAdd = AddButton(*layout, "btnAdd", "Add");
    BtnDelete = AddButton(*layout, "BtnDelete", "Delete");
    layout->addSpacing(12);
    btnMoveUp = AddButton(*layout, "btnMoveUp", "Move up");
    btnMoveDown = AddButton(*layout, "btnMoveDown", "Move down");
    layout->addStretch(1);

    connect(OKBtn, &QPushButton::clicked, this, Guard([this] { OkClick(); }));
    // Cancel runs none of this dialog's own code, so it goes straight to reject without a guard.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, Guard([this] { HelpClick(); }));
    connect(btnInsert, &QPushButton::clicked, this, Guard([this] { InsertClick(); }));
    connect(btnAdd, &QPushButton::clicked, this, Guard([this] { AddClick(); }));
    connect(BtnDelete, &QPushButton::clicked, this, Guard([this] { DeleteClick(); }));
    connect(btnMoveUp, &QPushButton::clicked, this, Guard([this] { MoveClick(-1); }));
    connect(btnMoveDown, &QPushButton::clicked, this, Guard([this] { MoveClick(1); }));
    return panel;
}

// Builds the controls for the attributes of the selected keys. Controls that don't suit the list
// are still created and then hidden, so the member pointers and the entries of fBitBoxes exist for
// both kinds of list.
QGroupBox* TDlgExtKeysEditor::BuildOptions() {
    gbOptions = Named(new QGroupBox(StartStop() ? "Options for selected start-stop keys" : "Options for selected keywords"),
                      "gbOptions");
    auto* layout = new QVBoxLayout(gbOptions);

    const auto box = [](const char* Name, const QString& Caption) { return Named(new TGreyCheckBox(Caption), Name); };
    ChkBMatchCase = box("ChkBMatchCase", " &Match case");
    ChkBWholeWords = box("ChkBWholeWords", " &Whole words only");
    ChkBCrossPar = box("ChkBCrossPar", "&Cross paragraphs");
    // Each entry ties a box to a field and a bit number in it. The click handlers connected at the
    // end identify a box by its index here: 0 and 1 are these two, 2 to 7 the styles, 8 cross
    // paragraphs, 9 collapsible and 10 end at delimiter.
    fBitBoxes = {{ChkBMatchCase, TField::Options, 0, false, true}, {ChkBWholeWords, TField::Options, 1, false, true}};
    auto* checks = new QGridLayout;
    checks->addWidget(ChkBMatchCase, 0, 0);
    checks->addWidget(ChkBWholeWords, 0, 1);
    checks->addWidget(ChkBCrossPar, 0, 2);
    const char* styles[][2] = {{"ChkBBold", " &Bold"},           {"ChkBItalic", " &Italic"},       {"ChkBUnderline", " &Underline"},
                               {"ChkBStrikeOut", " &Strike out"}, {"ChkBHighlight", " &Highlight"}, {"ChkBAltFont", " &Alternate font"}};
    for (int bit = 0; bit < 6; ++bit) {
        TGreyCheckBox* style = box(styles[bit][0], styles[bit][1]);
        fBitBoxes.push_back({style, TField::Style, bit, false, true});
        // Three styles to a row, below the row of options: bit 4, Highlight, goes to row 1 + 4 / 3
        // = 2 and column 4 % 3 = 1.
        checks->addWidget(style, 1 + bit / 3, bit % 3);
    }
    fBitBoxes.push_back({ChkBCrossPar, TField::SectionOptions, 0, true, true});
    ChkBCrossPar->setVisible(StartStop());
    layout->addLayout(checks);

    auto* colours = new QHBoxLayout;
    // Makes one colour's group of button, swatch and Clear button. The button is returned, the
    // other two are stored through the reference parameters, so one call sets three members.
    const auto colour = [&](const char* Name, const QString& Caption, const char* SwatchName, const char* ClearName,
                            TColorSwatch*& Swatch, QPushButton*& Clear) {
        QPushButton* button = AddButton(*colours, Name, Caption);
        Swatch = Named(new TColorSwatch, SwatchName);
        colours->addWidget(Swatch);
        Clear = AddButton(*colours, ClearName, "Clear");
        colours->addSpacing(12);
        return button;
    };
    BtnForegnd = colour("BtnForegnd", "For&eground...", "ShpForegnd", "btnClearForeground", ShpForegnd, btnClearForeground);
    BtnBackgnd = colour("BtnBackgnd", "Back&ground...", "ShpBackgnd", "btnClearBackground", ShpBackgnd, btnClearBackground);
    colours->addStretch(1);
    layout->addLayout(colours);

    auto* numbers = new QHBoxLayout;
    EdContext = Named(new QLineEdit, "EdContext");
    auto* contextLabel = new QLabel("Context &number");
    contextLabel->setBuddy(EdContext);
    cbCursors = Named(new QComboBox, "cbCursors");
    // The cursor's number is kept as the item's data, because the position in the box need not
    // equal it.
    for (const TCursorName& cursor : kCursorNames) cbCursors->addItem(cursor.Name, cursor.Number);
    LblMouse = Named(new QLabel("Mouse &pointer"), "LblMouse");
    LblMouse->setBuddy(cbCursors);
    numbers->addWidget(contextLabel);
    numbers->addWidget(EdContext);
    numbers->addSpacing(12);
    numbers->addWidget(LblMouse);
    numbers->addWidget(cbCursors);
    numbers->addStretch(1);
    layout->addLayout(numbers);

    panExtended = Named(new QWidget, "panExtended");
    auto* extended = new QHBoxLayout(panExtended);
    extended->setContentsMargins(0, 0, 0, 0);
    auto* left = new QGridLayout;
    EdScope = Named(new QLineEdit, "EdScope");
    EdPriority = Named(new QLineEdit, "EdPriority");
    auto* scopeLabel = new QLabel("S&cope ");
    scopeLabel->setBuddy(EdScope);
    auto* priorityLabel = new QLabel("Priority &level");
    priorityLabel->setBuddy(EdPriority);
    left->addWidget(scopeLabel, 0, 0);
    left->addWidget(EdScope, 0, 1);
    left->addWidget(priorityLabel, 1, 0);
    left->addWidget(EdPriority, 1, 1);
    cbCollapsible = box("cbCollapsible", "Collapsible");
    cbEndAtDel = box("cbEndAtDel", "End at delimiter");
    fBitBoxes.push_back({cbCollapsible, TField::SectionOptions, 2, false, false});
    fBitBoxes.push_back({cbEndAtDel, TField::SectionOptions, 1, false, false});
    for (TGreyCheckBox* section : {cbCollapsible, cbEndAtDel}) section->setVisible(StartStop());
    left->addWidget(cbCollapsible, 2, 0, 1, 2);
    left->addWidget(cbEndAtDel, 3, 0, 1, 2);
    left->setRowStretch(4, 1);
    extended->addLayout(left);
    rgPosInfo = Named(new QGroupBox(" Positional dependency "), "rgPosInfo");
    auto* positions = new QVBoxLayout(rgPosInfo);
    // The position of a caption is the number given to PositionClick and also the index of its
    // button in fPositions, so a caption added or moved here changes what the numbers mean.
    // Sharing rgPosInfo as parent is what makes the buttons exclude each other.
    int choice = 0;
    for (const char* caption : {"None", "First word of paragraph", "First non blank item", "Start of paragraph"}) {
        auto* position = Named(new QRadioButton(caption), (std::string("rbPosInfo") + std::to_string(choice)).c_str());
        positions->addWidget(position);
        connect(position, &QRadioButton::clicked, this, Guard([this, choice] { PositionClick(choice); }));
        fPositions.push_back(position);
        ++choice;
    }
    extended->addWidget(rgPosInfo);
    panExtended->setVisible(fExtended);
    layout->addWidget(panExtended);

    // Connected once fBitBoxes is complete, since the closures keep an index into it. The signal
    // is clicked, which setting a box from code doesn't emit, so showing other keys' attributes
    // isn't taken for an edit by the user.
    for (std::size_t i = 0; i < fBitBoxes.size(); ++i)
        connect(fBitBoxes[i].Box, &QCheckBox::clicked, this, Guard([this, i] { BitBoxClick(i); }));
    // Like clicked above, activated comes from the user's choice and not from setting the index in
    // code. Guard doesn't fit here, as the chosen index has to be passed on.
    connect(cbCursors, &QComboBox::activated, this, [this](int Index) { RunGuarded([&] { CursorChosen(Index); }); });
    connect(BtnForegnd, &QPushButton::clicked, this, Guard([this] { ColorClick(true); }));
    connect(BtnBackgnd, &QPushButton::clicked, this, Guard([this] { ColorClick(false); }));
    connect(btnClearForeground, &QPushButton::clicked, this, Guard([this] { ClearColorClick(true); }));
    connect(btnClearBackground, &QPushButton::clicked, this, Guard([this] { ClearColorClick(false); }));
    for (QLineEdit* edit : {EdContext, EdScope, EdPriority}) {
        // editingFinished comes on Enter and when the field loses the focus, so a number is taken
        // over without a button of its own. The closure copies the pointer edit, because the loop
        // variable is gone by the time it runs.
        connect(edit, &QLineEdit::editingFinished, this, Guard([this, edit] { CommitNumber(*edit); }));
        edit->installEventFilter(this);
    }
    return gbOptions;
}

// Runs a File menu command and shows its error in a message box over this dialog, unlike Guard,
// which passes errors to the program's handler. Exceptions not derived from std::exception go
// through.
template <class TAction>
void TDlgExtKeysEditor::Guarded(TAction&& Action) {
    try {
        Action();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

void TDlgExtKeysEditor::BuildFileMenu() {
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    fFileMenu = bar->addMenu("&File");
    fFileMenu->setObjectName("FileMenu");
    // Commands are given as member function pointers and called through Guarded. The pointer is
    // captured by value, as this helper's parameters end with the call while the connection stays.
    const auto item = [&](const char* Name, const QString& Caption, void (TDlgExtKeysEditor::*Command)()) {
        QAction* action = fFileMenu->addAction(Caption);
        action->setObjectName(Name);
        connect(action, &QAction::triggered, this, [this, Command] { Guarded([&] { (this->*Command)(); }); });
        return action;
    };
    fLoadItems = {item("LoadText", "&Load list (text)...", &TDlgExtKeysEditor::LoadTextList),
                  item("LoadIni", "Load list and attributes (text)...", &TDlgExtKeysEditor::LoadTextWithAttributes),
                  item("LoadBinary", "Load list and attributes (binary)...", &TDlgExtKeysEditor::LoadBinary)};
    fFileMenu->addSeparator();
    item("SaveText", "Save list (text)...", &TDlgExtKeysEditor::SaveTextList);
    item("SaveIni", "Save list and attributes (text)...", &TDlgExtKeysEditor::SaveTextWithAttributes);
    item("SaveBinary", "Save list and attributes (binary)...", &TDlgExtKeysEditor::SaveBinary);
    // A plain start-stop list has no files of its own; a list that may not be edited cannot be loaded.
    bar->setVisible(!StartStop() || fExtended);
    for (QAction* load : fLoadItems) load->setVisible(fEditable);
}

// For a keyword list whose keys are fixed. Text, matching options, context, scope, priority and
// position are locked; the move buttons, styles, colours and mouse pointer are left alone here, so
// order and looks can still be changed.
void TDlgExtKeysEditor::ApplyEditable() {
    if (fEditable) return;
    for (QWidget* w : std::initializer_list<QWidget*>{btnInsert, btnAdd, BtnDelete, ChkBMatchCase, ChkBWholeWords, EdContext,
                                                      EdScope, EdPriority, rgPosInfo})
        w->setEnabled(false);
    lvKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The items

int TDlgExtKeysEditor::Count() const { return fModel->rowCount(); }

// Row must exist: item() answers null outside the model, and the result is used unchecked. The
// same holds for the three functions that follow.
QString TDlgExtKeysEditor::KeyText(int Row) const { return fModel->item(Row, StartStop() ? 1 : 0)->text(); }

// Empty for keywords, so Keys and SwapItems can call it for either kind of list.
QString TDlgExtKeysEditor::StopText(int Row) const { return StartStop() ? fModel->item(Row, 2)->text() : QString(); }

void TDlgExtKeysEditor::SetKeyText(int Row, const QString& Text) { fModel->item(Row, StartStop() ? 1 : 0)->setText(Text); }

// For start-stop lists only: a keyword model has no column 2.
void TDlgExtKeysEditor::SetStopText(int Row, const QString& Text) { fModel->item(Row, 2)->setText(Text); }

// Joins each row's texts with the record of the same index in woList. Rows that have no text yet
// are included.
TEditedKeys TDlgExtKeysEditor::Keys() const {
    TEditedKeys keys;
    for (int row = 0; row < Count(); ++row)
        keys.push_back({KeyText(row).toStdU16String(), StopText(row).toStdU16String(), woList[static_cast<std::size_t>(row)]});
    return keys;
}

// Puts Keys before Row, or at the end when Row is Count(). Row n of the model belongs to
// woList[n], and this pairing is off while rows go in one by one; fChangingItems is set for that
// time and restored on leaving, even by an exception.
void TDlgExtKeysEditor::InsertKeys(int Row, const TEditedKeys& Keys) {
    const QScopedValueRollback<bool> changing(fChangingItems, true);
    std::vector<TKeyWorkRecord> records;
    for (const TEditedKey& key : Keys) records.push_back(key.Record);
    // Records go in before the rows, and RemoveRows takes them out after the rows, so woList is
    // never shorter than the model and a handler run in between finds a record for any row.
    woList.insert(woList.begin() + Row, records.begin(), records.end());
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        QList<QStandardItem*> items;
        if (StartStop()) items = {new QStandardItem, new QStandardItem(Q(Keys[i].Key)), new QStandardItem(Q(Keys[i].Stop))};
        else items = {new QStandardItem(Q(Keys[i].Key))};
        // The model takes over the items. Counting up from Row keeps their order: three keys put
        // in at row 2 become rows 2, 3 and 4.
        fModel->insertRow(Row + static_cast<int>(i), items);
    }
}

void TDlgExtKeysEditor::RemoveRows(int Row, int Rows) {
    const QScopedValueRollback<bool> changing(fChangingItems, true);
    fModel->removeRows(Row, Rows);
    woList.erase(woList.begin() + Row, woList.begin() + Row + Rows);
}

// Exchanges the texts and records of two rows while the items stay where they are. The selection
// therefore doesn't follow the key; MoveClick selects the new row itself.
void TDlgExtKeysEditor::SwapItems(int A, int B) {
    const QScopedValueRollback<bool> changing(fChangingItems, true);
    const QString key = KeyText(A), stop = StopText(A);
    SetKeyText(A, KeyText(B));
    SetKeyText(B, key);
    if (StartStop()) {
        SetStopText(A, StopText(B));
        SetStopText(B, stop);
    }
    std::swap(woList[static_cast<std::size_t>(A)], woList[static_cast<std::size_t>(B)]);
}

// Rows in ascending order. The selection model lists them in no promised order, and DeleteClick
// finds its runs of neighbours by comparing adjacent entries.
std::vector<int> TDlgExtKeysEditor::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : lvKeys->selectionModel()->selectedRows(0)) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Makes Row the focused key as well as the only selected one. The Rows flag selects all its
// columns, without which selectedRows wouldn't report it in the three-column view.
void TDlgExtKeysEditor::SelectOnly(int Row) {
    lvKeys->selectionModel()->setCurrentIndex(fModel->index(Row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Item editing

void TDlgExtKeysEditor::InsertClick() {
    // With no focused key, as in an empty list, the new one goes to the top.
    const QModelIndex current = lvKeys->currentIndex();
    NewItemAt(current.isValid() ? current.row() : 0);
}

void TDlgExtKeysEditor::AddClick() { NewItemAt(Count()); }

// Adds a blank key at Row and lets the user name it at once. fModified isn't set here but by the
// edit that gives the key a text, so a blank row left behind doesn't by itself cause the list to
// be rewritten.
void TDlgExtKeysEditor::NewItemAt(int Row) {
    if (Count() >= kMaxKeyCount) {
        QMessageBox::critical(this, windowTitle(), "Too many keys");
        return;
    }
    // A new key changes nothing until it is named: unnamed keys never reach the list.
    InsertKeys(Row, {TEditedKey{}});
    SelectOnly(Row);
    if (StartStop()) PromptKeys(Row);
    // The focus goes to the list before the in-place editor opens, so that the editor, opened
    // last, keeps it. Start-stop keys have had their prompts by now.
    lvKeys->setFocus();
    if (!StartStop()) lvKeys->edit(fModel->index(Row, 0));
    UpdateOptionsDisplay();
}

void TDlgExtKeysEditor::DeleteClick() {
    const std::vector<int> rows = SelectedRows();
    // The focused key isn't deleted unless it is selected too.
    if (rows.empty()) return;
    // Runs of neighbours go at once, from the last, so that a large selection goes quickly.
    for (std::size_t end = rows.size(); end > 0;) {
        // Going backwards also keeps the remaining row numbers valid. With rows 1, 2, 3 and 7
        // selected, the first pass removes one row at 7 and the second three rows from 1.
        std::size_t begin = end - 1;
        while (begin > 0 && rows[begin - 1] == rows[begin] - 1) --begin;
        RemoveRows(rows[begin], static_cast<int>(end - begin));
        end = begin;
    }
    fModified = true;
    UpdateOptionsDisplay();
}

void TDlgExtKeysEditor::MoveClick(int Step) {
    const QModelIndex current = lvKeys->currentIndex();
    const std::vector<int> selected = SelectedRows();
    // Moves a single key, even when several are selected: the focused one, or the first selected
    // when none has the focus.
    const int row = current.isValid() ? current.row() : selected.empty() ? -1 : selected.front();
    const int to = row + Step;
    // Row is tested on its own because without a key it is -1, and a step of 1 would then give a
    // target of 0, which looks valid. At either end of the list the key stays put.
    if (row < 0 || to < 0 || to >= Count()) return;
    SwapItems(row, to);
    SelectOnly(to);
    fModified = true;
    UpdateOptionsDisplay();
}

void TDlgExtKeysEditor::CaptionEdited(int Row, const QString& Caption) {
    // An editor closed with the text unchanged must not count as a modification, or OK would
    // rewrite the list for nothing.
    if (Caption == KeyText(Row)) return;
    SetKeyText(Row, Caption);
    fModified = true;
}

// Asks for the start key and then the stop key. The answers are independent: cancelling the first
// question still brings the second, and a start key already accepted stays when the second is
// cancelled.
void TDlgExtKeysEditor::PromptKeys(int Row) {
    if (const auto start = AskKey("Enter the new start key", KeyText(Row)); start && *start != KeyText(Row)) {
        SetKeyText(Row, *start);
        fModified = true;
    }
    if (const auto stop = AskKey("Enter the new stop key", StopText(Row)); stop && *stop != StopText(Row)) {
        SetStopText(Row, *stop);
        fModified = true;
    }
}

// No value means the user cancelled, which differs from an accepted empty text: that one clears
// the key.
std::optional<QString> TDlgExtKeysEditor::AskKey(const QString& Prompt, const QString& Value) {
    QInputDialog ask(this);
    ask.setWindowTitle("Start-Stop key Editor");
    ask.setLabelText(Prompt);
    ask.setTextValue(Value);
    // QInputDialog has no length limit of its own to set, so the limit is put on the field inside
    // it.
    if (auto* edit = ask.findChild<QLineEdit*>()) edit->setMaxLength(kMaxKeyLength);
    if (ask.exec() != QDialog::Accepted) return std::nullopt;
    return ask.textValue();
}

void TDlgExtKeysEditor::OkClick() {
    // The numbers are committed first, and the dialog stays open when that fails. The list itself
    // isn't written here but by the entry functions, once exec has returned.
    if (CommitNumbers()) accept();
}

void TDlgExtKeysEditor::HelpClick() { QMessageBox::information(this, "Keywords editor", kHelpText); }

// Answers whether the list was rewritten. Without a modification it isn't touched; otherwise it is
// filled from all the rows, not just the changed ones.
bool TDlgExtKeysEditor::ApplyToList() {
    if (!fModified) return false;
    if (StartStop())
        FillKeyList(*fStartStopKeys, Keys());
    else
        FillKeyList(*fKeywords, Keys());
    return true;
}

// An empty list of the same kind as the one edited, extended or plain. The cast gives null for a
// null fKeywords as well, which leads to the plain kind.
std::unique_ptr<TKeywordList> TDlgExtKeysEditor::NewKeywordList() const {
    if (dynamic_cast<const TExtKeywordList*>(fKeywords) != nullptr) return std::make_unique<TExtKeywordList>();
    return std::make_unique<TKeywordList>();
}

std::unique_ptr<TStartStopKeyList> TDlgExtKeysEditor::NewStartStopList() const {
    if (dynamic_cast<const TExtStartStopList*>(fStartStopKeys) != nullptr) return std::make_unique<TExtStartStopList>();
    return std::make_unique<TStartStopKeyList>();
}

// The entry functions

bool EditKeywordList(TKeywordList& List, bool Extended, bool Editable, const TWriteFile& WriteFile, QWidget* Parent) {
    TDlgExtKeysEditor dialog(List, Extended, Editable, WriteFile, Parent);
    // The order of the operands matters: after Cancel, ApplyToList isn't called and the list stays
    // as it was. True thus means both accepted and changed, so a caller can skip its own update on
    // false.
    return dialog.exec() == QDialog::Accepted && dialog.ApplyToList();
}

bool EditStartStopList(TStartStopKeyList& List, bool Extended, const TWriteFile& WriteFile, QWidget* Parent) {
    TDlgExtKeysEditor dialog(List, Extended, WriteFile, Parent);
    return dialog.exec() == QDialog::Accepted && dialog.ApplyToList();
}

}  // namespace kesto
