// The keyword editor on Qt's offscreen platform, driven as a user drives it: clicks and keys
// on its list and buttons, its option panel on mixed selections, its prompts, colour and file
// dialogs answered in turn, and OK and Cancel through the entry functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "formatting/KeyListFiles.h"
#include "highlighters/ExtKeyLists.h"
#include "keyeditor/DlgExtKeysEditor.h"
#include "keyeditor/KeyEditorWidgets.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtGraphics.h"
#include "support/DialogScript.h"
#include "support/KeyEditorSteps.h"
#include "support/TempFolder.h"

namespace kesto {
namespace {

using test::AddKey;
using test::ChooseFile;
using test::OpenEditor;
using test::Press;
using test::TDialogScript;

// Writes files plainly: the program gives the dialog its replacing file instead.
void WriteFile(const std::string& FileName, std::span<const std::uint8_t> Bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read as soon as the function returns.
    std::ofstream(FileName, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// A list's every field, as its binary file holds them.
std::string Bytes(const TKeywordList& List) {
    const TFileBytes bytes = BinaryKeyListBytes(List);
    return {bytes.begin(), bytes.end()};
}

// The prompts for a start-stop key's keys.
TDialogScript::TAnswer Answer(const QString& Text, const QString& Prompt) {
    // The texts are captured by value because the answer runs later, when the script meets the
    // prompt. The title is checked first, then the shared helper takes the prompt's wording and
    // enters the text.
    return [Text, Prompt](QWidget& Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), "Start-Stop key Editor");
        test::EnterText(Text, Prompt)(Dialog);
    };
}

TDialogScript::TAnswer ChooseColor(QColor Color) {
    return [Color](QWidget& Dialog) {
        auto* colours = qobject_cast<QColorDialog*>(&Dialog);
        // Should another kind of dialog turn up, the cast gives null and the answer returns here
        // without touching it. The colour is set before the dialog is accepted, since accepting
        // reports the current one.
        ASSERT_NE(colours, nullptr) << "the colour dialog";
        colours->setCurrentColor(Color);
        colours->accept();
    };
}

class KeysEditor : public testing::Test {
protected:
    void SetUp() override { fPrevious = SetGraphicsBackend(&fBackend); }
    // The dialog is destroyed before the previous backend comes back, while the one it was shown
    // with is still installed. Leaving it to the destructor would be too late: fBackend is
    // declared after fDialog and so is destroyed before it.
    void TearDown() override {
        fDialog.reset();
        SetGraphicsBackend(fPrevious);
    }

    // The dialog on a list, shown and active as the entry functions show it.
    TDlgExtKeysEditor& Show(std::unique_ptr<TDlgExtKeysEditor> Dialog) {
        // Assigning the new dialog destroys the one shown before, so a test can call Open
        // repeatedly and has one dialog at a time.
        fDialog = std::move(Dialog);
        fDialog->show();
        fDialog->activateWindow();
        // Key presses and focus changes reach the widgets reliably only in an active window, so
        // nothing is sent before this wait is over.
        EXPECT_TRUE(QTest::qWaitForWindowActive(fDialog.get()));
        return *fDialog;
    }
    TDlgExtKeysEditor& Open(TKeywordList& List, bool Extended = false, bool Editable = true) {
        return Show(std::make_unique<TDlgExtKeysEditor>(List, Extended, Editable, WriteFile));
    }
    TDlgExtKeysEditor& Open(TStartStopKeyList& List, bool Extended = false) {
        return Show(std::make_unique<TDlgExtKeysEditor>(List, Extended, WriteFile));
    }

