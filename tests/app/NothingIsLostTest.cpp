// What a user could lose, one row each: a large deletion that could not be undone, files that
// came back changed or were saved over what another program wrote, copies left behind by a
// killed save, and texts that left in a form other programs do not read.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AppPad.h"
#include "TempFolder.h"
#include "app/DocumentFile.h"
#include "platform/Clipboard.h"
#include "platform/Exceptions.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"

namespace kesto::app {
namespace {

using test::MakeAppPad;
using test::TFileSizeLimit;
using test::TTempFolder;
using test::TUnprivileged;


struct stat StatOf(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Opens the file, saves it unedited, and answers what the save wrote.
std::string OpenAndSave(TTempFolder& folder, const std::string& name) {
    auto pad = MakeAppPad();
    const TOpenedFile opened = OpenDocument(*pad, folder.Path(name));
    SaveDocument(*pad, folder.Path(name), opened.Format);
    return folder.Read(name);
}

void LargeDeletionIsUndone() {
    auto pad = MakeAppPad();
    pad->SetUndoMaxSpace(65000);
    std::u16string text;
    for (int i = 0; text.size() < 99000; ++i) text += u"#define NAME_" + ToUtf16(std::to_string(i)) + u" 1\r\n";
    test::LoadText(*pad, text);
    pad->SelectAll();
    pad->ClearSelection();
    EXPECT_EQ(pad->Text(), u"");
    ASSERT_TRUE(pad->CanUndo());
    pad->Undo();
    EXPECT_EQ(pad->Text(), text);
    // Older steps make room for it, never the newest.
    pad->SetSelStart(0);
    pad->SetSelText(u"x");
    pad->SelectAll();
    pad->ClearSelection();
    pad->Undo();
    EXPECT_EQ(pad->Text(), u"x" + text);
    EXPECT_LE(pad->UndoHistory().TotalSize(), std::int64_t{200000});
}

void CodesComeBackUnedited() {
    TTempFolder folder;
    const std::string bytes = "a\x02\x02" "b\r\nc\x15\x01\x15" "d";
    folder.Write("doc", bytes);
    EXPECT_EQ(OpenAndSave(folder, "doc"), bytes);
}

void OpeningNamesWhatASaveWouldChange() {
    struct TCase {
        const char* What;
        std::string Bytes;
        std::string Said;  // in the one change named, empty for none
    };
    const std::vector<TCase> cases = {
        {"a zero character", std::string("ab\0cd\n", 6), "zero character at byte 2"},
        {"UTF-16 without a mark", std::string("h\0i\0", 4), "zero character at byte 1"},
        {"CR LF and LF lines", "one\r\ntwo\nthree\r\nfour\nfive\r\nsix\nseven", "saving ends them all with LF"},
        {"a mark and invalid UTF-8", "\xEF\xBB\xBFok \xC3(", "not valid UTF-8"},
        {"UTF-16 little-endian of an odd size", std::string("\xFF\xFE" "a\0b", 5), "odd number of bytes"},
        {"UTF-16 big-endian of an odd size", std::string("\xFE\xFF\0a\0", 5), "odd number of bytes"},
        {"nothing to say: one kind of break", "a\r\nb\r\n", ""},
        {"nothing to say: CR CR is two breaks of one kind", "a\r\rb", ""},
        {"nothing to say: a byte-form file", "caf\xE9\r\n\x80", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TTempFolder folder;
        folder.Write("doc", c.Bytes);
        auto pad = MakeAppPad();
        const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
        if (c.Said.empty()) {
            EXPECT_TRUE(opened.Changes.empty()) << opened.Changes.front();
            SaveDocument(*pad, folder.Path("doc"), opened.Format);
            EXPECT_EQ(folder.Read("doc"), c.Bytes);
            continue;
        }
        ASSERT_EQ(opened.Changes.size(), 1u);
        EXPECT_NE(opened.Changes[0].find(c.Said), std::string::npos) << opened.Changes[0];
        // And it is true: the save does not give the bytes back.
        SaveDocument(*pad, folder.Path("doc"), opened.Format);
        EXPECT_NE(folder.Read("doc"), c.Bytes);
    }
}

void SavesKeepTheFileAndAllItCarries() {
    // A second name of the file sees the new text: the inode stays.
    {
        TTempFolder folder;
        folder.Write("doc", "old\n");
        ASSERT_EQ(::link(folder.Path("doc").c_str(), folder.Path("other name").c_str()), 0);
        const ino_t inode = StatOf(folder.Path("doc")).st_ino;
        auto pad = MakeAppPad();
        OpenDocument(*pad, folder.Path("doc"));
        pad->SetSelText(u"new ");
        SaveDocument(*pad, folder.Path("doc"), CurrentFormat(*pad));
        EXPECT_EQ(folder.Read("other name"), "new old\n");
        EXPECT_EQ(StatOf(folder.Path("doc")).st_ino, inode);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"doc", "other name"}));

        // A write that fails in place puts the old text back from the backup, which then goes.
        pad->SetSelText(std::u16string(300000, u'x'));
        {
            const TFileSizeLimit limit(100000);
            EXPECT_THROW(SaveDocument(*pad, folder.Path("doc"), CurrentFormat(*pad)), EWriteError);
        }
        EXPECT_EQ(folder.Read("doc"), "new old\n");
        EXPECT_EQ(StatOf(folder.Path("doc")).st_ino, inode);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"doc", "other name"}));

        // A backup that cannot be written whole stops the save before the file is touched.
        const std::string large(300000, 'y');
        folder.Write("doc", large);
        OpenDocument(*pad, folder.Path("doc"));
        pad->SetSelText(u"z");
        {
            const TFileSizeLimit limit(100000);
            EXPECT_THROW(SaveDocument(*pad, folder.Path("doc"), CurrentFormat(*pad)), EWriteError);
        }
        EXPECT_EQ(folder.Read("doc"), large);
        EXPECT_EQ(folder.Names(), (std::vector<std::string>{"doc", "other name"}));
    }

    // Another user's file that this user may write: its owner stays, in a shared folder with
    // the sticky bit (as the temporary folder is) and in one that anyone may write.
    if (::geteuid() != 0) {
        std::cout << "[  SKIPPED ] a save as another user: only root can give the file to someone else\n";
    } else {
        for (const mode_t folderMode : {mode_t{01777}, mode_t{0777}}) {
            SCOPED_TRACE(folderMode);
            TTempFolder folder;
            std::filesystem::create_directory(folder.Path("shared"));
            ASSERT_EQ(::chmod(folder.Path("shared").c_str(), folderMode), 0);
            folder.Write("shared/doc", "old\n");
            ASSERT_EQ(::chmod(folder.Path("shared/doc").c_str(), 0666), 0);
            auto pad = MakeAppPad();
            OpenDocument(*pad, folder.Path("shared/doc"));
            pad->SetSelText(u"nobody's ");
            {
                const TUnprivileged nobody;
                EXPECT_NO_THROW(SaveDocument(*pad, folder.Path("shared/doc"), CurrentFormat(*pad)));
            }
            EXPECT_EQ(folder.Read("shared/doc"), "nobody's old\n");
            const struct stat st = StatOf(folder.Path("shared/doc"));
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
            EXPECT_EQ(folder.Names("shared"), std::vector<std::string>{"doc"});
        }
    }

    // An access-control list and an extended attribute come along, whichever way it is written.
    TTempFolder folder;
    folder.Write("doc", "old\n");
    const std::string acl = "u:65534:rw-,g::r--,m::rw-";
    if (!test::Shell("setfacl -m " + acl + " '" + folder.Path("doc") + "'")) {
        std::cout << "[  SKIPPED ] access-control lists: setfacl is missing or the file system has none\n";
        return;
    }
    ASSERT_EQ(::setxattr(folder.Path("doc").c_str(), "user.kesto.note", "kept", 4, 0), 0) << std::strerror(errno);
    const std::optional<std::string> before = test::Shell("getfacl --omit-header '" + folder.Path("doc") + "'");
    ASSERT_TRUE(before);
    const mode_t mode = StatOf(folder.Path("doc")).st_mode;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "written in place" : "written beside and renamed");
        if (linked) {
            ASSERT_EQ(::link(folder.Path("doc").c_str(), folder.Path("link").c_str()), 0);
        }
        auto pad = MakeAppPad();
        OpenDocument(*pad, folder.Path("doc"));
        pad->SetSelText(u"x");
        const ino_t inode = StatOf(folder.Path("doc")).st_ino;
        SaveDocument(*pad, folder.Path("doc"), CurrentFormat(*pad));
        EXPECT_EQ(StatOf(folder.Path("doc")).st_ino == inode, linked);  // the attributes were copied, not kept in place
        EXPECT_EQ(test::Shell("getfacl --omit-header '" + folder.Path("doc") + "'"), before);
        EXPECT_EQ(StatOf(folder.Path("doc")).st_mode, mode);
        char value[16] = {};
        EXPECT_EQ(::getxattr(folder.Path("doc").c_str(), "user.kesto.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
}

void ChangesOnDiskAreNoticed() {
    TTempFolder folder;
    folder.Write("doc", "mine\n");
    auto pad = MakeAppPad();
    const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
    EXPECT_FALSE(ChangedOnDisk(folder.Path("doc"), opened.Identity));
    // Touched, or written again with the same bytes: nothing to lose.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    folder.Write("doc", "mine\n");
    EXPECT_FALSE(ChangedOnDisk(folder.Path("doc"), opened.Identity));
    // Another program appends a line.
    folder.Write("doc", "mine\ntheirs\n");
    EXPECT_TRUE(ChangedOnDisk(folder.Path("doc"), opened.Identity));
    // Once saved over, the file is the one this text knows.
    const TFileIdentity written = SaveDocument(*pad, folder.Path("doc"), opened.Format);
    EXPECT_FALSE(ChangedOnDisk(folder.Path("doc"), written));
    EXPECT_EQ(written, IdentifyFile(folder.Path("doc")));
    // Gone: nothing to lose. Made where there was none: asked.
    std::filesystem::remove(folder.Path("doc"));
    EXPECT_FALSE(ChangedOnDisk(folder.Path("doc"), written));
    folder.Write("doc", "");
    EXPECT_TRUE(ChangedOnDisk(folder.Path("doc"), TFileIdentity{}));
}

void CopiesOfAKilledSaveAreCleared() {
    TTempFolder folder;
    folder.Write("doc", "old\n");
    // A save killed halfway, for real.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto pad = MakeAppPad();
        test::LoadText(*pad, std::u16string(200000, u'y'));
        pad->ProgressInterval = 0;
        pad->OnProgress = [](TComponent*) { ::pause(); };
        SaveDocument(*pad, folder.Path("doc"), kesto::app::TFileFormat{});
        ::_exit(0);
    }
    bool left = false;
    for (int i = 0; i < 500 && !left; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = folder.Names().size() > 1;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(left) << "the killed save left its new file";
    const std::string killed = folder.Names().front();
    EXPECT_TRUE(killed.starts_with(".doc.kestoed-save-")) << killed;

    // One that a running save holds, a backup of an in-place save, and files of others stay.
    const std::string held = ".doc.kestoed-save-HELDHELD", backup = ".doc.kestoed-backup-ABCDEFGH";
    for (const std::string& name : {held, backup, std::string(".doc.kestoed-save-short"), std::string(".other.kestoed-save-ABCDEFGH")})
        folder.Write(name, "x");
    const int holder = ::open(folder.Path(held).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    auto pad = MakeAppPad();
    const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
    EXPECT_EQ(pad->Text(), u"old\r\n");
    EXPECT_EQ(opened.LeftBackups, std::vector<std::string>{folder.Path(backup)});
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{backup, held, ".doc.kestoed-save-short", ".other.kestoed-save-ABCDEFGH", "doc"}));
    // Let go, it goes with the next save.
    ::close(holder);
    SaveDocument(*pad, folder.Path("doc"), opened.Format);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{backup, ".doc.kestoed-save-short", ".other.kestoed-save-ABCDEFGH", "doc"}));
}

