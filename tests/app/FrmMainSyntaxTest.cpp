// The main window's syntax choice on Qt's offscreen platform: the extension table, a Pascal
// file opened with the "Delphi" choice, and the highlighter settings the window ships with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/FrmMain.h"
#include "platform/qt/QtGraphics.h"
#include "support/DialogScript.h"
#include "support/KeyEditorSteps.h"
#include "support/TempFolder.h"

namespace kesto {
namespace {

// Each extension is given in upper case with its dot. An extension outside the table, such as
// ".DAT", and a name with none at all both give an empty language with both flags false. That
// differs from "None", which ".TXT" gives: the file tests below show that ".dat" leaves the
// current choice alone, while ".txt" switches to "None".
TEST(LanguageFromExtension, GivesTheChoiceAndTheKindOfFile) {
    struct TCase {
        const char* ext;
        const char* language;
        bool sourceCode, txtFile;
    };
    for (const TCase& c : std::vector<TCase>{{".PAS", "Delphi", true, false},
                                             {".DPR", "Delphi", true, false},
                                             {".CPP", "C++", true, false},
                                             {".HPP", "C++", true, false},
                                             {".C", "C++", true, false},
                                             {".HTM", "Html", false, false},
                                             {".HTML", "Html", false, false},
                                             {".SQL", "Sql", true, false},
                                             {".INI", "Ini", false, false},
                                             {".TXT", "None", false, true},
                                             {".DAT", "", false, false},
                                             {"", "", false, false}}) {
        // Both flags start as the opposite of what is expected, so a call that leaves one
        // unwritten fails. For ".PAS", sourceCode starts false and must become true, and txtFile
        // starts true and must become false.
        bool sourceCode = !c.sourceCode, txtFile = !c.txtFile;
        EXPECT_EQ(app::TFrmMain::LanguageFromExtension(c.ext, sourceCode, txtFile), c.language) << c.ext;
        EXPECT_EQ(sourceCode, c.sourceCode) << c.ext;
        EXPECT_EQ(txtFile, c.txtFile) << c.ext;
    }
}

// Builds a new main window on the Qt graphics backend for each test. Tests drive it by clicking
// widgets found by object name or by loading small files, then read the text control's highlighter
// and parse records.
class FrmMainSyntax : public testing::Test {
protected:
    void SetUp() override {
        // The backend must be in place before the window is constructed; the one it replaces is
        // kept so that TearDown can put it back.
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<app::TFrmMain>();
    }
    void TearDown() override {
        // The window has to go while the Qt backend is still installed. Leaving this to the
        // destructor would be too late: members are destroyed in reverse order of declaration, so
        // fBackend would go before fWindow.
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
    }

