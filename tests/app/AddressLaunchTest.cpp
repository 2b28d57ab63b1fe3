// Opening addresses from the main window on a real X server (run under Xvfb with Qt's xcb
// platform), clicked with real X input from xdotool. Qt opens an address on a plain X session
// with xdg-open, found on PATH: a fake one, first on PATH, writes down its arguments and opens
// nothing. The window runs in an empty scratch folder, where a command smuggled in through an
// address would leave its files.
//
// Each test runs in a process of its own: Qt keeps the program it found for addresses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QRadioButton>
#include <QUrl>
#include <QWindow>

#include "MessageBoxWatch.h"
#include "app/FrmMain.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"
#include "support/SettledShot.h"

namespace kesto {
namespace {

namespace fs = std::filesystem;

class AddressLaunch : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
        fRoot = fs::temp_directory_path() / ("kesto-launch-" + std::to_string(::getpid()));
        fs::create_directories(fRoot / "work");
        fs::create_directories(fRoot / "bin");
        fPreviousFolder = fs::current_path();
        fs::current_path(fRoot / "work");
        fPreviousPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        ::unsetenv("BROWSER");
        ::unsetenv("DEFAULT_BROWSER");
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<app::TFrmMain>();
    }
    void TearDown() override {
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
        ::setenv("PATH", fPreviousPath.c_str(), 1);
        fs::current_path(fPreviousFolder);
        fs::remove_all(fRoot);
    }

    // The fake xdg-open, first on PATH: one line with the number of its arguments, then each
    // on a line of its own.
    void InstallFakeXdgOpen() {
        const fs::path fake = fRoot / "bin" / "xdg-open";
        std::ofstream(fake) << "#!/bin/sh\n{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '"
                            << Log().string() << "'\n";
        fs::permissions(fake, fs::perms::owner_all);
        ::setenv("PATH", ((fRoot / "bin").string() + ":" + fPreviousPath).c_str(), 1);
    }
    // Nothing on PATH opens addresses.
    void RemoveEveryHandler() { ::setenv("PATH", (fRoot / "bin").string().c_str(), 1); }

    fs::path Log() const { return fRoot / "xdg-open.log"; }
    // The fake's calls so far, each its list of arguments; waits a little for a call to come.
    std::vector<std::vector<std::string>> Calls(std::size_t Expected) {
        std::vector<std::vector<std::string>> calls;
        for (int i = 0; i < 100; ++i) {
            calls.clear();
            std::ifstream log(Log());
            for (std::string count; std::getline(log, count);) {
                std::vector<std::string>& call = calls.emplace_back();
                for (int a = std::atoi(count.c_str()); a > 0 && std::getline(log, call.emplace_back()); --a) {
                }
            }
            if (calls.size() >= Expected) break;
            test::Pump([start = std::chrono::steady_clock::now()] { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(50); });
        }
        return calls;
    }

    // Opens a plain text ("None", addresses highlighted) and shows the window.
    void ShowText(const std::string& Text) {
        const fs::path file = fRoot / "addresses.txt";
        std::ofstream(file, std::ios::binary) << Text;
        fWindow->LoadFile(file.string());
        ASSERT_TRUE(fWindow->findChild<QRadioButton*>("SyntaxNone")->isChecked());
        fWindow->move(0, 0);
        fWindow->show();
        ASSERT_TRUE(test::Pump([&] { return fWindow->windowHandle()->isExposed(); }));
        fWindow->Kestopad1().DoDynParse(0, fWindow->Kestopad1().ParagraphCount() - 1, false);
    }
    // A real click on the character at offset Offset of paragraph Par.
    void Click(std::int32_t Par, std::int32_t Offset) {
        TKestopad& pad = fWindow->Kestopad1();
        TKestoNavigator nav(&pad);
        nav.SetParNumber(Par);
        nav.SetParOffset(Offset);
        const QPoint at = QtWidgetOf(pad)->mapToGlobal(
            QPoint(nav.DisplayX() + 2, nav.DisplayY() - pad.LineBase() + pad.LineHeightRT() / 2));
        test::RunPumping(KESTO_XDOTOOL, {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    }
    // What the highlighter marked as the address there.
    std::string AddressAt(std::int32_t Par, std::int32_t Offset) {
        TKestopad& pad = fWindow->Kestopad1();
        TKestoNavigator nav(&pad);
        nav.SetParNumber(Par);
        nav.SetParOffset(Offset);
        nav.RightOfDyn();
        const std::int32_t from = nav.BackToDyn(0) ? nav.ParOffset() : 0;
        nav.SetParNumber(Par);
        nav.SetParOffset(Offset);
        nav.RightOfDyn();
        const std::int32_t to = nav.ForwardToDyn(pad.CharCount()) ? nav.ParOffset() : ParGetLength(nav.Par());
        const ParInfo* par = pad.IParList().ParPtr(Par);
        return std::string(par->ParText + from, par->ParText + to);
    }
    // Whatever the scratch folder holds.
    std::vector<std::string> WorkFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fRoot / "work")) names.push_back(entry.path().filename().string());
        return names;
    }

    std::unique_ptr<app::TFrmMain> fWindow;