void TheByteFormIsWindows1252() {
    TTempFolder folder;
    const std::string bytes = "\x80 \x93quoted\x94\x85 \x99 \x9C \x9F \x81\x8D\x8F\x90\x9D \xE9";
    folder.Write("doc", bytes);
    auto pad = MakeAppPad();
    OpenDocument(*pad, folder.Path("doc"));
    EXPECT_EQ(pad->Text(), u"\u20AC \u201Cquoted\u201D\u2026 \u2122 \u0153 \u0178 \u0081\u008D\u008F\u0090\u009D \u00E9");
    pad->SelectAll();
    pad->CopyToClipboard();
    EXPECT_EQ(Clipboard().Text(), pad->Text());
    EXPECT_EQ(OpenAndSave(folder, "doc"), bytes);
}

void AMissingFileIsCreatedEmpty() {
    TTempFolder folder;
    auto pad = MakeAppPad();
    test::LoadText(*pad, u"welcome \x02text\x02");
    StartNewText(*pad);
    EXPECT_EQ(pad->Text(), u"");
    EXPECT_FALSE(pad->CanUndo());
    SaveDocument(*pad, folder.Path("new.txt"), CurrentFormat(*pad));
    EXPECT_EQ(folder.Read("new.txt"), "");
}

void NewTextsAreUtf8WithLf() {
    TTempFolder folder;
    auto pad = MakeAppPad();
    StartNewText(*pad);
    pad->SetSelText(u"gr\u00FC\u00DF\r\nzwei");
    const TFileFormat format = CurrentFormat(*pad);
    EXPECT_EQ(format, (TFileFormat{enUTF8, false, pbLF}));
    SaveDocument(*pad, folder.Path("new"), format);
    EXPECT_EQ(folder.Read("new"), "gr\xC3\xBC\xC3\x9F\nzwei");
}