    // Widgets are found by their class and their Qt object name together. The names used in the
    // tests are therefore part of what the dialog must keep: renaming a widget there, or changing
    // its class to an unrelated one, breaks the tests that look for it.
    template <class TWidget = QWidget>
    TWidget& Find(const char* Name) {
        auto* widget = fDialog->findChild<TWidget*>(Name);
        EXPECT_NE(widget, nullptr) << Name;
        return *widget;
    }
    QAbstractItemView& View() { return Find<QAbstractItemView>("lvKeys"); }
    void Click(const char* Name) { QTest::mouseClick(&Find<QAbstractButton>(Name), Qt::LeftButton); }
    // A check box is clicked on its box, which a stretched box's middle may miss.
    void ClickBox(const char* Name) {
        auto& box = Find<QCheckBox>(Name);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
    }
    void ClickItem(int Row, Qt::KeyboardModifiers Modifiers = {}) {
        // A model with several columns is clicked in its second one, a model with a single column
        // in that one. The rectangle is in the viewport's coordinates, which is why the click goes
        // to the viewport and not to the view itself.
        const int column = View().model()->columnCount() > 1 ? 1 : 0;
        QTest::mouseClick(View().viewport(), Qt::LeftButton, Modifiers, View().visualRect(View().model()->index(Row, column)).center());
        // The next click must not make a double click with this one.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    // The action is triggered directly, without opening its menu, so a test that uses it says
    // nothing about whether the item can be seen.
    void Trigger(const char* Name) { Find<QAction>(Name).trigger(); }
    QLineEdit* Editor() { return OpenEditor(*fDialog); }
    // The offscreen platform does not give a window back its activation when a message box
    // over it closes, as a desktop does.
    void Reactivate() {
        fDialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(fDialog.get()));
    }
    void TypeInPlace(const QString& Text) {
        // The editor can open with a delay, for instance after a click on a selected key, so both
        // its opening and its closing are waited for. A failed assertion leaves this helper but
        // not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() != nullptr; })) << "no editor opened";
        QLineEdit* editor = Editor();
        editor->selectAll();
        QTest::keyClicks(editor, Text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Editor() == nullptr; })) << "the editor stayed";
        // A click at once on the key just edited would count as the one that closed the editor.
        QTest::qWait(20);
    }
    std::vector<std::u16string> Texts() {
        // Reads the keys the dialog is working on. The list it was opened with is a separate
        // matter and is changed when the dialog is applied.
        std::vector<std::u16string> texts;
        for (const TEditedKey& key : fDialog->Keys()) texts.push_back(key.Key);
        return texts;
    }
    std::vector<std::int32_t> Contexts() {
        std::vector<std::int32_t> contexts;
        for (const TEditedKey& key : fDialog->Keys()) contexts.push_back(key.Record.Attributes.ContextNumber);
        return contexts;
    }

