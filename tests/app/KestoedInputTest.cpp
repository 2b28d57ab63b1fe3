// The real program on a real X server (run under Xvfb), driven by real X input from xdotool:
// a file named on the command line opens, takes typing and an undo, has a word replaced
// through the find-and-replace dialog, is saved through the menu and comes back in the bytes
// it was read in; and the close query obeys its answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A folder nothing can be written into, for root too: root passes permission bits, not the
// immutable flag.
bool LockFolder(const fs::path& Folder, bool Locked) {
    if (::getuid() != 0) {
        fs::permissions(Folder, Locked ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
        return true;
    }
    const std::string command = std::string("chattr ") + (Locked ? "+i " : "-i ") + "'" + Folder.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::vector<std::string> Listing(const fs::path& Folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The files of a folder but the program's settings and state folders.
std::vector<std::string> Files(const fs::path& Folder) {
    std::vector<std::string> names = Listing(Folder);
    std::erase(names, "config");
    std::erase(names, "state");
    return names;
}

class KestoedInput : public testing::Test {
protected:
    void SetUp() override {
        fFolder = fs::temp_directory_path() / ("kesto-input-" + std::to_string(::getpid()));
        fs::create_directories(fFolder);
    }
    void TearDown() override {
        if (fProgram.state() != QProcess::NotRunning) {
            fProgram.kill();
            fProgram.waitForFinished();
        }
        if (fs::exists(fFolder / "locked")) LockFolder(fFolder / "locked", false);
        fs::remove_all(fFolder);
    }

    // Starts kestoed with the file and gives its window the keyboard; As runs it through
    // another program (setpriv, to run it as another user), in Folder when one is given.
    void Start(const fs::path& File, const QString& Title, const QStringList& As = {}, const fs::path& Folder = {}) {
        Start(fProgram, File, Title, As, Folder);
    }
    // The same as another process than the test's first.
    void Start(QProcess& Program, const fs::path& File, const QString& Title, const QStringList& As = {},
               const fs::path& Folder = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((fFolder / "config").string()));
        environment.insert("XDG_STATE_HOME", QString::fromStdString((fFolder / "state").string()));
        Program.setProcessEnvironment(environment);
        Program.setWorkingDirectory(QString::fromStdString((Folder.empty() ? fs::current_path() : Folder).string()));
        const QStringList command = As + QStringList{KESTO_KESTOED, QString::fromStdString(File.string())};
        Program.start(command.front(), command.mid(1));
        ASSERT_TRUE(Program.waitForStarted()) << Program.errorString().toStdString();
        // The caption says the file and its encoding; only its dots need escaping for the search.
        const QString pattern = "^" + QString(Title).replace(".", "\\.") + "$";
        const QString window = Xdo({"search", "--sync", "--name", pattern}).trimmed();
        ASSERT_FALSE(window.isEmpty()) << "no window " << Title.toStdString();
        fWindow = window.split('\n').front();
        Xdo({"windowfocus", "--sync", fWindow});
        Pause(300);
    }

    // Runs xdotool, then gives the program a moment to read the input.
    QString Xdo(const QStringList& Arguments) {
        QProcess xdotool;
        xdotool.start(KESTO_XDOTOOL, Arguments);
        EXPECT_TRUE(xdotool.waitForFinished(20000)) << "xdotool did not finish";
        EXPECT_EQ(xdotool.exitCode(), 0) << Arguments.join(' ').toStdString() << ": " << xdotool.readAllStandardError().toStdString();
        Pause(250);
        return QString::fromUtf8(xdotool.readAllStandardOutput());
    }
    void Keys(const QStringList& Keys) { Xdo(QStringList{"key", "--delay", "60"} + Keys); }
    void Type(const QString& Text) { Xdo({"type", "--delay", "40", Text}); }
    static void Pause(int Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); }

    // Whether the bytes of the file become Expected within a few seconds (Tenths of them).
    static bool Becomes(const fs::path& File, const std::string& Expected, int Tenths = 50) {
        for (int i = 0; i < Tenths && Bytes(File) != Expected; ++i) Pause(100);
        return Bytes(File) == Expected;
    }
    // Saves through the menu and answers the question that asks first.
    void SaveAnswering(const char* Key) {
        Keys({"alt+f", "s"});
        Answer(Key);
    }
    // Waits for a message box of the program (captioned "Kesto Editor") and answers it.
    void Answer(const char* Key) {
        const QString box = Xdo({"search", "--sync", "--onlyvisible", "--name", "^Kesto Editor$"}).trimmed();
        ASSERT_FALSE(box.isEmpty()) << "a question shows";
        Xdo({"windowfocus", "--sync", box.split('\n').front()});
        Keys({Key});
        Xdo({"windowfocus", "--sync", fWindow});  // no window manager gives the keyboard back
    }
    // The save dialog, shown and given the keyboard.
    void FocusSaveDialog() {
        const QString dialog = Xdo({"search", "--sync", "--onlyvisible", "--name", "^Kesto Editor - Save$"}).trimmed();
        ASSERT_FALSE(dialog.isEmpty()) << "the save dialog shows";
        Xdo({"windowfocus", "--sync", dialog.split('\n').front()});
    }
    void Quit() {
        Xdo({"windowfocus", "--sync", fWindow});
        Keys({"alt+f", "x"});
        ASSERT_TRUE(Ends()) << "the program ends";
    }
    bool Ends() { return fProgram.waitForFinished(10000) && fProgram.exitCode() == 0; }

    fs::path fFolder;
    QProcess fProgram;
    QString fWindow;
};

TEST_F(KestoedInput, AFileIsEditedThroughTheWindowAndSavedInTheFormItWasRead) {
    struct TCase {
        const char* Name;
        std::string Before, After;
        const char* Encoding;
    };
    const std::vector<TCase> cases = {
        {"lf.txt", "alpha beta\nbeta gamma\n", "new alpha delta\ndelta gamma\n", "UTF-8"},
        {"crlf.txt", "alpha beta\r\nbeta gamma\r\n", "new alpha delta\r\ndelta gamma\r\n", "UTF-8"},
        {"utf8.txt", "gr\xc3\xbc\xc3\x9f beta\n\xc3\xa7\xc3\xa0 beta \xe2\x82\xac\n",
         "new gr\xc3\xbc\xc3\x9f delta\n\xc3\xa7\xc3\xa0 delta \xe2\x82\xac\n", "UTF-8"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path file = fFolder / c.Name;
        std::ofstream(file, std::ios::binary) << c.Before;
        ASSERT_NO_FATAL_FAILURE(Start(file, QString("Kesto Editor - %1 <%2>").arg(c.Name, c.Encoding)));
        // Typed at the start, taken back, typed again.
        Type("zz");
        Keys({"ctrl+z"});
        Type("new ");
        // Every "beta" becomes "delta" through the dialog.
        Keys({"alt+e", "f"});
        Keys({"ctrl+a"});
        Type("beta");
        Keys({"alt+p"});
        Type("delta");
        Keys({"alt+a"});
        // Saved through the menu; the window then closes without asking. With no window
        // manager, the keyboard goes back to the window by hand once the dialog has closed.
        Xdo({"windowfocus", "--sync", fWindow});
        Keys({"alt+f", "s"});
        EXPECT_TRUE(Becomes(file, c.After)) << "saved: " << Bytes(file);
        Keys({"alt+f", "x"});
        ASSERT_TRUE(Ends()) << "the program ends";
    }
}

TEST_F(KestoedInput, TheCloseQueryObeysItsAnswers) {
    const fs::path file = fFolder / "query.txt";
    std::ofstream(file, std::ios::binary) << "kept\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - query.txt <UTF-8>"));
    Type("changed ");
    // Cancel: the window stays and the file is as it was.
    Keys({"alt+f", "x"});
    Keys({"Escape"});
    EXPECT_FALSE(fProgram.waitForFinished(1000)) << "the window stays";
    EXPECT_EQ(Bytes(file), "kept\n");
    // Yes: saved, then closed.
    Xdo({"windowfocus", "--sync", fWindow});  // no window manager gives it back
    Keys({"alt+f", "x"});
    Keys({"alt+y"});
    EXPECT_TRUE(Ends());
    EXPECT_EQ(Bytes(file), "changed kept\n");

    // No: closed, the file as it was.
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - query.txt <UTF-8>"));
    Type("dropped ");
    Keys({"alt+f", "x"});
    Keys({"alt+n"});
    EXPECT_TRUE(Ends());
    EXPECT_EQ(Bytes(file), "changed kept\n");
}