private:
    fs::path fRoot, fPreviousFolder;
    std::string fPreviousPath;
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

std::string Decoded(const std::string& Argument) { return QUrl::fromPercentEncoding(QByteArray::fromStdString(Argument)).toStdString(); }

TEST_F(AddressLaunch, AnAddressFullOfShellCharactersIsOneArgumentAndRunsNothing) {
    InstallFakeXdgOpen();
    // A parenthesis ends an address: "$(" stops it there. An address changed by the launch
    // handler may hold anything, blanks, quotes and parentheses included.
    ASSERT_NO_FATAL_FAILURE(ShowText("see http://example.org/a;touch${IFS}pwned1;`touch${IFS}pwned2`|x&y$(touch pwned3) now\n"
                                     "and www.example.org/b\n"));
    const std::string address = AddressAt(0, 6);
    ASSERT_EQ(address, "http://example.org/a;touch${IFS}pwned1;`touch${IFS}pwned2`|x&y$");
    Click(0, 10);
    std::vector<std::vector<std::string>> calls = Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 1u) << "one argument";
    EXPECT_EQ(Decoded(calls[0][0]), address) << calls[0][0];

    const std::string handled = "http://example.org/$(touch pwned4) \"q\" 'r' `touch pwned5`;touch pwned6";
    fWindow->URLHighlighter1().OnURLLaunch = [&](TComponent*, std::u16string& URL) {
        URL = std::u16string(handled.begin(), handled.end());
        return true;
    };
    Click(1, 6);
    calls = Calls(2);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(calls[1].size(), 1u) << "one argument";
    EXPECT_EQ(Decoded(calls[1][0]), handled) << calls[1][0];
    EXPECT_TRUE(WorkFiles().empty()) << "no command ran";
}

TEST_F(AddressLaunch, AddressesWithoutTheirSchemeOpenWithTheOneTheyImply) {
    InstallFakeXdgOpen();
    ASSERT_NO_FATAL_FAILURE(ShowText("Go to WWW.example.org. Or write to jo@example.org.\n"));
    Click(0, 8);
    Click(0, 37);
    const std::vector<std::vector<std::string>> calls = Calls(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"http://www.example.org"}) << "host names in small letters, as URLs have them";
    EXPECT_EQ(calls[1], std::vector<std::string>{"mailto:jo@example.org"});
}

TEST_F(AddressLaunch, AFileAddressAsksFirstShowingTheWholeAddress) {
    InstallFakeXdgOpen();
    ASSERT_NO_FATAL_FAILURE(ShowText("the hosts: file:///etc/hosts\n"));
    {
        test::TMessageBoxWatch no(KESTO_XDOTOOL, "address-question", "Escape");
        Click(0, 15);
        ASSERT_TRUE(test::Pump([&] { return !no.Text.isEmpty() && QApplication::activeModalWidget() == nullptr; }))
            << "a question showed and was answered";
        EXPECT_TRUE(no.Text.contains("file:///etc/hosts")) << no.Text.toStdString();
        EXPECT_GT(test::Ink(no.Shot, no.Shot.rect()), 200) << "the question is on the screen";
    }
    EXPECT_TRUE(Calls(0).empty()) << "declined: nothing opened";
    {
        test::TMessageBoxWatch yes(KESTO_XDOTOOL, "address-question-yes", "alt+y");
        Click(0, 15);
        ASSERT_TRUE(test::Pump([&] { return !yes.Text.isEmpty() && QApplication::activeModalWidget() == nullptr; }));
    }
    const std::vector<std::vector<std::string>> calls = Calls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"file:///etc/hosts"});
}

TEST_F(AddressLaunch, AFailedLaunchShowsAMessage) {
    RemoveEveryHandler();
    ASSERT_NO_FATAL_FAILURE(ShowText("see http://example.org\n"));
    test::TMessageBoxWatch message(KESTO_XDOTOOL, "launch-failed");
    Click(0, 8);
    ASSERT_TRUE(test::Pump([&] { return !message.Text.isEmpty() && QApplication::activeModalWidget() == nullptr; }))
        << "a message showed and was closed";
    EXPECT_TRUE(message.Text.contains("could not be opened")) << message.Text.toStdString();
    EXPECT_TRUE(message.Text.contains("http://example.org")) << message.Text.toStdString();
    EXPECT_FALSE(fs::exists(Log()));
}

}  // namespace
}  // namespace kesto