    std::unique_ptr<TDlgExtKeysEditor> fDialog;

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

// Keywords whose context numbers tell them apart, so that a record is seen to travel with its key.
void Sample(TKeywordList& List, std::initializer_list<const char16_t*> Words) {
    // The numbers start at 10, well away from the context 1 that a newly added key gets. A 10 or
    // 11 in the results therefore marks an original key, wherever it has moved to and whatever its
    // text has become.
    std::int32_t context = 10;
    for (const char16_t* word : Words) List.AddKeyWord(word, {woWholeWordsOnly}, 1, context++, 0, clNone, clNone);
}

TEST_F(KeysEditor, KeysAreAddedInsertedEditedDeletedAndMovedWithTheirRecords) {
    TKeywordList list;
    Sample(list, {u"begin", u"end"});
    Open(list);
    EXPECT_EQ(Find<QLabel>("lblSelCount").text(), "0 of 2 selected");
    EXPECT_FALSE(Find<QGroupBox>("gbOptions").isEnabled());

    Click("btnAdd");  // a new key at the end, its caption edited at once
    TypeInPlace("while");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"begin", u"end", u"while"}));
    EXPECT_EQ(Contexts(), (std::vector<std::int32_t>{10, 11, 1})) << "a new key's record";
    EXPECT_TRUE(fDialog->Modified());

    ClickItem(1);
    EXPECT_EQ(Find<QLabel>("lblSelCount").text(), "1 of 3 selected");
    EXPECT_TRUE(Find<QLabel>("LblHint").isVisible());
    Click("btnInsert");  // before the focused key
    TypeInPlace("if");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"begin", u"if", u"end", u"while"}));

    // Row 2 is "end", pushed down by the insertion. It is renamed twice below and must keep its
    // context 11, because editing a caption replaces the text and leaves the record alone.
    ClickItem(2);
    QTest::keyClick(&View(), Qt::Key_F2);  // F2 edits the focused key
    TypeInPlace("END");
    ClickItem(2);  // a click on the selected key edits it too, once no double click can follow
    TypeInPlace("finish");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"begin", u"if", u"finish", u"while"}));
    EXPECT_EQ(Contexts(), (std::vector<std::int32_t>{10, 1, 11, 1}));

    // The two selected keys are not neighbours: rows 0 and 3 go in one step, and the rows between
    // them stay in order. Nothing is selected afterwards, so the delete button is disabled again.
    ClickItem(0);
    ClickItem(3, Qt::ControlModifier);
    EXPECT_EQ(Find<QLabel>("lblSelCount").text(), "2 of 4 selected");
    Click("BtnDelete");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"if", u"finish"}));
    EXPECT_FALSE(Find<QPushButton>("BtnDelete").isEnabled());

    ClickItem(1);
    Click("btnMoveUp");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"finish", u"if"}));
    EXPECT_EQ(Contexts(), (std::vector<std::int32_t>{11, 1}));
    EXPECT_EQ(Find<QLabel>("lblSelCount").text(), "1 of 2 selected") << "only the moved key stays selected";
    // "finish" is in row 0 by now, so this press must change neither the order nor the selection.
    // The next one then moves it to row 1, and the focus has to go with it.
    Click("btnMoveUp");  // already first: nothing moves
    Click("btnMoveDown");
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"if", u"finish"}));
    EXPECT_EQ(View().currentIndex().row(), 1);
}

// The keys a user added and left unnamed never reach the list; OK without a change leaves it alone.
TEST_F(KeysEditor, OkAddsNoEmptyKeywordAndCancelLeavesTheListByteForByte) {
    TKeywordList list;
    Sample(list, {u"begin", u"end"});
    const std::string before = Bytes(list);
    // Builds the answer to the editor itself: it runs the steps on the open dialog and then
    // presses the button that closes it. The entry function does not return until the dialog is
    // closed, so the script has to exist before that function is called. Casting to a reference
    // throws if some other dialog has opened.
    const auto drive = [&](std::function<void(TDlgExtKeysEditor&)> Steps, const char* Button) {
        return [Steps, Button](QWidget& Dialog) {
            auto& dialog = dynamic_cast<TDlgExtKeysEditor&>(Dialog);
            Steps(dialog);
            QTest::mouseClick(dialog.findChild<QPushButton*>(Button), Qt::LeftButton);
        };
    };
    {
        // The key is added and its caption left with Escape, so it stays unnamed. Such a key does
        // not count as a change: the entry function returns false although a row was added.
        TDialogScript script({drive([](TDlgExtKeysEditor& Dialog) { AddKey(Dialog, "", Qt::Key_Escape); }, "OKBtn")});
        EXPECT_FALSE(EditKeywordList(list, false, true, WriteFile)) << "nothing was changed";
    }
    EXPECT_EQ(Bytes(list), before);
    {
        TDialogScript script({drive(
            [](TDlgExtKeysEditor& Dialog) {
                AddKey(Dialog, "", Qt::Key_Escape);
                AddKey(Dialog, "while", Qt::Key_Return);
                // The key just added is still the selected one, so this removes it. Cancel thus
                // comes after an addition and a deletion, and the list's bytes must be the same as
                // before both.
                QTest::mouseClick(Dialog.findChild<QPushButton*>("BtnDelete"), Qt::LeftButton);  // "while" again
            },
            "CancelBtn")});
        EXPECT_FALSE(EditKeywordList(list, false, true, WriteFile));
    }
    EXPECT_EQ(Bytes(list), before) << "Cancel after changes";
    {
        TDialogScript script({drive(
            [](TDlgExtKeysEditor& Dialog) {
                AddKey(Dialog, "", Qt::Key_Escape);
                AddKey(Dialog, "while", Qt::Key_Return);
            },
            "OKBtn")});
        EXPECT_TRUE(EditKeywordList(list, false, true, WriteFile));
    }
    ASSERT_EQ(list.Count(), 3) << "the unnamed key is left out";
    EXPECT_EQ(list.Get(2), u"while");
    // The record a new key starts with: no options, no style, context 1, the default cursor and no
    // colours of its own. The context 11 of the second key shows that the old keys were written
    // back unchanged.
    EXPECT_EQ(list.GetKeyInfo(2), (TKeywordInfo{{}, 0, 1, 0, -1, -1}));
    EXPECT_EQ(list.GetKeyInfo(1).ContextNumber, 11);
}