TEST_F(KestoedInput, SaveAsAddsTxtAndASaveIntoALockedFolderLosesNothing) {
    const fs::path file = fFolder / "first.txt";
    std::ofstream(file, std::ios::binary) << "text\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - first.txt <UTF-8>"));
    Type("more ");
    // Save As with a name without an extension: ".TXT" is added.
    Keys({"alt+f", "a"});
    const QString dialog = Xdo({"search", "--sync", "--name", "^Kesto Editor - Save$"}).trimmed();
    ASSERT_FALSE(dialog.isEmpty()) << "the save dialog shows";
    Xdo({"windowfocus", "--sync", dialog.split('\n').front()});
    Keys({"ctrl+a"});
    Type(QString::fromStdString((fFolder / "copy").string()));
    Keys({"Return"});
    EXPECT_TRUE(Becomes(fFolder / "copy.TXT", "more text\n")) << "saved as copy.TXT";
    EXPECT_EQ(Bytes(file), "text\n");

    // Into a folder nothing can be written into: the save fails with a message, the old file and
    // the folder stay as they were, and the text is still unsaved.
    const fs::path locked = fFolder / "locked";
    fs::create_directories(locked);
    const fs::path kept = locked / "kept.txt";
    std::ofstream(kept, std::ios::binary) << "old\n";
    Xdo({"windowfocus", "--sync", fWindow});
    Keys({"alt+f", "x"});
    ASSERT_TRUE(Ends());
    ASSERT_NO_FATAL_FAILURE(Start(kept, "Kesto Editor - kept.txt <UTF-8>"));
    if (!LockFolder(locked, true)) GTEST_SKIP() << "this file system cannot lock a folder against root";
    const std::vector<std::string> before = Listing(locked);
    Type("new ");
    Keys({"alt+f", "s"});
    const QString message = Xdo({"search", "--sync", "--name", "^Kesto Editor$"}).trimmed();
    EXPECT_FALSE(message.isEmpty()) << "an error message shows";
    EXPECT_EQ(Bytes(kept), "old\n");
    EXPECT_EQ(Listing(locked), before);
    Keys({"Return"});
    // Still unsaved: closing asks, and No leaves the old file.
    Xdo({"windowfocus", "--sync", fWindow});
    Keys({"alt+f", "x"});
    Keys({"alt+n"});
    EXPECT_TRUE(Ends());
    EXPECT_EQ(Bytes(kept), "old\n");
}

