// The main window on a real X server (run under Xvfb with Qt's xcb platform): at its first
// start with the welcome text, and with a Pascal file of the corpus opened. Each screenshot is
// kept in the test's output folder, and the layout is checked on it: the menu bar, the three
// toolbar rows in order, the text, and the status panels with their widths and texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "app/FrmMain.h"
#include "app/StatusPanels.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"
#include "support/CorpusFiles.h"
#include "support/DialogScript.h"
#include "support/KeyEditorSteps.h"
#include "support/SettledShot.h"
#include "support/TempFolder.h"

namespace kesto {
namespace {

class FrmMainScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<app::TFrmMain>();
    }
    void TearDown() override {
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
    }

    void Show() {
        fWindow->move(0, 0);
        fWindow->show();
        ASSERT_TRUE(test::Pump([&] { return fWindow->windowHandle()->isExposed(); }));
        // Without the focus there is no blinking caret: the screen settles.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    }

    // The window as the X screen shows it once it has stopped changing, kept as Name.png.
    QImage Shot(const std::string& Name) {
        const QImage last = test::SettledShot(*fWindow);
        std::filesystem::create_directories(KESTO_SCREENSHOTS);
        EXPECT_TRUE(last.save(QString::fromStdString(std::string(KESTO_SCREENSHOTS) + "/" + Name + ".png")));
        return last;
    }

    // Where a child stands in the window.
    QRect Place(const char* Name) {
        auto* child = fWindow->findChild<QWidget*>(Name);
        if (child == nullptr) {
            ADD_FAILURE() << "no " << Name;
            return {};
        }
        EXPECT_TRUE(child->isVisible()) << Name;
        return {child->mapTo(fWindow.get(), QPoint(0, 0)), child->size()};
    }

    // The menu bar, then the toolbar rows in order, then the text, then the status bar; the
    // panels have their widths, and ink exactly where they have text.
    void ExpectTheLayout(const QImage& Shot) {
        const QRect bar = {fWindow->menuBar()->mapTo(fWindow.get(), QPoint(0, 0)), fWindow->menuBar()->size()};
        const QRect row1 = Place("ToolbarRow1"), row2 = Place("ToolbarRow2"), row3 = Place("ToolbarRow3");
        const QRect text = Place("Kestopad1"), status = Place("StatusBar1");
        EXPECT_LE(bar.bottom(), row1.top());
        EXPECT_LT(row1.bottom(), row2.top());
        EXPECT_LT(row2.bottom(), row3.top());
        EXPECT_LT(row3.bottom(), text.top());
        EXPECT_LT(text.bottom(), status.top());
        EXPECT_LE(status.bottom(), fWindow->height());
        for (const QRect& row : {row1, row2, row3}) EXPECT_GT(test::Ink(Shot, row), 200) << "a row of buttons shows";
        EXPECT_GT(test::Ink(Shot, text), 2000) << "the text shows";

        const app::TStatusPanels& panels = fWindow->StatusBar1();
        const std::vector<int> widths = {80, 80, 80, 55, 15, 80, 4, 150, 135, 50};
        ASSERT_EQ(panels.Count(), 10);
        for (int i = 0; i < panels.Count(); ++i) {
            const QRect r = panels.PanelRect(i);
            EXPECT_EQ(r.width(), widths[i]) << "panel " << i;
            // Inside the bevel.
            const QRect inside = r.translated(status.topLeft()).adjusted(2, 2, -2, -2);
            if (inside.isEmpty()) continue;
            if (panels.Panel(i).Text.isEmpty())
                EXPECT_EQ(test::Ink(Shot, inside), 0) << "panel " << i << " is empty";
            else
                EXPECT_GT(test::Ink(Shot, inside), 20) << "panel " << i << " shows \"" << panels.Panel(i).Text.toStdString() << "\"";
        }
    }

    // Where a text of a paragraph stands on the screen, in the window's coordinates.
    QRect TextArea(int Paragraph, const std::u16string& Text) {
        TKestopad& pad = fWindow->Kestopad1();
        const QPoint origin = QtWidgetOf(pad)->mapTo(fWindow.get(), QPoint(0, 0));
        TKestoNavigator from(&pad), to(&pad);
        from.SetParNumber(Paragraph);
        const ParInfo* par = pad.IParList().ParPtr(Paragraph);
        const std::size_t at = std::u16string_view(par->ParText, static_cast<std::size_t>(ParGetLength(par))).find(Text);
        EXPECT_NE(at, std::u16string::npos) << "paragraph " << Paragraph;
        from.SetParOffset(static_cast<std::int32_t>(at));
        to.SetParNumber(Paragraph);
        to.SetParOffset(static_cast<std::int32_t>(at + Text.size()));
        const int top = from.DisplayY() - pad.LineBase();
        return QRect(QPoint(from.DisplayX(), top) + origin, QPoint(to.DisplayX() - 1, top + pad.LineHeightRT() - 1) + origin);
    }

    std::unique_ptr<app::TFrmMain> fWindow;

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

TEST_F(FrmMainScreen, TheFirstStartShowsTheWelcomeText) {
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(fWindow->windowTitle(), "Kesto Editor - Untitled");
    const QImage shot = Shot("welcome");
    ExpectTheLayout(shot);
    EXPECT_EQ(fWindow->StatusBar1().Panel(0).Text, " Pos: 0");
    EXPECT_EQ(fWindow->StatusBar1().Panel(5).Text, "INSERT");
}

TEST_F(FrmMainScreen, APascalFileOpens) {
    const char* corpus = std::getenv("KESTO_CORPUS");
    ASSERT_NE(corpus, nullptr) << "KESTO_CORPUS names the corpus folder";
    const std::string file = std::string(corpus) + "/pascal-1mb.pas";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    fWindow->LoadFile(file);
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(fWindow->windowTitle(), "Kesto Editor - pascal-1mb.pas <" + QString(TEncoding(fWindow->FileFormat().Encoding).Name()) + ">");
    const QString breaks = fWindow->findChild<QLabel*>("LineBreakLabel")->text();
    EXPECT_EQ(breaks, fWindow->FileFormat().LineBreak == pbCRLF ? "CRLF" : "LF");
    const QImage shot = Shot("pascal");
    ExpectTheLayout(shot);
    EXPECT_EQ(fWindow->StatusBar1().Panel(1).Text, " parg: 1");
}

// How many pixels of the area are within a few steps of the colour.
int CountNear(const QImage& Shot, const QRect& Area, QColor Colour, int Tolerance = 40) {
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QColor c = Shot.pixelColor(x, y);
            if (std::abs(c.red() - Colour.red()) <= Tolerance && std::abs(c.green() - Colour.green()) <= Tolerance &&
                std::abs(c.blue() - Colour.blue()) <= Tolerance)
                ++n;
        }
    return n;
}

// The dark pixels of a word drawn black on white in the font, as the control draws it.
int InkOf(const QString& Word, QFont Font) {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(Font);
    painter.setPen(Qt::black);
    painter.drawText(4, 40, Word);
    painter.end();
    return CountNear(image, image.rect(), Qt::black, 110);
}

TEST_F(FrmMainScreen, APascalFileShowsItsHighlighting) {
    const std::string file = test::PascalSource("packages/fcl-sound/src/fpwavformat.pas");
    ASSERT_FALSE(file.empty()) << "the Free Pascal sources (fpc-source) are missing";
    fWindow->findChild<QRadioButton*>("EmptyPicture")->click();  // plain white behind the text
    fWindow->LoadFile(file);
    ASSERT_TRUE(fWindow->findChild<QRadioButton*>("SyntaxDelphi")->isChecked());
    ASSERT_NO_FATAL_FAILURE(Show());
    const QImage shot = Shot("pascal-highlighted");
    TKestopad& pad = fWindow->Kestopad1();
    const auto area = [&](int line, const std::u16string& text) { return TextArea(line, text); };
    const QColor black(0, 0, 0), blue(0, 0, 255), red(255, 0, 0), silver(192, 192, 192), teal(0, 128, 128), white(255, 255, 255);

    // Keywords are bold and black: as much ink as the bold word drawn apart, more than the plain one.
    const QRect unit = area(15, u"unit");
    const QFont font = ToQFont(pad.Font());
    QFont bold = font;
    bold.setBold(true);
    const int ink = CountNear(shot, unit, black, 110), plainInk = InkOf("unit", font), boldInk = InkOf("unit", bold);
    EXPECT_LT(std::abs(ink - boldInk), std::abs(ink - plainInk)) << "ink " << ink << ", bold " << boldInk << ", plain " << plainInk;
    EXPECT_GT(CountNear(shot, area(15, u"fpwavformat"), black, 110), 20) << "a name is plain black text";

    // A brace comment is blue, with no black in it.
    const QRect comment = area(28, u"{ WAVE form wFormatTag IDs }");
    EXPECT_GT(CountNear(shot, comment, blue, 60), 30);
    EXPECT_EQ(CountNear(shot, comment, black, 60), 0);
    // A directive is white on teal.
    const QRect directive = area(17, u"{$mode objfpc}");
    EXPECT_GT(CountNear(shot, directive, teal, 20), directive.width() * directive.height() / 2);
    EXPECT_GT(CountNear(shot, directive, white, 60), 10);
    // A string is black on silver.
    const QRect string = area(22, u"'RIFF'");
    EXPECT_GT(CountNear(shot, string, silver, 12), string.width() * string.height() / 2);
    EXPECT_GT(CountNear(shot, string, black, 90), 10);
    // Numbers are red, decimal and hexadecimal; the name before them is not.
    EXPECT_GT(CountNear(shot, area(26, u"1;").adjusted(0, 0, -3, 0), red, 80), 5);
    EXPECT_GT(CountNear(shot, area(29, u"$0000"), red, 80), 15);
    EXPECT_EQ(CountNear(shot, area(26, u"AUDIO_FORMAT_PCM"), red, 80), 0);
}

TEST_F(FrmMainScreen, AnHtmlFileShowsItsHighlighting) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("kesto-screen-" + std::to_string(::getpid()) + ".html");
    std::ofstream(file) << "<!DOCTYPE html>\n<html lang=\"en\">\n<!-- see http://www.example.org -->\n"
                           "<p class=\"note\">Fish &amp; chips</p> <zz>\n";
    fWindow->findChild<QRadioButton*>("EmptyPicture")->click();
    fWindow->LoadFile(file.string());
    std::filesystem::remove(file);
    ASSERT_TRUE(fWindow->findChild<QRadioButton*>("SyntaxHtml")->isChecked());
    ASSERT_NO_FATAL_FAILURE(Show());
    const QImage shot = Shot("html-highlighted");
    TKestopad& pad = fWindow->Kestopad1();
    const QPoint origin = QtWidgetOf(pad)->mapTo(fWindow.get(), QPoint(0, 0));
    const auto area = [&](int line, const std::u16string& text) {
        TKestoNavigator from(&pad), to(&pad);
        const std::u16string par(pad.IParList().ParPtr(line)->ParText, static_cast<std::size_t>(ParGetLength(pad.IParList().ParPtr(line))));
        const std::size_t at = par.find(text);
        EXPECT_NE(at, std::u16string::npos) << "line " << line;
        from.SetParNumber(line);
        from.SetParOffset(static_cast<std::int32_t>(at));
        to.SetParNumber(line);
        to.SetParOffset(static_cast<std::int32_t>(at + text.size()));
        const int top = from.DisplayY() - pad.LineBase();
        return QRect(QPoint(from.DisplayX(), top) + origin, QPoint(to.DisplayX() - 1, top + pad.LineHeightRT() - 1) + origin);
    };
    const QColor blue(0, 0, 255), navy(0, 0, 128), green(0, 128, 0), gray(128, 128, 128), olive(128, 128, 0),
        fuchsia(255, 0, 255), red(255, 0, 0), black(0, 0, 0);
    // Brackets blue, names navy, attribute names green, values gray; text black.
    EXPECT_GT(CountNear(shot, area(3, u"<"), blue, 60), 3);
    EXPECT_GT(CountNear(shot, area(3, u"p "), navy, 40), 5);
    EXPECT_GT(CountNear(shot, area(3, u"class="), green, 60), 10);
    EXPECT_GT(CountNear(shot, area(3, u"\"note\""), gray, 40), 10);
    EXPECT_GT(CountNear(shot, area(3, u"Fish"), black, 110), 10);
    EXPECT_EQ(CountNear(shot, area(3, u"Fish"), blue, 60), 0);
    // A reference fuchsia, an unknown tag red.
    EXPECT_GT(CountNear(shot, area(3, u"&amp;"), fuchsia, 60), 10);
    EXPECT_GT(CountNear(shot, area(3, u"zz"), red, 60), 5);
    // The comment olive; the address in it blue, underlined as a link: a line of blue at its foot.
    EXPECT_GT(CountNear(shot, area(2, u"see"), olive, 60), 5);
    const QRect address = area(2, u"http://www.example.org");
    EXPECT_GT(CountNear(shot, address, blue, 60), 40);
    EXPECT_EQ(CountNear(shot, address, olive, 40), 0);
    int underline = 0;
    for (int y = address.center().y(); y <= address.bottom(); ++y)
        underline = std::max(underline, CountNear(shot, QRect(address.left(), y, address.width(), 1), blue, 60));
    EXPECT_GT(underline, address.width() * 3 / 4) << "underlined";
}