TEST_F(KeysEditor, AMixedSelectionShowsGreyAndAChangeAppliesToEverySelectedKey) {
    TExtKeywordList list;
    // The first two keys differ in style and context and agree in the rest, so the panel has both
    // mixed and common values to show. The third differs in every field and stays unselected at
    // first, which makes any change that spills over visible.
    list.AddKeyWord(u"plain", {woWholeWordsOnly}, 0, 3, 0, -1, RGB(9, 9, 9));
    list.AddKeyWord(u"bold", {woWholeWordsOnly}, 1, 4, 0, -1, RGB(9, 9, 9));
    list.AddKeyWord(u"apart", {woMatchCase, woStartPar}, 4, 7, -21, clRed, clBlue);
    Open(list, true);
    ClickItem(0);
    ClickItem(1, Qt::ShiftModifier);
    auto& bold = Find<QCheckBox>("ChkBBold");
    EXPECT_EQ(bold.checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Find<QCheckBox>("ChkBWholeWords").checkState(), Qt::Checked);
    EXPECT_EQ(Find<QCheckBox>("ChkBItalic").checkState(), Qt::Unchecked);
    auto& context = Find<QLineEdit>("EdContext");
    EXPECT_EQ(context.text(), "4") << "the focused key is shown";
    EXPECT_EQ(context.palette().color(QPalette::Text), QColor(Qt::gray)) << "the contexts differ";
    EXPECT_NE(Find<QLineEdit>("EdScope").palette().color(QPalette::Text), QColor(Qt::gray));
    // Filling the panel for a selection sets many widgets, and that must not be taken for a change
    // by the user.
    EXPECT_FALSE(fDialog->Modified());

    const auto styles = [&] {
        const TEditedKeys keys = fDialog->Keys();
        return std::vector<int>{keys[0].Record.Attributes.Style, keys[1].Record.Attributes.Style, keys[2].Record.Attributes.Style};
    };
    // A click on a half-checked box settles the difference by setting the style for both keys; the
    // next click clears it for both. The third key's 4 stays in each case.
    ClickBox("ChkBBold");
    EXPECT_EQ(styles(), (std::vector<int>{1, 1, 4}));
    EXPECT_EQ(bold.checkState(), Qt::Checked);
    ClickBox("ChkBBold");
    EXPECT_EQ(styles(), (std::vector<int>{0, 0, 4}));
    EXPECT_TRUE(fDialog->Modified());

    // A number above 16 bits keeps its low half with its sign; text that is no number is told
    // and changes nothing.
    context.setFocus();
    // Selecting the old text first makes the typing replace it. 98304 is 65536 plus 32768; the low
    // 16 bits are 32768, which read as a signed number is -32768. Leaving the field with Tab
    // applies the value and shows it as it was stored.
    context.selectAll();
    QTest::keyClicks(&context, "98304");
    QTest::keyClick(&context, Qt::Key_Tab);
    EXPECT_EQ(Contexts(), (std::vector<std::int32_t>{-32768, -32768, 7}));
    EXPECT_EQ(context.text(), "-32768");
    {
        // The script must be in place before the key is pressed, because the message box is modal
        // and holds up the key press until it is answered.
        TDialogScript script({Press(QMessageBox::Ok)});
        context.setFocus();
        context.selectAll();
        QTest::keyClicks(&context, "1x");
        QTest::keyClick(&context, Qt::Key_Return);
        EXPECT_EQ(script.Messages, (std::vector<std::string>{"'1x' is not a valid integer value"}));
    }
    Reactivate();
    EXPECT_EQ(Contexts(), (std::vector<std::int32_t>{-32768, -32768, 7}));
    EXPECT_TRUE(context.hasFocus()) << "the focus goes back to the field";
    {
        TDialogScript script({Press(QMessageBox::Ok)});
        // Calling click() does not move the focus to the button as the mouse would, so the message
        // cannot come from leaving the field. OK has to check the pending text itself.
        Find<QPushButton>("OKBtn").click();  // still not a number: told again, and the dialog stays
        EXPECT_EQ(script.Messages, (std::vector<std::string>{"'1x' is not a valid integer value"}));
    }
    Reactivate();
    EXPECT_TRUE(fDialog->isVisible());
    // Setting the text from code clears the line edit's modified flag. It is set again by hand so
    // that the 5 counts as typed; it is then applied to both keys when the focus moves on, as the
    // final records show.
    context.setText("5");
    context.setModified(true);

    {
        TDialogScript script({ChooseColor(QColor(10, 20, 30))});
        Click("BtnBackgnd");
    }
    auto& swatch = Find<QWidget>("ShpBackgnd");
    EXPECT_TRUE(swatch.isVisible());
    EXPECT_TRUE(Find<QPushButton>("btnClearBackground").isVisible());
    // Clearing a colour stores -1 and hides both the swatch and the button itself, the reverse of
    // what choosing the background did just above.
    Click("btnClearForeground");
    EXPECT_FALSE(Find<QWidget>("ShpForegnd").isVisible());
    EXPECT_FALSE(Find<QPushButton>("btnClearForeground").isVisible());

    auto& cursors = Find<QComboBox>("cbCursors");
    cursors.setFocus();
    QTest::keyClick(&cursors, Qt::Key_End);  // the last name: crSizeAll
    Find<QRadioButton>("rbPosInfo1").click();  // first word of the paragraph

    const TEditedKeys keys = fDialog->Keys();
    for (int i = 0; i < 2; ++i) {
        const TKeyWorkRecord& r = keys[static_cast<std::size_t>(i)].Record;
        // The sum of the steps above: bold cleared, context 5, the last cursor, the chosen
        // background, no foreground, and the first-word position added to the whole-words option
        // that was there before.
        EXPECT_EQ(r.Attributes, (TKeywordInfo{{woWholeWordsOnly, woFirstParWord}, 0, 5, -22, RGB(10, 20, 30), -1})) << i;
    }
    EXPECT_EQ(keys[2].Record.Attributes, (TKeywordInfo{{woMatchCase, woStartPar}, 4, 7, -21, clRed, clBlue}));

    // Keys whose colours differ show crossed swatches; choosing a position keeps each key's
    // matching options.
    ClickItem(2);
    ClickItem(1, Qt::ControlModifier);
    EXPECT_TRUE(Find<QRadioButton>("rbPosInfo1").isChecked()) << "the focused key's";
    EXPECT_EQ(Find<QGroupBox>("rgPosInfo").palette().color(QPalette::WindowText), QColor(Qt::gray));
    EXPECT_TRUE(Find<TColorSwatch>("ShpBackgnd").Mixed());
    // Choosing position 0 takes away whichever position option a key has. The second key loses
    // woFirstParWord and the third woStartPar, while whole words and match case stay with the key
    // that had them.
    Find<QRadioButton>("rbPosInfo0").click();
    EXPECT_EQ(fDialog->Keys()[1].Record.Attributes.Options, (TWordOptions{woWholeWordsOnly}));
    EXPECT_EQ(fDialog->Keys()[2].Record.Attributes.Options, (TWordOptions{woMatchCase}));
}