std::string Quoted(const fs::path& Path) { return "'" + Path.string() + "'"; }

fs::path Corpus(const char* Name) {
    const char* folder = std::getenv("KESTO_CORPUS");
    return fs::path(folder != nullptr ? folder : "build/corpus") / Name;
}

TEST_F(KestoedInput, ALargeDeletionIsUndoneAndAnUneditedFileComesBackAsItWas) {
    // Select All, Delete and Undo on 20 MB of C headers give back every byte.
    const fs::path big = fFolder / "headers.h";
    ASSERT_TRUE(fs::exists(Corpus("headers-20mb.h"))) << "the corpus is built first";
    fs::copy_file(Corpus("headers-20mb.h"), big);
    const std::string bytes = Bytes(big);
    ASSERT_NO_FATAL_FAILURE(Start(big, "Kesto Editor - headers.h <UTF-8>"));
    Keys({"alt+e", "a"});
    Keys({"Delete"});
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(big, "", 300)) << "the deletion is saved";
    Keys({"ctrl+z"});
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(big, bytes, 300)) << "the undone deletion is saved: " << Bytes(big).size() << " bytes";
    Quit();

    // Format codes, stray pairs among them, are saved as they were read.
    const fs::path codes = fFolder / "codes.txt";
    const std::string coded = "a\x02\x02" "b\r\nc\x15\x01\x15" "d";
    std::ofstream(codes, std::ios::binary) << coded;
    ASSERT_NO_FATAL_FAILURE(Start(codes, "Kesto Editor - codes.txt <UTF-8>"));
    struct stat before{}, after{};
    ::stat(codes.c_str(), &before);
    Keys({"alt+f", "s"});
    for (int i = 0; i < 50 && (::stat(codes.c_str(), &after) != 0 || after.st_ino == before.st_ino); ++i) Pause(100);
    EXPECT_NE(after.st_ino, before.st_ino) << "saved";
    EXPECT_EQ(Bytes(codes), coded);
    Quit();
}