// A keyword added through "Custom Keywords..." takes its colour in the text once "Custom" is
// the syntax choice.
TEST_F(FrmMainScreen, ACustomKeywordAddedInTheKeywordEditorIsHighlighted) {
    test::TTempFolder folder;
    folder.Write("notes.dat", "alpha beta gamma\n");
    fWindow->findChild<QRadioButton*>("EmptyPicture")->click();
    fWindow->LoadFile(folder.Path("notes.dat"));
    fWindow->findChild<QRadioButton*>("SyntaxCustom")->click();
    ASSERT_NO_FATAL_FAILURE(Show());
    {
        test::TDialogScript script({[](QWidget& Dialog) {
            test::AddKey(Dialog, "beta");
            {
                test::TDialogScript colour({[](QWidget& Colours) {
                    auto* dialog = qobject_cast<QColorDialog*>(&Colours);
                    ASSERT_NE(dialog, nullptr);
                    dialog->setCurrentColor(QColor(255, 0, 0));
                    dialog->accept();
                }});
                QTest::mouseClick(Dialog.findChild<QPushButton*>("BtnForegnd"), Qt::LeftButton);
            }
            QTest::mouseClick(Dialog.findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
        }});
        fWindow->findChild<QAction*>("CustomKeywords1")->trigger();
    }
    ASSERT_EQ(fWindow->Kestopad1().Keywords().Count(), 1);
    const QImage shot = Shot("custom-keyword");
    const QColor red(255, 0, 0);
    EXPECT_GT(CountNear(shot, TextArea(0, u"beta"), red, 80), 20) << "the keyword is red";
    EXPECT_EQ(CountNear(shot, TextArea(0, u"alpha"), red, 80), 0);
    EXPECT_EQ(CountNear(shot, TextArea(0, u"gamma"), red, 80), 0);
}

}  // namespace
}  // namespace kesto
