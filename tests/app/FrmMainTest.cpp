// The main window on Qt's offscreen platform: the status-bar cycles, the line-break label, the
// paragraph buttons, and the document commands with their questions answered as a user would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/time.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "app/FrmMain.h"
#include "app/RecoveryFile.h"
#include "app/RecoverySlot.h"
#include "app/StatusPanels.h"
#include "platform/Utf16.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"
#include "support/DialogScript.h"

namespace kesto {
namespace {

using test::Cancel;
using test::Press;
using test::TDialogScript;

// Builds a scripted answer that is run later, when the save dialog is up, so the lambda captures
// the name and encoding by value: the arguments of SaveAs are gone by then. An empty Encoding
// leaves the dialog's own choice alone. A failed ASSERT in the lambda leaves only the lambda, not
// the test that supplied it.
TDialogScript::TAnswer SaveAs(const std::string& FileName, const QString& Encoding = "") {
    return [FileName, Encoding](QWidget& Dialog) {
        auto* files = qobject_cast<QFileDialog*>(&Dialog);
        ASSERT_NE(files, nullptr) << "the save dialog";
        EXPECT_EQ(files->windowTitle(), "Kesto Editor - Save");
        if (!Encoding.isEmpty()) {
            auto* encodings = files->findChild<QComboBox*>("EncodingChoice");
            ASSERT_NE(encodings, nullptr);
            encodings->setCurrentText(Encoding);
        }
        test::ChooseFile(*files, FileName);
    };
}

// Binary mode keeps CR LF and zero bytes as they are on disk, which the line-break tests compare
// byte for byte. A file that cannot be opened reads as an empty string, so a missing file shows up
// as a mismatch with the expected bytes rather than as an exception.
std::string Bytes(const std::filesystem::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed at the
// end of the statement and the window can read the bytes at once.
void Write(const std::filesystem::path& File, const std::string& Bytes) {
    std::ofstream(File, std::ios::binary) << Bytes;
}

// Gives each test its own graphics backend, main window and scratch folder. Tests drive the window
// through its child widgets, found by object name, and through the text control, then look at the
// status bar, the buttons and the bytes on disk.
class FrmMain : public testing::Test {
protected:
    void SetUp() override {
        // The backend goes in before the window is built, and the former one is remembered so that
        // TearDown can put it back.
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<app::TFrmMain>();
        fWindow->show();
        // Process id and test name together keep the folders apart, both between tests of one run
        // and between test processes running side by side.
        fFolder = std::filesystem::temp_directory_path() /
                  ("kesto-frmmain-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(fFolder);
        // Each test's recovery files of its own, never among the user's.
        setenv("XDG_STATE_HOME", (fFolder / "state").c_str(), 1);
    }
    void TearDown() override {
        // The window is destroyed while the backend it was built with is still installed; only
        // then does the former backend return. The folder goes last, when no window is left to
        // write into it.
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
        std::filesystem::remove_all(fFolder);
    }

    app::TFrmMain& Window() { return *fWindow; }
    TKestopad& Pad() { return fWindow->Kestopad1(); }
    app::TStatusPanels& Status() { return fWindow->StatusBar1(); }

    // Looks through the whole tree of children for an object with this type and name. It returns a
    // reference, so it cannot use ASSERT, which needs a void function; a missing child throws
    // instead, and that fails the test with the name in the message.
    template <typename T>
    T& Child(const char* Name) {
        T* found = fWindow->findChild<T*>(Name);
        if (found == nullptr) throw std::runtime_error(std::string("no child ") + Name);
        return *found;
    }
    QToolButton& Button(const char* Name) { return Child<QToolButton>(Name); }
    QAction& Item(const char* Name) { return Child<QAction>(Name); }

    // At is in the widget's own coordinates. Both events are sent, not posted, so their handlers
    // have run when Click returns and the caller can check the result straight away. The release
    // reports no button held, because the left one is already up at that moment.
    static void Click(QWidget& Widget, QPoint At) {
        QMouseEvent press(QEvent::MouseButtonPress, At, Widget.mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, At, Widget.mapToGlobal(At), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Widget, &press);
        QCoreApplication::sendEvent(&Widget, &release);
    }
    void ClickPanel(int Panel) { Click(Status(), Status().PanelRect(Panel).center()); }
    QString LineBreakLabel() { return Child<QLabel>("LineBreakLabel").text(); }
    void ClickLineBreakLabel() { Click(Child<QLabel>("LineBreakLabel"), {2, 2}); }

    // Whether the window closed, asking as the user closes it.
    bool Close() { return fWindow->close(); }
    // The window goes as a killed program's does, without closing, and a new one starts.
    void Restart() {
        // The old window must be gone before the new one is built. Assigning the new window
        // directly would construct it first, and for a while two windows would exist, the old one
        // still holding its recovery file. close() is not called, so no question about unsaved
        // text comes up.
        fWindow.reset();
        fWindow = std::make_unique<app::TFrmMain>();
        fWindow->show();
    }

    std::filesystem::path fFolder;

private:
    // Declared before fWindow and therefore destroyed after it, so the backend outlives the window
    // even if TearDown has not reset it.
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
    std::unique_ptr<app::TFrmMain> fWindow;
};

TEST_F(FrmMain, StatusPanelsHaveTheirWidthsAndTheClickedPanelIsTheOneUnderThePointer) {
    // Adding up the widths gives the right edges 80, 160, 240, 295, 310, 390, 394, 544, 679 and
    // 729. So 295 still belongs to panel 3 and 296 begins panel 4, while 809 and 2000 both lie
    // past 729 and fall to panel 9.
    const std::vector<int> widths = {80, 80, 80, 55, 15, 80, 4, 150, 135, 50};
    ASSERT_EQ(Status().Count(), static_cast<int>(widths.size()));
    for (int i = 0; i < Status().Count(); ++i) EXPECT_EQ(Status().Panel(i).Width, widths[i]) << i;
    // A right edge belongs to its panel; beyond the last panel is the last one.
    const std::vector<std::pair<int, int>> at = {{0, 0}, {80, 0}, {81, 1}, {295, 3}, {296, 4}, {310, 4}, {311, 5}, {809, 9}, {2000, 9}};
    for (const auto& [x, panel] : at) EXPECT_EQ(Status().PanelAt(x), panel) << x;
    // With the caret at the start, Pos counts from 0 while parg, line and col count from 1. The
    // comparisons are case sensitive: the update mode starts as "Background", but the clicks in
    // the next test bring it round as "background".
    EXPECT_EQ(Status().Panel(0).Text, " Pos: 0");
    EXPECT_EQ(Status().Panel(1).Text, " parg: 1");
    EXPECT_EQ(Status().Panel(2).Text, " line: 1");
    EXPECT_EQ(Status().Panel(3).Text, "col: 1");
    EXPECT_EQ(Status().Panel(5).Text, "INSERT");
    EXPECT_EQ(Status().Panel(7).Text, "Update mode: Background");
    EXPECT_EQ(Status().Panel(8).Text, "Selection: invert, short");
    for (int i = 0; i < Status().Count(); ++i)
        EXPECT_LE(Status().fontMetrics().horizontalAdvance(Status().Panel(i).Text), Status().TextRect(i).width()) << i;
}

TEST_F(FrmMain, ClicksOnTheModePanelsCycleTheControlsModes) {
    struct TStep {
        int Panel;
        const char* Shows;
    };
    // The steps build on one another, so their order matters. The selection panel runs through two
    // settings like a two-digit counter: the colours change on each click, and the length changes
    // when the colours return to invert. From "invert, short" that gives win/short, invert/long,
    // win/long and invert/short again after four clicks.
    const std::vector<TStep> steps = {
        {5, "OVERWRITE"},
        {5, "INSERT"},
        {7, "Update mode: immediate"},
        {7, "Update mode: on need"},
        {7, "Update mode: background"},
        {7, "Update mode: immediate"},
        {8, "Selection: win colors, short"},
        {8, "Selection: invert, long"},
        {8, "Selection: win colors, long"},
        {8, "Selection: invert, short"},
    };
    // The modes expected after the successive clicks on panel 7, taken in order through
    // updateClicks. Another step for that panel needs another entry here, or the index runs past
    // the end.
    const TkpUpdateMode modes[] = {umImmediate, umOnNeed, umBackground, umImmediate};
    int updateClicks = 0;
    for (const TStep& step : steps) {
        ClickPanel(step.Panel);
        EXPECT_EQ(Status().Panel(step.Panel).Text.toStdString(), step.Shows);
        EXPECT_LE(Status().fontMetrics().horizontalAdvance(step.Shows), Status().TextRect(step.Panel).width())
            << "\"" << step.Shows << "\" fits its panel";
        const std::string shown = step.Shows;
        switch (step.Panel) {
            case 5:
                EXPECT_EQ(Pad().Overwrite(), shown == "OVERWRITE");
                EXPECT_EQ(Item("Overwrite1").isChecked(), Pad().Overwrite());
                EXPECT_EQ(Item("Insert1").isChecked(), !Pad().Overwrite());
                break;
            case 7: EXPECT_EQ(Pad().UpdateMode(), modes[updateClicks++]) << shown; break;
            default:
                // The expected options are read out of the shown text: "win colors, long" wants
                // both set, "invert, short" wants neither. This ties the label to what the control
                // really does.
                EXPECT_EQ(Pad().Options().Contains(kpoWindowsSelColors), shown.find("win colors") != std::string::npos);
                EXPECT_EQ(Pad().Options().Contains(kpoFullLineSelect), shown.ends_with("long"));
                break;
        }
    }
    // The menu items go the same way as the panel, each only from the other mode.
    Item("Overwrite1").trigger();
    // The second trigger comes when overwrite is already on. An item that merely toggled would go
    // back to insert here, and the next check would fail.
    Item("Overwrite1").trigger();
    EXPECT_TRUE(Pad().Overwrite());
    EXPECT_EQ(Status().Panel(5).Text, "OVERWRITE");
    EXPECT_TRUE(Item("Overwrite1").isChecked());
    Item("Insert1").trigger();
    EXPECT_FALSE(Pad().Overwrite());
    EXPECT_TRUE(Item("Insert1").isChecked());
    EXPECT_FALSE(Item("Overwrite1").isChecked());
    // So does the Insert key in the text.
    Pad().Perform(WM_KEYDOWN, VK_INSERT, 0);
    // The key went straight to the control, past the menu and the panel, so both have to follow
    // the control's own change of mode and not just clicks on themselves.
    EXPECT_TRUE(Pad().Overwrite());
    EXPECT_EQ(Status().Panel(5).Text, "OVERWRITE");
    EXPECT_TRUE(Item("Overwrite1").isChecked());
}

TEST_F(FrmMain, TheLineBreakLabelCyclesTheBreakWrittenOnSave) {
    // A new text is written as this system's files are, with LF breaks.
    EXPECT_EQ(LineBreakLabel(), "LF");
    // Starts from LF, so the first click gives CRLF. The fifth entry repeats the first to show
    // that the cycle closes after four kinds.
    const std::vector<std::pair<QString, TKestoLineBreak>> cycle = {
        {"CRLF", pbCRLF}, {"LFCR", pbLFCR}, {"CR", pbCR}, {"LF", pbLF}, {"CRLF", pbCRLF}};
    for (const auto& [shown, kind] : cycle) {
        ClickLineBreakLabel();
        EXPECT_EQ(LineBreakLabel(), shown);
        EXPECT_EQ(Pad().LineBreak, kind);
    }
}

TEST_F(FrmMain, ParagraphButtonsFollowTheirRules) {
    QToolButton& wrap = Button("WordWrapBtn");
    QToolButton& justify = Button("JustifyBtn");
    QToolButton& marks = Button("NonPrintCharsBtn");
    QToolButton& center = Button("CenterBtn");
    // The marks button switches these three kinds together. The loop below also checks that the
    // control shows either the full set or none, so a partly shown set fails.
    const TkpNonPrintChars all{kpNPSpace, kpNPTab, kpNPReturn};
    ASSERT_TRUE(wrap.isChecked());
    ASSERT_TRUE(justify.isChecked());
    ASSERT_TRUE(Button("LeftAlignBtn").isChecked());
    EXPECT_TRUE(Pad().Justified());

    // The buttons clicked in turn, and what the control and the buttons then show.
    struct TStep {
        QToolButton* Clicked;
        TAlignment Alignment;
        bool WordWrap, AlignmentEnabled, Justified, Marks;
    };
    // Each row starts from the state the row before left. Justified comes out true just when the
    // justify button is down and the marks are hidden; word wrap and alignment do not change it.
    // Thus row 5 (counting from 0) puts the button down with marks shown and stays false, and row
    // 6 hides the marks and turns it true.
    const std::vector<TStep> steps = {
        {&center, taCenter, true, true, true, false},
        {&wrap, taLeftJustify, false, false, true, false},  // no wrap: left, the alignments disabled
        {&wrap, taCenter, true, true, true, false},         // the button down comes back
        {&marks, taCenter, true, true, false, true},        // marks shown: not justified
        {&justify, taCenter, true, true, false, true},      // up: still not justified
        {&justify, taCenter, true, true, false, true},      // down again: waits for the marks
        {&marks, taCenter, true, true, true, false},        // marks hidden: justified again
        {&justify, taCenter, true, true, false, false},
    };
    int i = 0;
    for (const TStep& step : steps) {
        step.Clicked->click();
        SCOPED_TRACE("step " + std::to_string(i++));
        EXPECT_EQ(Pad().Alignment(), step.Alignment);
        EXPECT_EQ(Pad().WordWrap(), step.WordWrap);
        for (const char* name : {"LeftAlignBtn", "CenterBtn", "RightAlignBtn"})
            EXPECT_EQ(Button(name).isEnabled(), step.AlignmentEnabled) << name;
        EXPECT_EQ(Pad().Justified(), step.Justified);
        EXPECT_EQ(Pad().ShowNonPrintChars() == all, step.Marks);
        EXPECT_TRUE(Pad().ShowNonPrintChars() == all || Pad().ShowNonPrintChars().Empty());
    }
    EXPECT_FALSE(Pad().Options().Contains(kpoKeepColumnPos));
}

TEST_F(FrmMain, StyleButtonsShowTheSelectionsStyle) {
    // The welcome text's title is bold and underlined.
    Pad().SetSelStart(3);
    EXPECT_TRUE(Button("BoldBtn").isChecked());
    EXPECT_TRUE(Button("UnderlineBtn").isChecked());
    EXPECT_FALSE(Button("ItalicBtn").isChecked());
    // The end of the welcome text is not bold, so moving the caret there must put the button up
    // again.
    Pad().SetSelStart(Pad().CharCount());
    EXPECT_FALSE(Button("BoldBtn").isChecked());
    // A style switched on at the caret shows at once, and typing takes it.
    Pad().SetText(u"plain words");
    Pad().SetSelStart(5);
    Button("ItalicBtn").click();
    EXPECT_TRUE(Pad().SelStyle().Contains(fsItalic));
    EXPECT_TRUE(Button("ItalicBtn").isChecked());
    Button("ItalicBtn").click();
    EXPECT_FALSE(Button("ItalicBtn").isChecked());
    // Styling a selection shows the style it now has, whichever end the caret is at.
    for (const std::int32_t length : {5, -5}) {
        Pad().SetText(u"plain words");
        Pad().SetSelStart(length > 0 ? 6 : 11);
        Pad().SetSelLength(length);
        Button("BoldBtn").click();
        // Bold is kept in the text itself, as a \x02 character before and after the styled words.
        EXPECT_EQ(ToUtf8(Pad().Text()), "plain \x02words\x02");
        EXPECT_TRUE(Button("BoldBtn").isChecked()) << length;
        Button("BoldBtn").click();
        EXPECT_FALSE(Button("BoldBtn").isChecked()) << length;
    }
}

TEST_F(FrmMain, AFileKeepsItsLineBreakAndEncodingThroughTheWindow) {
    const auto file = fFolder / "unix.txt";
    // The \xc3\xa9 is a single character, e with an acute accent, in UTF-8. With LF breaks as
    // well, the file shows both that the encoding is recognised and that the break is taken over.
    Write(file, "caf\xc3\xa9\nline two\n");
    Window().LoadFile(file.string());
    EXPECT_EQ(Window().windowTitle(), "Kesto Editor - unix.txt <UTF-8>");
    EXPECT_EQ(LineBreakLabel(), "LF");
    EXPECT_FALSE(Pad().Modified());
    EXPECT_FALSE(Button("SaveFileBtn").isEnabled());

    Pad().SetSelStart(0);
    // With nothing selected this inserts at the caret, which then stands behind the inserted text.
    // The change must enable both Save and Undo.
    Pad().SetSelText(u"\u00e0 ");
    EXPECT_TRUE(Button("SaveFileBtn").isEnabled());
    EXPECT_TRUE(Button("UndoBtn").isEnabled());
    Item("Save1").trigger();
    EXPECT_EQ(Bytes(file), "\xc3\xa0 caf\xc3\xa9\nline two\n");
    EXPECT_FALSE(Pad().Modified());
    EXPECT_FALSE(Button("SaveFileBtn").isEnabled());

    // The label's choice is what the next save writes: after LF comes CR LF.
    ClickLineBreakLabel();
    EXPECT_EQ(LineBreakLabel(), "CRLF");
    // Saving has not moved the caret, which still follows the first insertion, so the mark lands
    // between it and the word. The insertion also makes the text modified again. The bytes below
    // then show both line ends turned into CR LF, not just the one on the edited line.
    Pad().SetSelText(u"!");
    Item("Save1").trigger();
    EXPECT_EQ(Bytes(file), "\xc3\xa0 !caf\xc3\xa9\r\nline two\r\n");
}

// The bar above the text says on opening what a save would change; the first save asks, and
// a file that another program changed meanwhile is asked about before it is overwritten.
TEST_F(FrmMain, WhatASaveWouldChangeIsSaidOnOpeningAndAskedOnSaving) {
    // The bar belongs to the window and not to a file, so this one reference serves for each file
    // loaded below.
    QWidget& bar = Child<QWidget>("OpenWarningBar");
    struct TCase {
        const char* What;
        std::string Bytes;
        std::string Said;  // in the bar and in the question
    };
    // The strings holding a zero byte are given their length, since they would otherwise stop at
    // it. "ab", zero, "cd" has its zero at byte 2, counted from 0. In the last case two bytes are
    // the mark and "z" with its zero is one UTF-16 unit, which leaves "!" as half a unit: 5 bytes,
    // an odd number.
    const std::vector<TCase> cases = {
        {"zero", std::string("ab\0cd", 5), "zero character at byte 2"},
        {"mixed breaks", "a\r\nb\nc", "saving ends them all with LF"},
        {"a mark and invalid UTF-8", "\xEF\xBB\xBFok\xFF", "not valid UTF-8"},
        {"an odd UTF-16 size", std::string("\xFF\xFEz\0!", 5), "odd number of bytes"},
    };
    // The same file name is used for each case, so the warning has to come from the bytes just
    // read and not from what was remembered for that name.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto file = fFolder / "warned.txt";
        Write(file, c.Bytes);
        Window().LoadFile(file.string());
        EXPECT_TRUE(bar.isVisible());
        const std::string shown = Child<QLabel>("OpenWarningText").text().toStdString();
        EXPECT_NE(shown.find(c.Said), std::string::npos) << shown;
        {
            // No must stop the save entirely: the bytes on disk stay the same and the bar stays
            // up, since what it warns of is still to come. The script lives in its own block, so
            // its answers are used up before the next save.
            TDialogScript script({Press(QMessageBox::No)});
            Item("Save1").trigger();
            ASSERT_EQ(script.Messages.size(), 1u);
            EXPECT_NE(script.Messages[0].find(c.Said), std::string::npos) << script.Messages[0];
        }
        EXPECT_EQ(Bytes(file), c.Bytes);
        EXPECT_TRUE(bar.isVisible());
        {
            TDialogScript script({Press(QMessageBox::Yes)});
            Item("Save1").trigger();
        }
        // After Yes the file is in the form a save writes, so the warning has nothing left to
        // tell. The next save runs with an empty script, where a question would find no answer
        // waiting.
        EXPECT_NE(Bytes(file), c.Bytes);
        EXPECT_FALSE(bar.isVisible());
        {
            TDialogScript script({});  // asked once only
            Item("Save1").trigger();
        }
    }
    // A clean file shows no bar; its close button hides one.
    Write(fFolder / "clean.txt", "clean\n");
    Window().LoadFile((fFolder / "clean.txt").string());
    EXPECT_FALSE(bar.isVisible());
    Write(fFolder / "warned.txt", "a\nb\r\n");
    Window().LoadFile((fFolder / "warned.txt").string());
    EXPECT_TRUE(bar.isVisible());
    Button("OpenWarningClose").click();
    EXPECT_FALSE(bar.isVisible());

    // Changed on disk since it was opened: No keeps both, Yes overwrites.
    Write(fFolder / "clean.txt", "clean\n");
    Window().LoadFile((fFolder / "clean.txt").string());
    Pad().SetSelText(u"mine ");
    // Stands for another program writing the file after the window has read it. The text in the
    // window already holds an edit, so the two versions now differ.
    Write(fFolder / "clean.txt", "clean\ntheirs\n");
    {
        TDialogScript script({Press(QMessageBox::No)});
        Item("Save1").trigger();
        ASSERT_EQ(script.Messages.size(), 1u);
        EXPECT_EQ(script.Messages[0], "\"clean.txt\" changed on disk since it was opened: overwrite?");
    }
    // After No the other program's line is still on disk, and the text still counts as modified,
    // so the edit can yet be saved elsewhere.
    EXPECT_EQ(Bytes(fFolder / "clean.txt"), "clean\ntheirs\n");
    EXPECT_TRUE(Pad().Modified());
    {
        TDialogScript script({Press(QMessageBox::Yes)});
        Item("Save1").trigger();
    }
    // Yes replaces the file with the window's text; the other program's line is gone, as the two
    // versions are not merged.
    EXPECT_EQ(Bytes(fFolder / "clean.txt"), "mine clean\n");
}

// A named file not there yet opens empty with its name, in the form of new files; Save makes it.
TEST_F(FrmMain, AMissingFileOpensEmptyAndSaveMakesIt) {
    const auto file = fFolder / "new.txt";
    // The path is taken as the document's name although nothing is there to read. That is why the
    // save below needs no file dialog.
    Window().OpenFile(file.string());
    EXPECT_EQ(Window().EditFile(), file.string());
    EXPECT_EQ(Window().windowTitle(), "Kesto Editor - new.txt <UTF-8>");
    EXPECT_EQ(Pad().Text(), u"");
    EXPECT_EQ(LineBreakLabel(), "LF");
    EXPECT_FALSE(Pad().Modified());
    // The text is typed with CR LF, but the label says LF and the save goes by the label: what is
    // written is "a", one LF and the two UTF-8 bytes of the accented letter, four bytes in all.
    Pad().SetSelText(u"a\r\n\u00e9");
    {
        TDialogScript script({});  // nothing to ask
        Item("Save1").trigger();
    }
    EXPECT_EQ(Bytes(file), "a\n\xc3\xa9");
}

TEST_F(FrmMain, TheCloseQueryAsksAboutAModifiedTextAndObeysTheAnswer) {
    EXPECT_TRUE(Close()) << "an unmodified text closes unasked";
    // Closing hides the window but does not destroy it, as the fixture owns it, so it can be shown
    // again and used for the next questions.
    Window().show();
    Pad().SelectAll();
    Pad().SetSelText(u"draft");
    {
        TDialogScript script({Press(QMessageBox::Cancel)});
        EXPECT_FALSE(Close());
        EXPECT_EQ(script.Messages, std::vector<std::string>{"Save changes to \"\"?"});
    }
    {
        // Yes for an untitled text is Save As; cancelling it keeps the window and the text.
        TDialogScript script({Press(QMessageBox::Yes), Cancel()});
        EXPECT_FALSE(Close());
    }
    EXPECT_TRUE(Pad().Modified());
    {
        // Yes and a name: the text is saved with ".TXT" appended, then the window closes.
        TDialogScript script({Press(QMessageBox::Yes), SaveAs((fFolder / "notes").string(), "UTF-8")});
        EXPECT_TRUE(Close());
    }
    // Just the five letters, so choosing UTF-8 here writes no byte order mark. The new name is
    // also the one the window holds from now on, and the next question names it.
    EXPECT_EQ(Bytes(fFolder / "notes.TXT"), "draft");
    EXPECT_EQ(Window().EditFile(), (fFolder / "notes.TXT").string());
    EXPECT_EQ(Window().windowTitle(), "Kesto Editor - notes.TXT <UTF-8>");

    Window().show();
    Pad().SetSelText(u" more");
    {
        TDialogScript script({Press(QMessageBox::No)});
        EXPECT_TRUE(Close());
        EXPECT_EQ(script.Messages, std::vector<std::string>{"Save changes to \"notes.TXT\"?"});
    }
}

TEST_F(FrmMain, NewAndOpenStopWhenTheSaveFails) {
    // A folder that is a file: no save can go there.
    Write(fFolder / "plain", "x");
    Pad().SetSelText(u"keep me");
    {
        // Three answers but two messages: the file dialog is answered by the script yet not listed
        // among its messages. The second message is the report of the failed save, which has to
        // name the file.
        TDialogScript script({Press(QMessageBox::Yes), SaveAs((fFolder / "plain" / "text.txt").string()), Press(QMessageBox::Ok)});
        Item("New1").trigger();
        ASSERT_EQ(script.Messages.size(), 2u);
        EXPECT_NE(script.Messages[1].find("text.txt"), std::string::npos) << script.Messages[1];
    }
    // The failure must stop New before it clears the text. The window also stays untitled, since a
    // name is taken over only when the save succeeds.
    EXPECT_TRUE(Pad().Modified());
    EXPECT_NE(Pad().Text().find(u"keep me"), std::u16string::npos);
    EXPECT_EQ(Window().EditFile(), "");
}

TEST_F(FrmMain, ASaveThatWouldLoseCharactersAsksFirst) {
    Pad().SetText(u"\u03b1\u03b2\u03b3 abc");
    const auto file = fFolder / "greek.txt";
    {
        // The three Greek letters have no place in the ANSI encoding, while the space and "abc"
        // do, hence 3 characters in the question. Answering No must leave neither a file nor a new
        // name behind.
        TDialogScript script({SaveAs(file.string(), "ANSI"), Press(QMessageBox::No)});
        Item("SaveAs1").trigger();
        ASSERT_EQ(script.Messages.size(), 1u);
        EXPECT_NE(script.Messages[0].find("3 characters"), std::string::npos) << script.Messages[0];
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Window().EditFile(), "");
    {
        TDialogScript script({SaveAs(file.string(), "Unicode")});
        Item("SaveAs1").trigger();
    }
    // Two bytes of byte order mark and seven characters of two bytes each, low byte first, make
    // 16: alpha, U+03B1, is written as b1 03. The length is given because the string holds zeros.
    // No question came this time, as nothing is lost.
    EXPECT_EQ(Bytes(file), std::string("\xff\xfe\xb1\x03\xb2\x03\xb3\x03 \0a\0b\0c\0", 16));
    EXPECT_EQ(Window().windowTitle(), "Kesto Editor - greek.txt <Unicode>");
}

TEST_F(FrmMain, FindAndReplaceGoThroughTheDialog) {
    Pad().SetText(u"one two one\r\nthree one");
    Pad().SetSelStart(0);
    Item("FindReplace1").trigger();
    // Both fields are children of the window and stay the same widgets when the dialog is opened
    // again, so the references are used for the later searches too.
    auto& find = *Window().findChild<QLineEdit*>("FindText");
    auto& replace = *Window().findChild<QLineEdit*>("ReplaceText");
    EXPECT_EQ(find.text(), "one") << "the word at the caret";
    Window().findChild<QPushButton*>("FindNext")->click();
    EXPECT_EQ(Pad().SelText(), u"one");
    EXPECT_EQ(Item("FindReplaceNext1").text(), "Find &Next");
    EXPECT_TRUE(Item("FindReplaceNext1").isEnabled());

    // F3 finds the next one; past the last, the user is told.
    Item("FindReplaceNext1").trigger();
    // Positions count CR and LF as one each: "one two one" fills 0 to 10, the break is 11 and 12,
    // "three " runs from 13 to 18, and the last "one" starts at 19.
    EXPECT_EQ(Pad().SelStartNav().Pos(), 8);
    Item("FindReplaceNext1").trigger();
    EXPECT_EQ(Pad().SelStartNav().Pos(), 19);
    {
        TDialogScript script({Press(QMessageBox::Ok)});
        Item("FindReplaceNext1").trigger();
        EXPECT_EQ(script.Messages, std::vector<std::string>{"Search string not found"});
    }

    // Replace all from the top, one undo step; the replacement may hold the text found.
    Pad().SetSelStart(0);
    Item("FindReplace1").trigger();
    // The replacement contains the text searched for, so the search has to go on behind what was
    // just put in; starting again inside it would find "one" without end. Three finds give three
    // pairs.
    replace.setText("one one");
    Window().findChild<QPushButton*>("ReplaceAll")->click();
    EXPECT_EQ(Pad().Text(), u"one one two one one\r\nthree one one");
    EXPECT_EQ(Item("FindReplaceNext1").text(), "Replace &Next");
    // A single Undo must bring back all three places at once.
    Pad().Undo();
    EXPECT_EQ(Pad().Text(), u"one two one\r\nthree one");

    // Going up from the end ends too.
    Pad().SetSelStart(Pad().CharCount());
    Item("FindReplace1").trigger();
    find.setText("one");
    // Searching upwards has the same trap from the other side: after a replacement the search must
    // continue before it. The replacement text is still the one entered above.
    Window().findChild<QRadioButton*>("Up")->setChecked(true);
    Window().findChild<QPushButton*>("ReplaceAll")->click();
    EXPECT_EQ(Pad().Text(), u"one one two one one\r\nthree one one");
}

TEST_F(FrmMain, AFileDroppedOnTheWindowOpens) {
    const auto file = fFolder / "dropped.txt";
    Write(file, "dropped\r\ntext\r\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    // Dropped on the text, where a file usually lands: the control lets it through to the window.
    QWidget* text = QtWidgetOf(Pad())->focusProxy();
    ASSERT_NE(text, nullptr);
    const QPoint at = text->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The event is sent to the inner text widget, and Qt passes a drag that is not accepted there
    // on to the parents. The drop later goes to the widget that accepted the entering drag, so
    // this event has to come first.
    QCoreApplication::sendEvent(text, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(text, &drop);
    EXPECT_EQ(Window().EditFile(), file.string());
    EXPECT_EQ(Pad().Text(), u"dropped\r\ntext\r\n");

    // Text that is not a file is not taken.
    QMimeData words;
    // Only text and no URLs, so the window has no file to open and must leave the drag unaccepted.
    words.setText("just words");
    const QPoint centre = Window().rect().center();
    QDragEnterEvent wordsEnter(centre, Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&Window(), &wordsEnter);
    EXPECT_FALSE(wordsEnter.isAccepted());
}

TEST_F(FrmMain, TheBackgroundChoicesSwapThePictures) {
    const TBitmap* vantor = Pad().BackgroundBmp().Bitmap();
    ASSERT_NE(vantor, nullptr) << "the window starts with its own picture";
    // Width and corner colour are copied now because the clicks below replace the picture, and the
    // pointer must not be used after that. They serve to recognise the same picture when it comes
    // back.
    const std::int32_t width = vantor->Width();
    const TColor corner = vantor->Pixel(0, 0);
    Child<QRadioButton>("EmptyPicture").click();
    EXPECT_EQ(Pad().BackgroundBmp().Bitmap(), nullptr);
    Child<QRadioButton>("VantorPicture").click();
    ASSERT_NE(Pad().BackgroundBmp().Bitmap(), nullptr);
    EXPECT_EQ(Pad().BackgroundBmp().Width(), width);
    EXPECT_EQ(Pad().BackgroundBmp().Bitmap()->Pixel(0, 0), corner);

    // "Custom" with no picture yet asks for one; cancelling keeps the choice that was in force.
    {
        TDialogScript script({Cancel()});
        Child<QRadioButton>("CustomPicture").click();
    }
    EXPECT_TRUE(Child<QRadioButton>("VantorPicture").isChecked());
    EXPECT_EQ(Pad().BackgroundBmp().Width(), width);

    // "..." loads one and chooses it.
    QImage picture(7, 5, QImage::Format_RGB32);
    // The unusual size of 7 by 5 and a plain colour make this picture easy to tell from the
    // window's own one.
    picture.fill(QColor(10, 200, 30));
    const auto file = fFolder / "green.bmp";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    {
        TDialogScript script({[&](QWidget& Dialog) {
            auto* files = qobject_cast<QFileDialog*>(&Dialog);
            ASSERT_NE(files, nullptr);
            files->setDirectory(QString::fromStdString(file.parent_path().string()));
            files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(file.filename().string()));
            // QFileDialog makes its accept() protected, while QDialog's is public. The call
            // through the base class is still virtual, so the file dialog's own handling runs.
            static_cast<QDialog*>(files)->accept();
        }});
        Button("CustomPictureBtn").click();
    }
    EXPECT_TRUE(Child<QRadioButton>("CustomPicture").isChecked());
    ASSERT_NE(Pad().BackgroundBmp().Bitmap(), nullptr);
    EXPECT_EQ(Pad().BackgroundBmp().Width(), 7);
    EXPECT_EQ(Pad().BackgroundBmp().Bitmap()->Pixel(3, 3), RGB(10, 200, 30));
    // Back and forth without asking again.
    Child<QRadioButton>("EmptyPicture").click();
    // The choice now finds the picture loaded before, so no dialog opens; no script is present to
    // answer one.
    Child<QRadioButton>("CustomPicture").click();
    EXPECT_EQ(Pad().BackgroundBmp().Width(), 7);
}


// The recovery files in the recovery folder, once there are Count of them (the window writes
// them a few seconds after a change), or as they are when that does not come.
std::vector<std::string> RecoveryFiles(std::size_t Count = 0) {
    std::vector<std::string> files;
    // Up to 400 rounds of 20 ms, about 8 seconds. The window writes its copies from events in this
    // same thread, so sleeping alone would wait in vain; processEvents lets them happen. With
    // Count 0 the first look at an empty folder ends the wait, so the call tells that files have
    // gone, not that none will follow.
    for (int i = 0; i < 400; ++i) {
        files.clear();
        std::error_code none;
        // The error code makes a folder that does not exist yet read as an empty one instead of
        // throwing.
        for (const auto& entry : std::filesystem::directory_iterator(app::RecoveryFolder(), none))
            if (entry.path().extension() == ".recovery") files.push_back(entry.path().string());
        if (files.size() == Count) break;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return files;
}

TEST_F(FrmMain, UnsavedTextIsKeptForRecoveryUntilItIsSavedOrDropped) {
    const auto file = fFolder / "kept.txt";
    Write(file, "old\n");
    Window().OpenFile(file.string());
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{}) << "nothing unsaved";
    Pad().SetSelText(u"new ");
    const std::vector<std::string> copies = RecoveryFiles(1);
    ASSERT_EQ(copies.size(), 1u);
    const app::TRecoveredText recovered = app::ReadRecoveryFile(copies[0]);
    EXPECT_EQ(recovered.Header.FileName, file.string());
    EXPECT_EQ(recovered.Header.Caret, 4);
    // The recovered text is held as bytes, two for each UTF-16 unit: the 8 characters of "new old"
    // and its break make 16. The caret stands at 4, behind "new ".
    EXPECT_EQ(recovered.Text.size(), std::u16string(u"new old\n").size() * 2);
    EXPECT_EQ(Bytes(file), "old\n");

    Item("Save1").trigger();
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{}) << "gone on saving";
    Pad().SetSelText(u"more ");
    ASSERT_EQ(RecoveryFiles(1).size(), 1u);
    {
        // No to saving means the user gives the text up, so its recovery copy has to go with it.
        TDialogScript script({Press(QMessageBox::No)});
        Item("New1").trigger();
    }
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{}) << "gone when the text is dropped";
    Pad().SetSelText(u"draft");
    ASSERT_EQ(RecoveryFiles(1).size(), 1u);
    {
        TDialogScript script({Press(QMessageBox::No)});
        EXPECT_TRUE(Close());
    }
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{}) << "gone when the window closes without saving";
}

// After a crash the text comes back with what its file said on opening: the bar, the question
// before a save that changes the file, and the check for another program's writing.
TEST_F(FrmMain, ATextLeftByACrashComesBackWithWhatItsFileSaid) {
    const auto file = fFolder / "mixed.txt";
    Write(file, "a\r\nb\nc");
    Window().LoadFile(file.string());
    Pad().SetSelText(u"typed ");
    const std::vector<std::string> copies = RecoveryFiles(1);
    ASSERT_EQ(copies.size(), 1u);
    // The break a save would write is kept too, though the text stays as it was.
    ClickLineBreakLabel();
    ASSERT_EQ(LineBreakLabel(), "CRLF");
    // The number of files does not change when the copy is written again, so counting them cannot
    // show that the new break has arrived. The header is read over and over instead, for up to
    // about 8 seconds; restarting sooner would bring back the old break.
    for (int i = 0; i < 400 && app::ReadRecoveryFile(copies[0]).Header.Format.LineBreak != pbCRLF; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Restart();
    {
        TDialogScript script({Press(QMessageBox::Yes)});
        Window().OfferRecoveredTexts();
        ASSERT_EQ(script.Messages.size(), 1u);
        // The time of the copy is not known beforehand, so the pattern checks its form, to the
        // minute, and the rest of the question word for word.
        const std::regex offer("Recover the unsaved text of \"" + file.string() + "\" from \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d\\?");
        EXPECT_TRUE(std::regex_match(script.Messages[0], offer)) << script.Messages[0];
    }
    // Both breaks come back as CR LF, the kind chosen on the label before the crash, though the
    // file mixed two kinds. The caret is at 6, right behind "typed ".
    EXPECT_EQ(Pad().Text(), u"typed a\r\nb\r\nc");
    EXPECT_EQ(Pad().SelStart(), 6);
    EXPECT_TRUE(Pad().Modified());
    EXPECT_TRUE(Button("SaveFileBtn").isEnabled());
    EXPECT_EQ(Window().EditFile(), file.string());
    EXPECT_EQ(Window().windowTitle(), "Kesto Editor - mixed.txt <UTF-8>");
    EXPECT_EQ(LineBreakLabel(), "CRLF");
    EXPECT_EQ(Bytes(file), "a\r\nb\nc") << "the file is not written over";
    const std::string shown = Child<QLabel>("OpenWarningText").text().toStdString();
    EXPECT_NE(shown.find("its lines end in more than one way"), std::string::npos) << shown;
    {
        TDialogScript script({});
        Window().OfferRecoveredTexts();  // the window holds it now: nothing to offer
    }

    Write(file, "theirs\n");
    {
        // The two questions come in a fixed order: first what the save would change in the file's
        // form, then that another program wrote to it. No to the second stops the whole save, so
        // the next attempt asks both again.
        TDialogScript script({Press(QMessageBox::Yes), Press(QMessageBox::No)});
        Item("Save1").trigger();
        ASSERT_EQ(script.Messages.size(), 2u);
        EXPECT_NE(script.Messages[0].find("will not be saved as it was read"), std::string::npos) << script.Messages[0];
        EXPECT_EQ(script.Messages[1], "\"mixed.txt\" changed on disk since it was opened: overwrite?");
    }
    EXPECT_EQ(Bytes(file), "theirs\n");
    // The save was refused, so the copy must still be there in case of another crash.
    EXPECT_EQ(RecoveryFiles(1).size(), 1u) << "kept while unsaved";
    {
        TDialogScript script({Press(QMessageBox::Yes), Press(QMessageBox::Yes)});
        Item("Save1").trigger();
    }
    EXPECT_EQ(Bytes(file), "typed a\r\nb\r\nc");
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{});
}

// A recovery file as a window killed Age seconds ago left it.
void LeaveRecovery(const std::u16string& Text, const std::string& FileName, int Age) {
    // Uses the program's own slot and writer, so the file has the form a window leaves. The slot
    // is let go when the function returns while the file stays, which makes it look like one whose
    // window is gone.
    std::unique_ptr<app::TRecoverySlot> slot = app::TRecoverySlot::Create(app::RecoveryFolder());
    TKestopad pad;
    pad.SetText(Text);
    app::TRecoveryWriter writer(pad);
    app::TRecoveryHeader document;
    document.FileName = FileName;
    writer.Start(slot->FileName(), document);
    // Step writes a part at a time and returns true while more is left. Running it to the end here
    // needs no event loop.
    while (writer.Step()) {
    }
    const timeval then{static_cast<time_t>(std::time(nullptr) - Age), 0};
    // Access and modification time are both set back by Age seconds; the offers are sorted by age,
    // so this decides the order of the questions. The ASSERT leaves only this function, which is
    // why callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    const timeval times[2] = {then, then};
    ASSERT_EQ(::utimes(slot->FileName().c_str(), times), 0);
}

TEST_F(FrmMain, TheOffersAtStartObeyTheirAnswers) {
    // Offered newest first: a damaged one, one declined, one kept for later, one taken.
    ASSERT_NO_FATAL_FAILURE(LeaveRecovery(u"damaged", "/damaged.txt", 10));
    // Asked for while this is the only recovery file, so the one found must be the one to damage.
    const std::string damaged = RecoveryFiles(1).front();
    std::string bytes = Bytes(damaged);
    // Flipping one bit in the middle keeps the size but makes the checksum disagree. Writing the
    // file again also sets its time to now, which leaves it the newest and so the first to be
    // offered.
    bytes[bytes.size() / 2] ^= 0x10;
    Write(damaged, bytes);
    ASSERT_NO_FATAL_FAILURE(LeaveRecovery(u"declined", "/declined.txt", 20));
    ASSERT_NO_FATAL_FAILURE(LeaveRecovery(u"for later", "/later.txt", 30));
    ASSERT_NO_FATAL_FAILURE(LeaveRecovery(u"taken", "", 40));
    ASSERT_NO_FATAL_FAILURE(LeaveRecovery(u"not reached", "/unasked.txt", 50));
    {
        // Four answers for five files: Yes to the fourth fills the window and ends the offers, so
        // the fifth is not asked about.
        TDialogScript script({Press(QMessageBox::Ok), Press(QMessageBox::No), Press(QMessageBox::Cancel), Press(QMessageBox::Yes)});
        Window().OfferRecoveredTexts();
        ASSERT_EQ(script.Messages.size(), 4u);
        const std::string stem = damaged.substr(0, damaged.size() - std::string(".recovery").size());
        EXPECT_EQ(script.Messages[0], "The unsaved text in \"" + damaged +
                                          "\" cannot be recovered: it is damaged (its checksum does not match its bytes).\n"
                                          "The file is kept as \"" + stem + ".damaged\".");
        EXPECT_NE(script.Messages[1].find("\"/declined.txt\""), std::string::npos);
        EXPECT_NE(script.Messages[2].find("\"/later.txt\""), std::string::npos);
        EXPECT_NE(script.Messages[3].find("of Untitled from"), std::string::npos) << script.Messages[3];
    }
    EXPECT_EQ(Pad().Text(), u"taken");
    EXPECT_EQ(Window().EditFile(), "");
    EXPECT_TRUE(Pad().Modified());
    // The damaged copy is renamed with its bytes untouched, so its text is not lost and it is no
    // longer offered.
    EXPECT_EQ(Bytes(damaged.substr(0, damaged.size() - std::string(".recovery").size()) + ".damaged"), bytes);

    // What another window starting now finds: the one kept and the one not reached.
    std::vector<std::string> offered;
    // Takes over the copies that no window holds. The declined one is gone, the damaged one has
    // another extension and the taken one belongs to this window, which leaves the 30 and 50
    // second old ones, newest first.
    for (const auto& slot : app::TRecoverySlot::TakeLeft(app::RecoveryFolder()))
        offered.push_back(app::ReadRecoveryFile(slot->FileName()).Header.FileName);
    EXPECT_EQ(offered, (std::vector<std::string>{"/later.txt", "/unasked.txt"}));
}

TEST_F(FrmMain, ARecoveryFileThatCannotBeWrittenIsSaidOnce) {
    // A plain file under the name of the state folder makes creating a folder below it fail,
    // whatever rights the user running the test has.
    Write(fFolder / "state", "a file where the folder should be");
    Pad().SetSelText(u"unsafe ");
    QWidget& bar = Child<QWidget>("OpenWarningBar");
    for (int i = 0; i < 400 && !bar.isVisible(); ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(bar.isVisible());
    const QString said = "Unsaved changes cannot be kept for recovery after a crash: Cannot create folder \"" +
                         QString::fromStdString((fFolder / "state" / "kestoed").string()) + "\". Not a directory.";
    EXPECT_EQ(Child<QLabel>("OpenWarningText").text(), said);
    Button("OpenWarningClose").click();
    // A second change makes another recovery write due, which fails as the first did. The wait
    // that follows, 150 rounds of 20 ms or about 3 seconds, has to outlast the window's delay
    // before writing; otherwise the hidden bar would prove nothing.
    Pad().SetSelText(u"again ");
    for (int i = 0; i < 150; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(bar.isVisible()) << "said once";
}

}  // namespace
}  // namespace kesto