TEST_F(KestoedInput, AFileThatASaveWouldChangeIsAskedAboutOnce) {
    const fs::path file = fFolder / "mixed.txt";
    const std::string mixed = "one\r\ntwo\nthree\r\nfour\nfive\r\nsix\nseven\r\n";
    std::ofstream(file, std::ios::binary) << mixed;
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - mixed.txt <UTF-8>"));
    // No: nothing written.
    ASSERT_NO_FATAL_FAILURE(SaveAnswering("alt+n"));
    Pause(500);
    EXPECT_EQ(Bytes(file), mixed);
    // Yes: written with one kind of break, the last one read.
    ASSERT_NO_FATAL_FAILURE(SaveAnswering("alt+y"));
    const std::string one = "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven\r\n";
    EXPECT_TRUE(Becomes(file, one)) << Bytes(file);
    // Asked once: the next save just writes.
    Type("new ");
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(file, "new " + one)) << Bytes(file);
    Quit();
}

TEST_F(KestoedInput, SavesKeepLinksOwnersAndAccessLists) {
    // A file with two names and an access-control list.
    const fs::path file = fFolder / "doc.txt", link = fFolder / "other-name.txt";
    std::ofstream(file, std::ios::binary) << "old\n";
    fs::create_hard_link(file, link);
    const bool acl = kesto::test::Shell("setfacl -m u:65534:rw-,g::r--,m::rw- " + Quoted(file)).has_value();
    const std::optional<std::string> aclBefore = kesto::test::Shell("getfacl --omit-header " + Quoted(file));
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - doc.txt <UTF-8>"));
    Type("new ");
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(link, "new old\n")) << "the other name sees the new text";
    EXPECT_EQ(Bytes(file), "new old\n");
    if (acl)
        EXPECT_EQ(kesto::test::Shell("getfacl --omit-header " + Quoted(file)), aclBefore);
    else
        std::cout << "[  SKIPPED ] the access-control list: setfacl is missing or the file system has none\n";
    EXPECT_EQ(Files(fFolder), (std::vector<std::string>{"doc.txt", "other-name.txt"}));
    Quit();

    // Run as the user nobody, on root's file that anyone may write, in a shared folder with the
    // sticky bit (as the temporary folder is).
    if (::getuid() != 0) GTEST_SKIP() << "saving as another user: only root can start the program as nobody";
    const fs::path shared = fFolder / "shared";
    fs::create_directories(shared);
    fs::create_directories(fFolder / "config");
    ::chmod(fFolder.c_str(), 0755);
    ::chmod(shared.c_str(), 01777);
    ::chmod((fFolder / "config").c_str(), 0777);
    const fs::path theirs = shared / "theirs.txt";
    std::ofstream(theirs, std::ios::binary) << "root's\n";
    ::chmod(theirs.c_str(), 0666);
    ASSERT_NO_FATAL_FAILURE(
        Start(theirs, "Kesto Editor - theirs.txt <UTF-8>", {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}));
    Type("nobody's ");
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(theirs, "nobody's root's\n")) << Bytes(theirs);
    struct stat st{};
    ASSERT_EQ(::stat(theirs.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "the owner stays";
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(Listing(shared), std::vector<std::string>{"theirs.txt"});
    Quit();
}

TEST_F(KestoedInput, WhatAnotherProgramWroteIsNotOverwrittenUnasked) {
    const fs::path file = fFolder / "shared.txt";
    std::ofstream(file, std::ios::binary) << "first\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - shared.txt <UTF-8>"));
    Type("mine ");
    std::ofstream(file, std::ios::binary | std::ios::app) << "appended by another program\n";
    const std::string theirs = "first\nappended by another program\n";
    // No keeps both: their file on disk, this text in the window.
    ASSERT_NO_FATAL_FAILURE(SaveAnswering("alt+n"));
    Pause(500);
    EXPECT_EQ(Bytes(file), theirs);
    // Yes overwrites.
    ASSERT_NO_FATAL_FAILURE(SaveAnswering("alt+y"));
    EXPECT_TRUE(Becomes(file, "mine first\n")) << Bytes(file);
    Quit();
}

