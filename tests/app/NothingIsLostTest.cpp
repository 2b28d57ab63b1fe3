// What a user could lose, one row each: a large deletion that could not be undone, files that
// came back changed or were saved over what another program wrote, copies left behind by a
// killed save, and texts that left in a form other programs do not read.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AppPad.h"
#include "app/DocumentFile.h"
#include "platform/Clipboard.h"
#include "platform/Exceptions.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/TempFolder.h"

namespace kesto::app {
namespace {

using test::MakeAppPad;
using test::TTempFolder;

// A file that cannot be looked at is a non-fatal failure, and the caller goes on with a struct of
// zeros.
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
    // The loop ends by size, not by count: lines of 18 to 21 units pass 99000 after 4768 of them,
    // at 99018 units. As UTF-16 that is 198036 bytes, about three times the limit of 65000 set
    // above.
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
    // The undo made the text whole again, and this one typed letter becomes the older step. The
    // single undo below must take back the deletion and leave the x standing.
    pad->SetSelText(u"x");
    pad->SelectAll();
    pad->ClearSelection();
    pad->Undo();
    EXPECT_EQ(pad->Text(), u"x" + text);
    // The total may pass the 65000 that was set, but it stays bounded.
    EXPECT_LE(pad->UndoHistory().TotalSize(), std::int64_t{200000});
}

void CodesComeBackUnedited() {
    TTempFolder folder;
    // The literals are split where a letter that is also a hex digit follows a code: \x02b in one
    // piece would be read as the single character 0x2B.
    const std::string bytes = "a\x02\x02" "b\r\nc\x15\x01\x15" "d";
    folder.Write("doc", bytes);
    EXPECT_EQ(OpenAndSave(folder, "doc"), bytes);
}

// Where a change is named, the saved bytes must differ from the file's; where none is, they must
// be equal. So a needless warning fails a case just as a missing one does.
void OpeningNamesWhatASaveWouldChange() {
    struct TCase {
        const char* What;
        std::string Bytes;
        std::string Said;  // in the one change named, empty for none
    };
    // Byte positions count from zero: in ab\0cd the zero is byte 2. The mixed text has three CR LF
    // and three LF breaks, so LF wins a tie even though a CR LF comes first. Strings that hold a
    // zero are given with their length, since a plain literal would end at it.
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
            // Calling front() on an empty list would be undefined, but the streamed part runs only
            // when the expectation fails, and then the list has an element.
            EXPECT_TRUE(opened.Changes.empty()) << opened.Changes.front();
            SaveDocument(*pad, folder.Path("doc"), opened.Format);
            EXPECT_EQ(folder.Read("doc"), c.Bytes);
            continue;
        }
        // Fatal, because the next line reads element 0. A failure here also leaves the remaining
        // cases unrun.
        ASSERT_EQ(opened.Changes.size(), 1u);
        EXPECT_NE(opened.Changes[0].find(c.Said), std::string::npos) << opened.Changes[0];
        // And it is true: the save does not give the bytes back.
        SaveDocument(*pad, folder.Path("doc"), opened.Format);
        EXPECT_NE(folder.Read("doc"), c.Bytes);
    }
}

// A save goes through the replacing file (its own tests show the rest: owners, access lists,
// failures): a second name of the file sees the new text.
void SavesKeepTheFilesOtherNames() {
    TTempFolder folder;
    folder.Write("doc", "old\n");
    // Both names now lead to one inode. A save that renamed a new file over doc would leave the
    // other name with the old text.
    ASSERT_EQ(::link(folder.Path("doc").c_str(), folder.Path("other name").c_str()), 0);
    const ino_t inode = StatOf(folder.Path("doc")).st_ino;
    auto pad = MakeAppPad();
    OpenDocument(*pad, folder.Path("doc"));
    pad->SetSelText(u"new ");
    SaveDocument(*pad, folder.Path("doc"), CurrentFormat(*pad));
    EXPECT_EQ(folder.Read("other name"), "new old\n");
    EXPECT_EQ(StatOf(folder.Path("doc")).st_ino, inode);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"doc", "other name"}));
}