void TheClipboardGetsLf() {
    auto pad = MakeAppPad();
    test::LoadText(*pad, u"one\r\ntwo\r\n");
    pad->SelectAll();
    pad->CopyToClipboard();
    EXPECT_EQ(Clipboard().Text(), u"one\ntwo\n");
}

void ATextNeverLoadedGetsNoMark() {
    auto pad = test::MakePad(400);
    pad->Lines().SetText(u"x");
    TMemoryStream stream;
    pad->Lines().SaveToStream(stream);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())), "x");
    pad->Lines().WriteBOM = true;  // asked for
    TMemoryStream marked;
    pad->Lines().SaveToStream(marked);
    EXPECT_EQ(marked.Size(), 4);
}

void NullReplacementIsGuarded() {
    auto pad = MakeAppPad();
    for (const char16_t refused : {u'\r', u'\n', u'\x01', u'\x02', u'\x03', u'\x04', u'\x15'}) {
        SCOPED_TRACE(int{refused});
        try {
            pad->SetNullReplacement(refused);
            ADD_FAILURE() << "accepted";
        } catch (const EKestopadError& e) {
            EXPECT_NE(e.Message().find("line break or a format code"), std::string::npos) << e.Message();
        }
        EXPECT_EQ(pad->NullReplacement(), 0);
    }
    pad->SetNullReplacement(u' ');
    TTempFolder folder;
    folder.Write("doc", std::string("a\0b\r\nc", 6));
    OpenDocument(*pad, folder.Path("doc"));
    EXPECT_EQ(pad->ParagraphCount(), 2);
    EXPECT_EQ(pad->Text(), u"a b\r\nc");
}