TEST_F(KestoedInput, ASaveKilledHalfwayLeavesNothingBehindForLong) {
    // Large enough for a save to take a while.
    const fs::path file = fFolder / "prose.txt";
    std::string old;
    for (int i = 0; old.size() < 20'000'000; ++i) old += "line " + std::to_string(i) + " of a long text that takes a while to save\n";
    const auto leftCopy = [&] {
        for (const std::string& name : Listing(fFolder))
            if (name.starts_with(".prose.txt.kestoed-save-")) return true;
        return false;
    };
    bool caught = false;
    for (int trial = 0; trial < 5 && !caught; ++trial) {
        std::ofstream(file, std::ios::binary) << old;
        ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - prose.txt <UTF-8>"));
        Type("x");
        Xdo({"key", "alt+f"});
        // Killed as soon as its new file shows beside the old one.
        QProcess key;
        key.start(KESTO_XDOTOOL, {"key", "s"});
        for (int i = 0; i < 4000 && !leftCopy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(static_cast<pid_t>(fProgram.processId()), SIGKILL);
        fProgram.waitForFinished();
        key.waitForFinished();
        caught = leftCopy();  // else the save ended first
    }
    ASSERT_TRUE(caught) << "no save was caught halfway";
    EXPECT_EQ(Bytes(file), old) << "the old file is whole";
    // The next open clears it.
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - prose.txt <UTF-8>"));
    EXPECT_EQ(Files(fFolder), std::vector<std::string>{"prose.txt"});
    Quit();
}

TEST_F(KestoedInput, NewFilesAreWrittenAsThisSystemsFilesAndSaveAsStaysInTheirFolder) {
    // Named but not there yet: an empty text with that name; Save makes it, UTF-8 with LF.
    const fs::path docs = fFolder / "docs", elsewhere = fFolder / "elsewhere";
    fs::create_directories(docs);
    fs::create_directories(elsewhere);
    const fs::path file = docs / "new.txt";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - new.txt <UTF-8>", {}, elsewhere));
    Type("one");
    Keys({"Return"});
    Type("two");
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(file, "one\ntwo")) << Bytes(file);

    // Save As opens on the document's folder with its name: Return alone names the file itself,
    // which is there now, so the dialog asks about replacing it.
    Keys({"alt+f", "a"});
    ASSERT_NO_FATAL_FAILURE(FocusSaveDialog());
    Keys({"Return"});
    ASSERT_NO_FATAL_FAILURE(Answer("alt+y"));
    EXPECT_EQ(Bytes(file), "one\ntwo");
    EXPECT_TRUE(Listing(elsewhere).empty());

    // A bare name stays in the document's folder, not the one the program was started in.
    Keys({"alt+f", "a"});
    ASSERT_NO_FATAL_FAILURE(FocusSaveDialog());
    Keys({"ctrl+a"});
    Type("copy.txt");
    Keys({"Return"});
    EXPECT_TRUE(Becomes(docs / "copy.txt", "one\ntwo")) << "saved beside the document";
    EXPECT_TRUE(Listing(elsewhere).empty());
    Xdo({"windowfocus", "--sync", fWindow});

    // New: UTF-8 without a mark, LF breaks, also through Save As.
    Keys({"alt+f", "n"});
    Type("three");
    Keys({"Return"});
    Type("four");
    Keys({"alt+f", "a"});
    ASSERT_NO_FATAL_FAILURE(FocusSaveDialog());
    Keys({"ctrl+a"});
    Type(QString::fromStdString((docs / "fresh").string()));
    Keys({"Return"});
    EXPECT_TRUE(Becomes(docs / "fresh.TXT", "three\nfour")) << Bytes(docs / "fresh.TXT");
    Quit();
}

TEST_F(KestoedInput, TheClipboardGetsLfBreaks) {
    const fs::path file = fFolder / "crlf.txt";
    std::ofstream(file, std::ios::binary) << "one\r\ntwo\r\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - crlf.txt <UTF-8>"));
    Keys({"alt+e", "a"});
    Keys({"ctrl+c"});
    QProcess xclip;
    xclip.start(KESTO_XCLIP, {"-selection", "clipboard", "-o"});
    ASSERT_TRUE(xclip.waitForFinished(10000));
    EXPECT_EQ(xclip.readAllStandardOutput().toStdString(), "one\ntwo\n");
    Quit();
}