void ChangesOnDiskAreNoticed() {
    TTempFolder folder;
    folder.Write("doc", "mine\n");
    auto pad = MakeAppPad();
    const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
    EXPECT_FALSE(ChangedOnDisk(folder.Path("doc"), opened.Identity));
    // Touched, or written again with the same bytes: nothing to lose.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The pause gives this write a later time than the one at opening. The answer must still be
    // no, so a new time alone may not count as a change.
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
    // The empty identity stands for a file that was not there before. Even a file of no bytes
    // counts as a change against it.
    EXPECT_TRUE(ChangedOnDisk(folder.Path("doc"), TFileIdentity{}));
}

void CopiesOfAKilledSaveAreCleared() {
    TTempFolder folder;
    folder.Write("doc", "old\n");
    // The save calls OnProgress, which blocks in pause() until a signal arrives, so the kill finds
    // the save half done. The handler is set only after LoadText, so that loading cannot stop
    // there.
    const std::string killed = test::KilledHalfway(folder, [&] {
        auto pad = MakeAppPad();
        test::LoadText(*pad, std::u16string(200000, u'y'));
        pad->ProgressInterval = 0;
        pad->OnProgress = [](TComponent*) { ::pause(); };
        SaveDocument(*pad, folder.Path("doc"), kesto::app::TFileFormat{});
    });
    EXPECT_TRUE(killed.starts_with(".doc.kestoed-save-")) << "the killed save left its new file: " << killed;

    // Opening the file clears it and names the backups that an in-place save left.
    const std::string backup = ".doc.kestoed-backup-ABCDEFGH";
    folder.Write(backup, "x");
    auto pad = MakeAppPad();
    const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
    EXPECT_EQ(pad->Text(), u"old\r\n");
    EXPECT_EQ(opened.LeftBackups, std::vector<std::string>{folder.Path(backup)});
    // Opening deletes the unfinished new file but leaves the backup in place and only reports it,
    // by its full path.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{backup, "doc"}));
}

void TheByteFormIsWindows1252() {
    TTempFolder folder;
    // The bytes 81, 8D, 8F, 90 and 9D have no character in Windows-1252. They become the control
    // characters of the same number, so that saving can give the same bytes back.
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
    // Something must be there first, format codes included, so that the checks below show it being
    // cleared and not a pad that was empty anyway.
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
    // The CR LF is written as one LF, while the two letters outside ASCII take two bytes each: 10
    // units in the control become 11 bytes.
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
    // Three bytes for the UTF-8 mark and one for the x.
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
        // A refused value must leave the old one in force, here still 0.
        EXPECT_EQ(pad->NullReplacement(), 0);
    }
    pad->SetNullReplacement(u' ');
    TTempFolder folder;
    // Six bytes with a zero at byte 1, which is read as the space set above.
    folder.Write("doc", std::string("a\0b\r\nc", 6));
    OpenDocument(*pad, folder.Path("doc"));
    EXPECT_EQ(pad->ParagraphCount(), 2);
    EXPECT_EQ(pad->Text(), u"a b\r\nc");
}

// The rows are plain void functions run inside one test. A fatal ASSERT therefore leaves only its
// own row and the loop goes on to the next, while an exception that a row lets out ends the whole
// test.
TEST(NothingIsLost, EveryFaultOnItsFixture) {
    const std::vector<std::pair<const char*, std::function<void()>>> rows = {
        {"1 a large deletion can always be undone", LargeDeletionIsUndone},
        {"2 format codes come back from an unedited save", CodesComeBackUnedited},
        {"3 opening says what a save would change", OpeningNamesWhatASaveWouldChange},
        {"4 a save keeps the file's other names", SavesKeepTheFilesOtherNames},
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