TEST_F(KeysEditor, StartStopKeysAreAskedForAndTheirSectionOptionsShown) {
    TExtStartStopList list;
    list.AddStartStopKey(u"{", u"}", {}, 0, 1, 0, -1, -1, false);
    Open(list, true);
    EXPECT_EQ(fDialog->windowTitle(), "Extended Start-Stop keys Editor");
    EXPECT_EQ(Find<QGroupBox>("gbOptions").title(), "Options for selected start-stop keys");
    {
        // The answers are used in order, one for each dialog: adding a key asks for the start key
        // and then for the stop key.
        TDialogScript script({Answer("(*", "Enter the new start key"), Answer("*)", "Enter the new stop key")});
        Click("btnAdd");
    }
    {
        // Cancelling the second prompt does not undo the first: the new start key is taken and the
        // old stop key stays, which gives the odd pair // and *).
        TDialogScript script({Answer("//", "Enter the new start key"), test::Cancel()});
        QTest::keyClick(&View(), Qt::Key_F2);  // the new key has the focus
    }
    EXPECT_EQ(fDialog->Keys()[1], (TEditedKey{u"//", u"*)", {}}));

    auto& crossPar = Find<QCheckBox>("ChkBCrossPar");
    // The box shows the opposite of the stored option: it is checked while ssoParStop is absent.
    // Unchecking it below therefore adds ssoParStop to the key.
    EXPECT_EQ(crossPar.checkState(), Qt::Checked) << "a key without a paragraph stop crosses paragraphs";
    ClickBox("ChkBCrossPar");
    ClickBox("cbCollapsible");
    EXPECT_EQ(fDialog->Keys()[1].Record.SectionOptions, (TssOptions{ssoParStop, ssoCollapsible}));

    {
        TDialogScript script({Answer("", "Enter the new start key"), Answer("", "Enter the new stop key")});
        Click("btnAdd");  // left without a start key
    }
    ASSERT_TRUE(fDialog->ApplyToList());
    ASSERT_EQ(list.Count(), 2) << "a key without a start key is dropped";
    EXPECT_EQ(list.Key(1).StartKeyStr, u"//");
    EXPECT_EQ(list.Key(1).ssOptions, (TssOptions{ssoParStop, ssoCollapsible}));
    // The longest stop key is now *), with two characters against one for the closing brace, so
    // applying the keys has also brought this value of the list up to date.
    EXPECT_EQ(list.LongestStopKey(), 2);
}