    // "Delphi" looks up the button named "SyntaxDelphi". The match is exact, case included, and
    // the result is dereferenced at once, so Language must name an existing button.
    QRadioButton& Choice(const char* Language) { return *fWindow->findChild<QRadioButton*>(QString("Syntax") + Language); }
    QCheckBox& Urls() { return *fWindow->findChild<QCheckBox*>("InternetUrls"); }
    std::string Open(const char* Name, const char* Text) {
        const std::string file = (std::filesystem::path(fFolder.Path()) / Name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before LoadFile reads the file. Binary mode writes the text's bytes unchanged.
        std::ofstream(file, std::ios::binary) << Text;
        fWindow->LoadFile(file);
        return file;
    }
    TKestopad& Pad() { return fWindow->Kestopad1(); }

    test::TTempFolder fFolder;
    std::unique_ptr<app::TFrmMain> fWindow;

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

TEST_F(FrmMainSyntax, OnlyTheBuiltChoicesCanBeMade) {
    for (const char* language : {"None", "Delphi", "Html", "Custom"}) EXPECT_TRUE(Choice(language).isEnabled()) << language;
    for (const char* language : {"C++", "SQL", "Ini"}) EXPECT_FALSE(Choice(language).isEnabled()) << language;
    EXPECT_TRUE(Urls().isEnabled());
    EXPECT_TRUE(Urls().isChecked()) << "as a first start's settings have it";
    EXPECT_TRUE(Choice("None").isChecked());
    // With "None" there is no language highlighter to sit under, so the URL highlighter is linked
    // to the control directly.
    EXPECT_EQ(Pad().Highlighter(), &fWindow->URLHighlighter1());
}

// The order of the files matters, because one window carries its choice from one to the next.
// "data.dat" proves something only because "Delphi" is already chosen, "notes.txt" moves away from
// it so that "main.dpr" has to bring it back, and "x.cpp" has to replace "Html".
TEST_F(FrmMainSyntax, APascalFileSelectsDelphiAndOtherFilesWhatTheirExtensionSays) {
    Open("unit1.PaS", "begin x := 42; end.");
    EXPECT_TRUE(Choice("Delphi").isChecked());
    EXPECT_EQ(Pad().Highlighter(), &fWindow->OOPHighlighter1());
    EXPECT_FALSE(Pad().ApplyKeyWords());
    EXPECT_FALSE(Pad().ApplyStartStopKeys());
    // Parses every paragraph now, as the range includes its last index, so the records can be read
    // without waiting for events.
    Pad().DoDynParse(0, Pad().ParagraphCount() - 1, false);
    const ParInfo* par = Pad().IParList().ParPtr(0);
    // ParExtra is read only after this check, since a paragraph that is not extended has no
    // records there.
    ASSERT_TRUE(ParIsExtended(par));
    EXPECT_EQ(par->ParExtra->DynCodes.front().Context, 1) << "begin is a keyword";

    Open("data.dat", "x");
    EXPECT_TRUE(Choice("Delphi").isChecked()) << "an unknown extension changes nothing";
    Open("notes.txt", "begin");
    EXPECT_TRUE(Choice("None").isChecked());
    EXPECT_EQ(Pad().Highlighter(), &fWindow->URLHighlighter1());
    EXPECT_EQ(ParGetDynCount(Pad().IParList().ParPtr(0)), 0);
    Open("main.dpr", "program p;");
    EXPECT_TRUE(Choice("Delphi").isChecked());
    Open("page.HTM", "<b>x</b>");
    EXPECT_TRUE(Choice("Html").isChecked());
    EXPECT_EQ(Pad().Highlighter(), &fWindow->HtmlHighlighter1());
    Open("x.cpp", "int x;");
    EXPECT_TRUE(Choice("None").isChecked()) << "no C++ highlighter yet: none rather than another language's";
}

// "Internet urls" puts the URL highlighter under the language highlighter, finding addresses
// in its comments, or links it alone for "None", finding them in all the text.
TEST_F(FrmMainSyntax, InternetUrlsChainsTheAddressHighlighterWithTheScopeOfTheChoice) {
    struct TCase {
        const char* language;
        bool urls;
        const char* text;
        std::vector<std::int32_t> addresses;  // where addresses start
    };
    // In the first row the braces hold the address at offset 2, while the one at offset 14 lies
    // outside the comment and must not be found. The "Html" row works the same way, with "<!-- "
    // putting its address at 5.
    for (const TCase& c : std::vector<TCase>{
             {"Delphi", true, "{ www.a.org } www.b.org", {2}},
             {"Html", true, "<!-- www.a.org --> www.b.org", {5}},
             {"None", true, "x www.a.org", {2}},
             {"Delphi", false, "{ www.a.org }", {}},
             {"Html", false, "<!-- www.a.org -->", {}},
             {"None", false, "www.a.org", {}},
         }) {
        SCOPED_TRACE(std::string(c.language) + (c.urls ? " with" : " without") + " Internet urls");
        Choice(c.language).click();
        // A click toggles the box and the window is shared by all rows, so it is clicked only when
        // its state differs from the one wanted.
        if (Urls().isChecked() != c.urls) Urls().click();
        TURLHighlighter& urls = fWindow->URLHighlighter1();
        EXPECT_EQ(fWindow->OOPHighlighter1().SubHighlighter(), c.urls && std::string(c.language) == "Delphi" ? &urls : nullptr);
        EXPECT_EQ(fWindow->HtmlHighlighter1().SubHighlighter(), c.urls && std::string(c.language) == "Html" ? &urls : nullptr);
        if (std::string(c.language) == "None") {
            EXPECT_EQ(Pad().Highlighter(), c.urls ? &urls : nullptr);
        }
        // The scope follows the language even when the addresses are switched off.
        EXPECT_EQ(urls.Scope(), std::string(c.language) == "None" ? 0 : 3);
        // Widens the text one char at a time, which is right only for ASCII.
        Pad().SetText(std::u16string(c.text, c.text + std::strlen(c.text)));
        Pad().DoDynParse(0, 0, false);
        std::vector<std::int32_t> found;
        const ParInfo* par = Pad().IParList().ParPtr(0);
        // Keeps only records with context 1025, one above the URL highlighter's base context of
        // 1024, so records of the surrounding comment are not counted.
        for (std::int32_t i = 0; i < ParGetDynCount(par); ++i)
            if (const DynInfoRec& r = par->ParExtra->DynCodes[static_cast<std::size_t>(i)]; r.Context == 1025) found.push_back(r.DynOffset);
        EXPECT_EQ(found, c.addresses);
    }
}

TEST_F(FrmMainSyntax, TheChoiceLinksAndUnlinksThePascalHighlighter) {
    Choice("Delphi").click();
    EXPECT_EQ(Pad().Highlighter(), &fWindow->OOPHighlighter1());
    // The box starts checked, so this click turns addresses off. "None" then leaves the control
    // with no highlighter at all.
    Urls().click();
    Choice("None").click();
    EXPECT_EQ(Pad().Highlighter(), nullptr);
}

TEST_F(FrmMainSyntax, ThePascalHighlighterHasTheWindowsLooks) {
    TOOPHighlighter& h = fWindow->OOPHighlighter1();
    EXPECT_FALSE(h.ComponentState().Contains(csLoading));
    // Keys are addressed by position, so inserting or reordering built-in keywords shifts the
    // indexes used below.
    const auto key = [&](int i) { return h.Keywords().Key(i).BasicPart; };
    EXPECT_EQ(key(0), (TKeywordInfo{{woWholeWordsOnly}, 1, 1, 0, -1, clBlack})) << "and: its group's look";
    EXPECT_EQ(key(4).Foregnd, RGB(0, 64, 128)) << "begin";
    EXPECT_EQ(key(50).Foregnd, clRed) << "procedure";
    EXPECT_EQ(key(90), (TKeywordInfo{{woWholeWordsOnly}, 1, 7, 0, clYellow, clGray})) << "an assembler word";
    EXPECT_EQ(key(246), (TKeywordInfo{{woWholeWordsOnly}, 1, 7, 0, clYellow, clGray})) << "TEST is an assembler word too";
    EXPECT_EQ(key(251).ContextNumber, 9) << "a symbol";
    EXPECT_EQ(h.StartStopKeys().Key(TOOPHighlighter::ssBrace).Attributes.Foregnd, clBlue);
    EXPECT_EQ(h.StartStopKeys().Key(TOOPHighlighter::ssSingleLine).Attributes.Foregnd, clNavy);
    EXPECT_EQ(h.StartStopKeys().Key(TOOPHighlighter::ssAsm).Attributes.Style, 8) << "strike-out";
    EXPECT_EQ(h.NumberHighlighter().Foreground(), clRed);
}

TEST_F(FrmMainSyntax, TheHtmlAndAddressHighlightersHaveTheWindowsLooks) {
    THtmlHighlighter& html = fWindow->HtmlHighlighter1();
    EXPECT_FALSE(html.ComponentState().Contains(csLoading));
    EXPECT_TRUE(html.ScriptContent().AltFont());
    EXPECT_EQ(html.ScriptContent().Background(), clWindow);
    EXPECT_EQ(html.ScriptTag().Background(), -1);
    EXPECT_EQ(html.HtmlComment().Foreground(), clOlive);
    EXPECT_FALSE(html.XMLSyntax());
    TURLHighlighter& urls = fWindow->URLHighlighter1();
    EXPECT_EQ(urls.BaseContext(), 1024);
    EXPECT_TRUE(urls.LaunchURLs());
    EXPECT_FALSE(urls.DblClickLaunch());
    EXPECT_FALSE(urls.Priority());
    EXPECT_EQ(urls.OtherURL().Background(), clInfoBk);
    for (const TURLType kind : {urlWeb, urlEmail, urlNNTP, urlFile, urlOther}) EXPECT_EQ(urls.Style(kind).Cursor, crHandPoint);
}

// The records of a paragraph that parsing put there, with their offsets.
std::vector<DynInfoRec> Records(TKestopad& Pad, int Paragraph) {
    // Parses again on each call, so the result reflects the lists and the choice as they stand
    // now.
    Pad.DoDynParse(0, Pad.ParagraphCount() - 1, false);
    const ParInfo* par = Pad.IParList().ParPtr(Paragraph);
    if (!ParIsExtended(par)) return {};
    // Returns a copy, which a later parse cannot change.
    return {par->ParExtra->DynCodes.begin(), par->ParExtra->DynCodes.end()};
}

// "Custom Keywords..." and "Custom Start-stop keys..." edit the control's own lists, which the
// "Custom" choice applies at once.
TEST_F(FrmMainSyntax, TheCustomListsAreEditedInTheKeywordEditorAndAppliedWithCustom) {
    Open("notes.dat", "alpha beta (gamma)");
    // Chosen after the file is opened; the ".dat" extension does not change the choice.
    Choice("Custom").click();
    EXPECT_TRUE(Pad().ApplyKeyWords());
    EXPECT_TRUE(Pad().ApplyStartStopKeys());
    EXPECT_EQ(Pad().Highlighter(), &fWindow->URLHighlighter1()) << "addresses in the plain text, as for None";
    {
        // The script must exist before the action is triggered, because its step is what fills in
        // and closes the dialog.
        test::TDialogScript script({[](QWidget& Dialog) {
            EXPECT_EQ(Dialog.windowTitle(), "Keywords editor");
            test::AddKey(Dialog, "beta");
            Dialog.findChild<QCheckBox*>("ChkBBold")->click();
            Dialog.findChild<QPushButton*>("OKBtn")->click();
        }});
        fWindow->findChild<QAction*>("CustomKeywords1")->trigger();
    }
    ASSERT_EQ(Pad().Keywords().Count(), 1);
    std::vector<DynInfoRec> records = Records(Pad(), 0);
    // One record starts the keyword and one ends it: "alpha " takes offsets 0 to 5, so "beta"
    // starts at 6 and the text after it at 10.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].DynOffset, 6);
    // The mask keeps the low six bits, so higher bits of the style do not affect the comparison.
    EXPECT_EQ(records[0].DynStyle & 0x3F, 1) << "bold";
    EXPECT_EQ(records[1].DynOffset, 10);

    {
        test::TDialogScript script({[](QWidget& Dialog) {
            EXPECT_EQ(Dialog.windowTitle(), "Start-Stop keys Editor");
            {
                // Adding a key asks two questions, answered in turn with the start key "(" and the
                // stop key ")". This inner script is set up before the click that raises them.
                test::TDialogScript prompts({test::EnterText("("), test::EnterText(")")});
                Dialog.findChild<QPushButton*>("btnAdd")->click();
            }
            Dialog.findChild<QPushButton*>("OKBtn")->click();
        }});
        fWindow->findChild<QAction*>("CustomStartStopKeys1")->trigger();
    }
    ASSERT_EQ(Pad().StartStopKeys().Count(), 1);
    records = Records(Pad(), 0);
    // The first two records are still those of "beta", so the section's first record is at index
    // 2. Its offset is 11, after "alpha beta ". The count is only a lower bound, as what follows
    // is not checked here.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[2].DynOffset, 11) << "the section opens at its start key";
    // The sign tells the two lists apart: a negative index refers to a start-stop key.
    EXPECT_LT(records[2].KeyIndex[0], 0) << "a section's key";

    // Without "Custom" the lists are kept but not applied.
    Choice("None").click();
    // The URL highlighter is still linked under "None", but this text has no address, so no
    // records remain.
    EXPECT_TRUE(Records(Pad(), 0).empty());
    EXPECT_EQ(Pad().Keywords().Count(), 1);
}

}  // namespace
}  // namespace kesto