// The files of the recovery folder whose names end with End.
std::vector<std::string> StateFiles(const fs::path& Folder, const std::string& End) {
    std::vector<std::string> names;
    if (!fs::exists(Folder / "state" / "kestoed")) return names;
    for (const std::string& name : Listing(Folder / "state" / "kestoed"))
        if (name.ends_with(End)) names.push_back(name);
    return names;
}

// Whether Count recovery files are there within ten seconds (a copy follows a change by a few).
bool RecoveryFilesBecome(const fs::path& Folder, std::size_t Count) {
    for (int i = 0; i < 100 && StateFiles(Folder, ".recovery").size() != Count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return StateFiles(Folder, ".recovery").size() == Count;
}

void KillHard(QProcess& Program) {
    ::kill(static_cast<pid_t>(Program.processId()), SIGKILL);
    Program.waitForFinished();
}

// Whether a message box of the program shows (after a moment for one to come up).
bool AMessageShows() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    QProcess xdotool;
    xdotool.start(KESTO_XDOTOOL, {"search", "--onlyvisible", "--name", "^Kesto Editor$"});
    xdotool.waitForFinished(20000);
    return xdotool.exitCode() == 0;
}

TEST_F(KestoedInput, TypedTextComesBackAfterAKillAndGoesOnceSaved) {
    const fs::path file = fFolder / "draft.txt";
    std::ofstream(file, std::ios::binary) << "saved line\r\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - draft.txt <UTF-8>"));
    Type("typed words");
    Keys({"Return"});
    Type("second ");
    ASSERT_TRUE(RecoveryFilesBecome(fFolder, 1)) << "a recovery file is written";
    KillHard(fProgram);

    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - draft.txt <UTF-8>"));
    ASSERT_NO_FATAL_FAILURE(Answer("alt+y"));  // the offer: Yes
    EXPECT_EQ(Bytes(file), "saved line\r\n") << "the file itself is not written over";
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(file, "typed words\r\nsecond saved line\r\n")) << Bytes(file);
    EXPECT_TRUE(RecoveryFilesBecome(fFolder, 0)) << "the saved text's recovery file goes";
    KillHard(fProgram);

    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - draft.txt <UTF-8>"));
    EXPECT_FALSE(AMessageShows()) << "a saved text is not offered";
    Quit();
    EXPECT_TRUE(StateFiles(fFolder, "").empty()) << "nothing left in the recovery folder";
}

TEST_F(KestoedInput, TwoWindowsKeepToTheirOwnRecoveryFiles) {
    const fs::path a = fFolder / "a.txt", b = fFolder / "b.txt", c = fFolder / "c.txt", d = fFolder / "d.txt";
    for (const fs::path& file : {a, b, c, d}) std::ofstream(file, std::ios::binary) << file.stem().string() << "\n";
    ASSERT_NO_FATAL_FAILURE(Start(a, "Kesto Editor - a.txt <UTF-8>"));
    Type("from A ");
    ASSERT_TRUE(RecoveryFilesBecome(fFolder, 1));
    // A second window while the first runs: nothing of the first is offered to it.
    QProcess second;
    ASSERT_NO_FATAL_FAILURE(Start(second, b, "Kesto Editor - b.txt <UTF-8>"));
    EXPECT_FALSE(AMessageShows()) << "the running window's copy is not offered";
    Type("from B ");
    ASSERT_TRUE(RecoveryFilesBecome(fFolder, 2));
    KillHard(fProgram);
    KillHard(second);

    // Each new window takes one, the newest first, and leaves the other to the next.
    ASSERT_NO_FATAL_FAILURE(Start(c, "Kesto Editor - c.txt <UTF-8>"));
    ASSERT_NO_FATAL_FAILURE(Answer("alt+y"));
    ASSERT_NO_FATAL_FAILURE(Start(second, d, "Kesto Editor - d.txt <UTF-8>"));
    ASSERT_NO_FATAL_FAILURE(Answer("alt+y"));
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(a, "from A a\n")) << Bytes(a);
    KillHard(second);
    // The first of the two, which holds the other copy.
    fWindow = Xdo({"search", "--name", "^Kesto Editor - b\\.txt <UTF-8>$"}).trimmed();
    Xdo({"windowfocus", "--sync", fWindow});
    Keys({"alt+f", "s"});
    EXPECT_TRUE(Becomes(b, "from B b\n")) << Bytes(b);
    EXPECT_EQ(Bytes(c), "c\n");
    EXPECT_EQ(Bytes(d), "d\n");
    EXPECT_TRUE(RecoveryFilesBecome(fFolder, 0));
    Quit();
}