TEST_F(KeysEditor, ListsThatMayNotBeEditedKeepTheirKeys) {
    TKeywordList list;
    Sample(list, {u"begin"});
    Open(list, false, false);
    // What is locked is the set of keys and how they match: adding, deleting, renaming and the
    // match-case option. Their look, such as bold, may still be changed, and the list can be saved
    // but not loaded.
    for (const char* name : {"btnInsert", "btnAdd"}) EXPECT_FALSE(Find<QPushButton>(name).isEnabled()) << name;
    ClickItem(0);
    EXPECT_FALSE(Find<QPushButton>("BtnDelete").isEnabled());
    EXPECT_FALSE(Find<QCheckBox>("ChkBMatchCase").isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("ChkBBold").isEnabled());
    EXPECT_FALSE(Find<QLabel>("LblHint").isVisible());
    QTest::keyClick(&View(), Qt::Key_F2);
    // An editor could also open a little later, so the test waits before it concludes that F2
    // opened none.
    QTest::qWait(50);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(Find<QAction>("LoadText").isVisible());
    EXPECT_TRUE(Find<QAction>("SaveText").isVisible());
}

TEST_F(KeysEditor, APlainStartStopListHasNoFileMenu) {
    TStartStopKeyList list;
    // The list is opened without the extended flag, so the menu bar and the extended panel exist
    // but are hidden; the checks are on visibility and not on absence.
    Open(list);
    EXPECT_FALSE(fDialog->findChild<QMenuBar*>()->isVisible());
    EXPECT_FALSE(Find<QWidget>("panExtended").isVisible());
    EXPECT_EQ(fDialog->windowTitle(), "Start-Stop keys Editor");
}