TEST(NothingIsLost, EveryFaultOnItsFixture) {
    const std::vector<std::pair<const char*, std::function<void()>>> rows = {
        {"1 a large deletion can always be undone", LargeDeletionIsUndone},
        {"2 format codes come back from an unedited save", CodesComeBackUnedited},
        {"3 opening says what a save would change", OpeningNamesWhatASaveWouldChange},
        {"4 links, owners, ACLs and attributes stay; a failed write restores", SavesKeepTheFileAndAllItCarries},
        {"5 a change on disk is noticed", ChangesOnDiskAreNoticed},
        {"6 copies a killed save left are cleared", CopiesOfAKilledSaveAreCleared},
        {"7 the byte form is Windows-1252", TheByteFormIsWindows1252},
        {"8 a file not there yet is made empty", AMissingFileIsCreatedEmpty},
        {"9 new texts are UTF-8 with LF", NewTextsAreUtf8WithLf},
        {"10 the clipboard's plain text has LF", TheClipboardGetsLf},
        {"11 a text never loaded is saved without a mark", ATextNeverLoadedGetsNoMark},
        {"12 NullReplacement refuses breaks and codes", NullReplacementIsGuarded},
    };
    for (const auto& [name, row] : rows) {
        SCOPED_TRACE(name);
        row();
    }
}

}  // namespace
}  // namespace kesto::app