TEST_F(KestoedInput, ADamagedRecoveryFileIsRefusedAndKeptAside) {
    const fs::path file = fFolder / "notes.txt";
    std::ofstream(file, std::ios::binary) << "notes\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - notes.txt <UTF-8>"));
    Type("lost ");
    ASSERT_TRUE(RecoveryFilesBecome(fFolder, 1));
    KillHard(fProgram);
    const std::string name = StateFiles(fFolder, ".recovery").front();
    const fs::path copy = fFolder / "state" / "kestoed" / name;
    std::string bytes = Bytes(copy);
    bytes[bytes.size() / 2] ^= 0x20;
    std::ofstream(copy, std::ios::binary) << bytes;

    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - notes.txt <UTF-8>"));
    ASSERT_NO_FATAL_FAILURE(Answer("Return"));  // the refusal
    EXPECT_FALSE(AMessageShows()) << "nothing else is offered";
    const std::string id = name.substr(0, name.size() - std::string(".recovery").size());
    EXPECT_EQ(StateFiles(fFolder, ""), std::vector<std::string>{id + ".damaged"});
    EXPECT_EQ(Bytes(fFolder / "state" / "kestoed" / (id + ".damaged")), bytes);
    EXPECT_EQ(Bytes(file), "notes\n");
    Quit();
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - notes.txt <UTF-8>"));
    EXPECT_FALSE(AMessageShows()) << "what is kept aside is not offered again";
    Quit();
}

// The usual shortcuts of the window, beside the control's own keys: Ctrl+A selects all, Ctrl+S
// saves, Ctrl+Shift+S saves as, Ctrl+N starts anew, Ctrl+O opens, Ctrl+Q ends; Ctrl+B stays the
// control's bold key.
TEST_F(KestoedInput, TheUsualShortcutsWork) {
    const fs::path file = fFolder / "keys.txt";
    const fs::path copy = fFolder / "copy.txt";
    std::ofstream(file, std::ios::binary) << "first\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - keys.txt <UTF-8>"));
    Keys({"ctrl+a"});
    Type("second");
    Keys({"ctrl+s"});
    EXPECT_TRUE(Becomes(file, "second")) << "saved: " << Bytes(file);

    Keys({"ctrl+shift+s"});
    const QString dialog = Xdo({"search", "--sync", "--name", "^Kesto Editor - Save$"}).trimmed();
    ASSERT_FALSE(dialog.isEmpty()) << "the save dialog shows";
    Xdo({"windowfocus", "--sync", dialog.split('\n').front()});
    Keys({"ctrl+a"});
    Type(QString::fromStdString(copy.string()));
    Keys({"Return"});
    EXPECT_TRUE(Becomes(copy, "second")) << "saved as: " << Bytes(copy);
    EXPECT_FALSE(Xdo({"search", "--sync", "--name", "^Kesto Editor - copy\\.txt <UTF-8>$"}).trimmed().isEmpty());

    Xdo({"windowfocus", "--sync", fWindow});
    Keys({"ctrl+n"});
    EXPECT_FALSE(Xdo({"search", "--sync", "--name", "^Kesto Editor - Untitled$"}).trimmed().isEmpty()) << "a new text";

    Keys({"ctrl+o"});
    const QString open = Xdo({"search", "--sync", "--name", "^Open$"}).trimmed();
    ASSERT_FALSE(open.isEmpty()) << "the open dialog shows";
    Xdo({"windowfocus", "--sync", open.split('\n').front()});
    Type(QString::fromStdString(file.string()));
    Keys({"Return"});
    EXPECT_FALSE(Xdo({"search", "--sync", "--name", "^Kesto Editor - keys\\.txt <UTF-8>$"}).trimmed().isEmpty()) << "opened";

    // The style key is the control's still: a pair of bold codes around what is typed.
    Xdo({"windowfocus", "--sync", fWindow});
    Keys({"ctrl+b"});
    Type("x");
    Keys({"ctrl+s"});
    EXPECT_TRUE(Becomes(file, "\x02x\x02second")) << "saved: " << Bytes(file);
    Keys({"ctrl+q"});
    EXPECT_TRUE(Ends()) << "the program ends";
}