TEST_F(KeysEditor, HelpShowsTheDialogsOwnText) {
    TKeywordList list;
    Open(list);
    // The help box is modal, so its answer is prepared before the click. The script keeps the text
    // of the message it met, which is what is checked afterwards.
    test::TDialogScript script({[](QWidget& Box) { static_cast<QDialog&>(Box).accept(); }});
    Click("btnHelp");
    ASSERT_EQ(script.Messages.size(), 1u);
    EXPECT_NE(script.Messages[0].find("Press F2, or click a selected key, to edit it"), std::string::npos) << script.Messages[0];
}

class KeysEditorFiles : public KeysEditor {
protected:
    test::TTempFolder fFolder;
};

// Every form is saved from the menu and loaded back into a dialog, where it is added to the keys
// already there.
TEST_F(KeysEditorFiles, EachFormIsSavedAndLoadedBackThroughTheMenu) {
    TExtKeywordList list;
    // The first key has a value other than the default in each field, scope and priority included,
    // so a field lost on the way shows up. The accented letter of the second checks the encoding
    // of the text forms.
    list.AddKeyWord(u"begin", {woWholeWordsOnly, woFirstNonBlank}, 1, 3, -21, clNone, clRed);
    list.Key(0).Scope = 2;
    list.Key(0).Priority = 7;
    list.AddKeyWord(u"caf\u00E9", {}, 2, 1, 0, clNone, clNone);
    Open(list, true);
    // The file exists beforehand, with a foreign section and an old keyword. Saving must keep
    // [Window] as it is and replace the contents of [Keywords], so "old" is gone from the text
    // expected at the end.
    fFolder.Write("settings.ini", "[Window]\nWidth=640\n\n[Keywords]\nold=0,0,0,0,0,0,0,0,\n");
    struct TForm {
        const char *save, *load, *file;
    };
    for (const TForm& form : {TForm{"SaveText", "LoadText", "list.txt"}, TForm{"SaveIni", "LoadIni", "settings.ini"},
                              TForm{"SaveBinary", "LoadBinary", "list.kbn"}}) {
        {
            // The save dialog asks before it replaces a file, from inside its own answer.
            const std::string file = fFolder.Path(form.file);
            // This is read before the dialog opens, since the save creates the file. It holds for
            // settings.ini, which was written above, and not for the other two.
            const bool replaced = std::filesystem::exists(file);
            TDialogScript script({[&](QWidget& Dialog) {
                // The question about replacing comes up while the outer answer is still choosing
                // the file, so a second script has to be alive at that moment. For a new file it
                // has no answers, because no question is expected.
                TDialogScript confirm(replaced ? std::vector<TDialogScript::TAnswer>{Press(QMessageBox::Yes)}
                                               : std::vector<TDialogScript::TAnswer>{});
                ChooseFile(file)(Dialog);
            }});
            Trigger(form.save);
        }
        TExtKeywordList empty;
        // One key is there before the load, so the checks can tell adding from replacing: "first"
        // must stay in row 0 with the loaded keys after it.
        empty.Add(u"first");
        Open(empty, true);
        {
            TDialogScript script({ChooseFile(fFolder.Path(form.file))});
            Trigger(form.load);
        }
        const TEditedKeys keys = fDialog->Keys();
        ASSERT_EQ(keys.size(), 3u) << form.file;
        EXPECT_EQ(keys[0].Key, u"first");
        EXPECT_EQ(keys[1].Key, u"begin");
        EXPECT_EQ(keys[2].Key, u"caf\u00E9");
        EXPECT_TRUE(fDialog->Modified());
        // The text form holds the words alone, so there is no record to compare after loading it;
        // the other two forms must bring back every field.
        if (std::string(form.load) != "LoadText") {
            EXPECT_EQ(keys[1].Record, (TKeyWorkRecord{{{woWholeWordsOnly, woFirstNonBlank}, 1, 3, -21, clNone, clRed}, {}, 2, 7}))
                << form.file;
        }
        // Opening the original list again gives the next form the right keys to save. It also
        // replaces the dialog on "empty" before that list goes out of scope at the end of this
        // pass.
        Open(list, true);
    }
    EXPECT_EQ(fFolder.Read("list.txt"), "begin\ncaf\xC3\xA9\n");
    // The eight numbers are options, style, context, cursor, background, foreground, scope and
    // priority. For "begin" the 536870911 is clNone and the 255 is clRed, followed by scope 2 and
    // priority 7.
    EXPECT_EQ(fFolder.Read("settings.ini"),
              "[Window]\nWidth=640\n\n[Keywords]\nbegin=10,1,3,-21,536870911,255,2,7,\ncaf\xC3\xA9=0,2,1,0,536870911,536870911,0,0,\n");
    // 0x11 is 17, the length of the name after it, and with the two leading bytes that makes the
    // 19 compared. The literal is split in two because the E would otherwise be read as one more
    // digit of the hexadecimal escape.
    EXPECT_EQ(fFolder.Read("list.kbn").substr(0, 19), "\x06\x11" "Extended keywords");
}

TEST_F(KeysEditorFiles, AFileOfTheWrongKindOrWithABadNumberChangesNothing) {
    TStartStopKeyList sections;
    sections.AddStartStopKey(u"(*", u"*)", {}, 0, 1, 0, clNone, clNone, false);
    const TFileBytes sectionFile = BinaryKeyListBytes(sections);
    fFolder.Write("sections.kbn", std::string(sectionFile.begin(), sectionFile.end()));
    // The first entry is valid and the third value of the second is not. Loading is all or
    // nothing: "begin" from this file must not be added either, so the dialog still has one key at
    // the end and counts as unmodified.
    fFolder.Write("bad.ini", "[Keywords]\nbegin=2,1,1,0,0,0\nend=2,1,x,0,0,0\n");
    TKeywordList list;
    Sample(list, {u"begin"});
    Open(list);
    {
        TDialogScript script({ChooseFile(fFolder.Path("sections.kbn")), Press(QMessageBox::Ok)});
        // Two dialogs follow each other here: the file dialog, then the message that refuses the
        // file. The binary form names its kind of list, so a file of start-stop keys is turned
        // down as a whole.
        Trigger("LoadBinary");
        EXPECT_EQ(script.Messages, (std::vector<std::string>{"File does not contain valid keyword list"}));
    }
    {
        TDialogScript script({ChooseFile(fFolder.Path("bad.ini")), Press(QMessageBox::Ok)});
        Trigger("LoadIni");
        EXPECT_EQ(script.Messages, (std::vector<std::string>{"Line 3 of the file: 'x' is not a valid integer value"}));
    }
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"begin"}));
    EXPECT_FALSE(fDialog->Modified());
    EXPECT_TRUE(fDialog->isVisible());
}

TEST_F(KeysEditorFiles, AFailedSaveIsToldAndTheKeysStay) {
    TKeywordList list;
    Sample(list, {u"begin"});
    fDialog.reset();
    // The writer is handed to the dialog from outside, so a full disk can be imitated by throwing
    // the write error from it. The dialog has to catch it and show its text; the user then still
    // has the keys and can try another place.
    Show(std::make_unique<TDlgExtKeysEditor>(list, false, true, [](const std::string& Name, std::span<const std::uint8_t>) {
        throw EWriteError("Cannot save \"" + Name + "\": No space left on device");
    }));
    TDialogScript script({ChooseFile(fFolder.Path("list.kbn")), Press(QMessageBox::Ok)});
    Trigger("SaveBinary");
    ASSERT_EQ(script.Messages.size(), 1u);
    EXPECT_NE(script.Messages[0].find("No space left on device"), std::string::npos);
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{u"begin"}));
}

}  // namespace
}  // namespace kesto