// Find and replace: a selection of 64 characters or more, with the caret at either end, leaves
// the text to find as it was; a shorter one becomes it; and without case every way of writing
// an accented word is found.
TEST_F(KestoedInput, FindAndReplaceTakeShortSelectionsAndFoldCase) {
    const fs::path file = fFolder / "find.txt";
    std::ofstream(file, std::ios::binary) << "alpha beta gamma, and more words after them to make a line longer than "
                                             "a selection that is taken.\nbeta\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - find.txt <UTF-8>"));
    // "beta" to "delta", set in the dialog and left there.
    Keys({"alt+e", "f"});
    Keys({"ctrl+a"});
    Type("beta");
    Keys({"alt+p", "ctrl+a"});
    Type("delta");
    Keys({"Escape"});
    // Everything selected, the caret at the end: the dialog keeps "beta", and all of them
    // become "delta" going up from the end.
    Xdo({"windowfocus", "--sync", fWindow});
    Keys({"ctrl+a"});
    Keys({"alt+e", "f"});
    Keys({"alt+u", "alt+a"});
    Xdo({"windowfocus", "--sync", fWindow});
    Keys({"ctrl+s"});
    EXPECT_TRUE(Becomes(file, "alpha delta gamma, and more words after them to make a line longer than "
                              "a selection that is taken.\ndelta\n"))
        << "saved: " << Bytes(file);
    Keys({"ctrl+q"});
    ASSERT_TRUE(Ends());

    // "été" selected becomes the text to find; without case each of its seven ways goes.
    std::ofstream(file, std::ios::binary) << "\xc3\xa9t\xc3\xa9 \xc3\x89t\xc3\xa9 \xc3\x89T\xc3\x89 beta \xc3\xa9t\xc3\xa9\n"
                                             "\xc3\x89T\xc3\x89 x \xc3\x89t\xc3\xa9 \xc3\xa9t\xc3\xa9 beta\n";
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - find.txt <UTF-8>"));
    Keys({"Right", "Right", "Right", "shift+Left", "shift+Left", "shift+Left"});
    Keys({"alt+e", "f"});
    Keys({"alt+d", "alt+p", "ctrl+a"});
    Type("x");
    Keys({"alt+a"});
    Xdo({"windowfocus", "--sync", fWindow});
    Keys({"ctrl+s"});
    EXPECT_TRUE(Becomes(file, "x x x beta x\nx x x x beta\n")) << "saved: " << Bytes(file);
    Keys({"ctrl+q"});
    EXPECT_TRUE(Ends());
}

// Text pasted through Edit > Paste goes in at the caret and the view follows it: a click near
// the bottom of the window then lands among the pasted lines, not among those at the top.
TEST_F(KestoedInput, APasteThroughTheMenuIsScrolledIntoView) {
    const fs::path file = fFolder / "paste.txt";
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    std::ofstream(file, std::ios::binary) << text;
    ASSERT_NO_FATAL_FAILURE(Start(file, "Kesto Editor - paste.txt <UTF-8>"));
    Keys({"ctrl+a", "ctrl+c", "ctrl+Home"});
    Keys({"alt+e", "p"});
    Xdo({"mousemove", "--window", fWindow, "450", "600", "click", "1"});
    Type("@");
    Keys({"ctrl+s"});
    std::string saved;
    for (int i = 0; i < 50 && (saved = Bytes(file)).find('@') == std::string::npos; ++i) Pause(100);
    const std::size_t at = saved.find('@');
    ASSERT_NE(at, std::string::npos) << "saved: " << saved.substr(0, 200);
    const auto line = std::count(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    EXPECT_GT(line, 150) << "the click landed on line " << line;
    EXPECT_LT(line, 200);
    Keys({"ctrl+q"});
    EXPECT_TRUE(Ends());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
