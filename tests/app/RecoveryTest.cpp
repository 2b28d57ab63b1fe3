// Crash recovery without a window: the recovery file's round trip and its refusal of every
// damage, the writer's paced steps, and the slots that keep windows from taking each other's
// files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <vector>

#include "AppPad.h"
#include "TempFolder.h"
#include "app/RecoveryFile.h"
#include "app/RecoverySlot.h"
#include "app/RecoveryWriter.h"
#include "platform/ByteOrder.h"
#include "support/PadFixture.h"

namespace kesto::app {
namespace {

using test::MakeAppPad;
using test::TTempFolder;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A whole copy of the control's text, step by step; answers how many steps it took.
int WriteCopy(TRecoveryWriter& Writer, const std::string& FileName, const TRecoveryHeader& Document = {}) {
    // The first step is counted before the loop, since the Step that answers false has run too:
    // answers of true, true, false make 3. An error thrown by a step passes to the caller.
    Writer.Start(FileName, Document);
    int steps = 1;
    while (Writer.Step()) ++steps;
    return steps;
}

// The mask drops the file type and keeps the permission bits together with set-user-ID,
// set-group-ID and sticky, so that comparing with 0600 also rules those out.
mode_t ModeOf(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

std::vector<std::u16string> Paragraphs(TKestopad& pad) {
    std::vector<std::u16string> pars;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) pars.push_back(test::ParagraphText(pad, p));
    return pars;
}

// Each case goes from one control through a file into a second control, and the two are then
// compared. The header handed to the writer has only the name, identity and changes; the writer
// takes format and caret from the control and adds the time.
TEST(RecoveryFile, ADocumentComesBackAsItWas) {
    struct TCase {
        const char* what;
        std::u16string text;
        TFileFormat format;
        std::int32_t caret;
        std::string fileName;
        std::vector<std::string> changes;
    };
    // The format's fields are encoding, mark and line break. In the last case the paragraph is
    // three full steps and 7 units long, so it cannot be written in fewer than four pieces.
    const std::vector<TCase> cases = {
        {"empty and untitled", u"", {enUTF8, false, pbLF}, 0, "", {}},
        {"paragraphs, LF", u"first\r\nsecond\r\n\r\nlast", {enUTF8, false, pbLF}, 9, "/docs/a.txt", {}},
        {"ending with a break, CR LF", u"a\r\nb\r\n", {enUTF8, true, pbCRLF}, 5, "/docs/b.txt", {}},
        {"format codes", u"a \x02" u"bold\x02 \x15under\x15\r\n\x01" u"it", {enUnicode, true, pbCR}, 4, "/docs/c.txt", {}},
        {"surrogates, paired and alone", u"\U0001F600 \xD800 x \xDC00\r\n\u00E9", {enBigEndianUnicode, true, pbLFCR}, 2, "/d.txt",
         {}},
        {"a mark as the first character", u"\uFEFFmark\r\n", {enANSI, false, pbLF}, 0, "/e.txt", {}},
        {"trailing blanks", u"tail  \t\r\n  ", {enASCII, false, pbCRLF}, 11, "/f.txt", {}},
        {"a caret past the end is the end", u"short", {enUTF7, false, pbLF}, 99, "/g.txt", {}},
        {"what a save would change",
         u"x",
         {enUTF8, false, pbLF},
         1,
         "/h \xC3\xA9.txt",
         {"its lines end in more than one way: saving ends them all with LF", "it is not valid UTF-8: \xEF\xBF\xBD"}},
        {"a paragraph longer than a step", std::u16string(3 * TRecoveryWriter::kStepUnits + 7, u'w') + u"\r\nend",
         {enUTF8, false, pbLF}, 70000, "/i.txt", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFolder folder;
        auto pad = MakeAppPad();
        test::LoadText(*pad, c.text);
        pad->Encoding = TEncoding(c.format.Encoding);
        pad->Lines().WriteBOM = c.format.WriteBOM;
        pad->LineBreak = c.format.LineBreak;
        pad->SetSelStart(c.caret);
        TRecoveryHeader document;
        document.FileName = c.fileName;
        // Five different numbers, so that two fields swapped or one left out would show.
        document.Identity = {11, 22, 33, 44, 55};
        document.SaveChanges = c.changes;
        TRecoveryWriter writer(*pad);
        const std::int64_t before = NowMs();
        WriteCopy(writer, folder.Path("r"), document);
        EXPECT_EQ(ModeOf(folder.Path("r")), 0600u) << "it holds the user's text";

        const TRecoveredText recovered = ReadRecoveryFile(folder.Path("r"));
        const TRecoveryHeader& header = recovered.Header;
        EXPECT_EQ(header.FileName, c.fileName);
        EXPECT_EQ(header.Format, c.format);
        // The control has the last word on the caret: one case sets 99 in a text of five units, so
        // c.caret itself would be the wrong thing to expect.
        EXPECT_EQ(header.Caret, pad->SelStart());
        EXPECT_EQ(header.Identity, document.Identity);
        EXPECT_EQ(header.SaveChanges, c.changes);
        EXPECT_GE(header.WrittenAt, before);
        EXPECT_LE(header.WrittenAt, NowMs());

        auto restored = MakeAppPad();
        // The second control is given a text first, so that restoring has something to replace and
        // a step that must not be left for undo.
        restored->SetSelText(u"what was there");
        RestoreRecoveredText(*restored, recovered);
        EXPECT_EQ(Paragraphs(*restored), Paragraphs(*pad));
        EXPECT_EQ(CurrentFormat(*restored), c.format);
        EXPECT_EQ(restored->SelStart(), pad->SelStart());
        EXPECT_TRUE(restored->Modified());
        EXPECT_FALSE(restored->CanUndo());
        // Saved, the recovered text gives the bytes the lost one would have.
        SaveDocument(*pad, folder.Path("lost"), c.format);
        SaveDocument(*restored, folder.Path("recovered"), c.format);
        EXPECT_EQ(folder.Read("recovered"), folder.Read("lost"));
    }
}

// The bytes of a small recovery file, and where its fields are.
struct TSample {
    std::string bytes;
    std::size_t encoding, caret, size, changes, units, text;
};

TSample Sample() {
    TTempFolder folder;
    auto pad = MakeAppPad();
    test::LoadText(*pad, u"ab\r\ncd");
    TRecoveryHeader document;
    document.FileName = "/doc.txt";
    document.SaveChanges = {"one", "two"};
    TRecoveryWriter writer(*pad);
    WriteCopy(writer, folder.Path("r"), document);
    TSample sample;
    sample.bytes = folder.Read("r");
    // The name's length is four bytes at 20, so the name begins at 24. With the 8 bytes of
    // /doc.txt the encoding is at 32, the mark at 33, the line break at 34 and the caret at 35.
    sample.encoding = 24 + document.FileName.size();
    sample.caret = sample.encoding + 3;
    // After the caret's four bytes comes the identity, five numbers of eight bytes. The size is
    // the third of them: 35 + 4 + 16 = 55.
    sample.size = sample.caret + 4 + 16;
    sample.changes = sample.caret + 4 + 40;
    // The changes are a count of four bytes and then, for each, a length of four bytes and its
    // text. With "one" and "two" that makes 79 + 4 + 8 + 6 = 97, and the text follows the
    // eight-byte unit count at 105.
    sample.units = sample.changes + 4 + 2 * 4 + 3 + 3;
    sample.text = sample.units + 8;
    return sample;
}

// The bytes with their checksum made right again, as a forger (or a faulty writer) would.
std::string Resealed(std::string bytes) {
    // The checksum is the last eight bytes, little-endian, over everything before them. There must
    // be at least eight bytes, or the subtraction wraps around.
    TChecksum checksum;
    checksum.Add(bytes.data(), bytes.size() - 8);
    PutLE64(reinterpret_cast<std::uint8_t*>(bytes.data() + bytes.size() - 8), checksum.Value());
    return bytes;
}

// No value means the file was read without complaint. Only ERecoveryFileError counts as a refusal;
// another exception leaves the function and fails the test.
std::optional<std::string> Refusal(const std::string& bytes) {
    TTempFolder folder;
    folder.Write("r", bytes);
    try {
        ReadRecoveryFile(folder.Path("r"));
    } catch (const ERecoveryFileError& e) {
        return e.what();
    }
    return std::nullopt;
}

TEST(RecoveryFile, EveryDamageIsRefused) {
    const TSample sample = Sample();
    // The untouched sample must be accepted, or the refusals below would prove nothing.
    ASSERT_EQ(Refusal(sample.bytes), std::nullopt);
    // The text is five units because the file holds a break as one unit where the control has CR
    // LF. Finding 5 here shows that the offsets worked out in Sample() fit what the writer wrote.
    ASSERT_EQ(GetLE64(reinterpret_cast<const std::uint8_t*>(sample.bytes.data() + sample.units)), 5u) << "the layout assumed";

    // Any bit flipped, any end cut off, anything added.
    for (std::size_t i = 0; i < sample.bytes.size(); ++i) {
        std::string flipped = sample.bytes;
        // One bit in each byte, moving along with the index: bit 0 of byte 0, bit 1 of byte 1, and
        // bit 0 again at byte 8.
        flipped[i] = static_cast<char>(flipped[i] ^ (1 << (i % 8)));
        EXPECT_NE(Refusal(flipped), std::nullopt) << "byte " << i << " flipped";
        EXPECT_NE(Refusal(sample.bytes.substr(0, i)), std::nullopt) << "cut at " << i;
    }
    EXPECT_NE(Refusal(sample.bytes + '\0'), std::nullopt);

    // Files whose checksum fits their bytes: each field is checked all the same.
    struct TCase {
        const char* what;
        std::size_t at;
        std::string bytes;
        const char* refusal;
        // The two cases that turn this off still expect their own message, so the magic and the
        // format number are looked at before the checksum.
        bool reseal = true;
    };
    const auto u32 = [](std::uint32_t v) {
        std::string s(4, '\0');
        PutLE32(reinterpret_cast<std::uint8_t*>(s.data()), v);
        return s;
    };
    const auto u64 = [](std::uint64_t v) {
        std::string s(8, '\0');
        PutLE64(reinterpret_cast<std::uint8_t*>(s.data()), v);
        return s;
    };
    // The caret's 0xFFFFFFFF is -1 as a signed number. Doubling 2^62 units gives 2^63 bytes, more
    // than a signed 64-bit number holds. Against the real 5 units, a count of 6 runs past the end
    // and 4 leaves two bytes over. The last two cases overwrite the second unit, the b, two bytes
    // into the text.
    const std::vector<TCase> cases = {
        {"another magic", 0, "KESTOREX", "it is not a recovery file of Kesto Editor", false},
        {"a later format", 8, u32(2), "it is written in format 2, which this version of Kesto Editor cannot read", false},
        {"a name longer than the file", 20, u32(0xFFFFFFFF), "it is damaged (a length runs past its end)"},
        {"an unknown encoding", sample.encoding, "\x06", "it is damaged (an unknown encoding)"},
        {"a mark neither on nor off", sample.encoding + 1, "\x02", "it is damaged (a byte-order mark that is neither on nor off)"},
        {"an unknown line break", sample.encoding + 2, "\x04", "it is damaged (an unknown line break)"},
        {"a caret before the text", sample.caret, u32(0xFFFFFFFF), "it is damaged (a caret outside the text)"},
        {"a caret after the text", sample.caret, u32(9), "it is damaged (a caret outside the text)"},
        {"a size below zero", sample.size, u64(static_cast<std::uint64_t>(-2)), "it is damaged (a file size below zero)"},
        {"more changes than bytes", sample.changes, u32(0x7FFFFFFF), "it is damaged (a length runs past its end)"},
        {"a change longer than the file", sample.changes + 4, u32(1000), "it is damaged (a length runs past its end)"},
        {"a text longer than the file", sample.units, u64(6), "it is damaged (a length runs past its end)"},
        {"a huge text", sample.units, u64(1ull << 62), "it is damaged (a length runs past its end)"},
        {"bytes after the text", sample.units, u64(4), "it is damaged (bytes after its text)"},
        {"a zero in the text", sample.text + 2, std::string(2, '\0'), "it is damaged (its text holds a zero or a carriage return)"},
        {"a carriage return in the text", sample.text + 2, std::string("\r\0", 2),
         "it is damaged (its text holds a zero or a carriage return)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = sample.bytes;
        // As many bytes go in as come out, so the file keeps its length and the other offsets stay
        // right.
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        EXPECT_EQ(Refusal(c.reseal ? Resealed(bytes) : bytes), c.refusal);
    }
    EXPECT_EQ(Refusal(""), "it is not a recovery file of Kesto Editor");
    EXPECT_EQ(Refusal(std::string(sample.bytes).replace(sample.bytes.size() - 1, 1, "?")),
              "it is damaged (its checksum does not match its bytes)");
}

TEST(RecoveryWriter, ABigTextIsWrittenInSmallStepsAndReplacesTheCopyWhole) {
    TTempFolder folder;
    auto pad = MakeAppPad();
    pad->SetUpdateMode(umOnNeed);  // no layout: only the store matters here
    std::u16string text;
    for (int i = 0; i < 150000; ++i) text += u"line of the text, number " + std::u16string(i % 7, u'x') + u"\r\n";
    text += std::u16string(500000, u'y');  // one paragraph of many steps
    test::LoadText(*pad, text);
    const std::string file = folder.Path("r");
    TRecoveryWriter writer(*pad);

    writer.Start(file, {});
    std::int64_t units = 0;
    std::int32_t paragraphs = 0;
    int writingSteps = 0;
    for (bool more = true; more;) {
        // Once all is written, the steps only look whether the disk has the copy.
        const bool inPlace = std::filesystem::exists(file);
        more = writer.Step();
        const TRecoveryWriter::TStepSize& step = writer.LastStep();
        EXPECT_LE(step.Paragraphs, TRecoveryWriter::kStepParagraphs);
        EXPECT_LE(step.Units, TRecoveryWriter::kStepUnits + 1);  // the break after the last piece
        if (step.Paragraphs == 0) continue;
        EXPECT_FALSE(inPlace) << "no copy is in place before it is whole";
        ++writingSteps;
        units += step.Units;
        paragraphs += step.Paragraphs;
    }
    EXPECT_TRUE(std::filesystem::exists(file));
    // CharCount has two units for a break and the file has one, so one unit goes for each break,
    // and there is one break fewer than paragraphs. For "ab", a break and "cd" that is 6 - 1 = 5.
    EXPECT_EQ(units, pad->CharCount() - (pad->ParagraphCount() - 1));
    // A paragraph spread over several steps is counted in each of them, so the sum may be higher
    // than the number of paragraphs.
    EXPECT_GE(paragraphs, pad->ParagraphCount());
    EXPECT_GT(writingSteps, units / TRecoveryWriter::kStepUnits);
    EXPECT_EQ(ReadRecoveryFile(file).Text.size(), static_cast<std::size_t>(units) * 2);

    // The next copy: until it is whole, the last one stays as it was.
    pad->SetSelStart(0);
    pad->SetSelText(u"new ");
    const std::vector<std::uint8_t> old = ReadRecoveryFile(file).Text;
    writer.Start(file, {});
    // Fatal if the copy ends within five steps, since the comparison below only means something
    // while it is under way.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(writer.Step());
    EXPECT_EQ(ReadRecoveryFile(file).Text, old);
    while (writer.Step()) {
    }
    auto restored = MakeAppPad();
    RestoreRecoveredText(*restored, ReadRecoveryFile(file));
    EXPECT_EQ(restored->Text(), u"new " + text);
    EXPECT_EQ(ModeOf(file), 0600u);
}

TEST(RecoveryWriter, AChangeDuringACopyDropsIt) {
    TTempFolder folder;
    auto pad = MakeAppPad();
    std::u16string text;
    for (int i = 0; i < 20000; ++i) text += u"some line\r\n";
    test::LoadText(*pad, text);
    const std::string file = folder.Path("r");
    TRecoveryWriter writer(*pad);
    WriteCopy(writer, file);

    // The order matters: undo takes back what the round before typed. No copy is finished in
    // either round, so the file holds the first text both times.
    for (const char* change : {"typing", "undo"}) {
        SCOPED_TRACE(change);
        writer.Start(file, {});
        ASSERT_TRUE(writer.Step());
        ASSERT_TRUE(writer.Step());
        pad->SetSelStart(pad->CharCount());
        if (std::string(change) == "typing")
            pad->SetSelText(u"typed");
        else
            pad->Undo();
        // The change alone ends the copy; no further Step is needed for the writer to notice.
        EXPECT_FALSE(writer.Busy());
        EXPECT_FALSE(writer.Step()) << "nothing more is written";
        // The half-written file is gone; the last whole copy stays.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"r"});
        auto last = MakeAppPad();
        RestoreRecoveredText(*last, ReadRecoveryFile(file));
        EXPECT_EQ(last->Text(), text);
    }
    WriteCopy(writer, file);
    auto restored = MakeAppPad();
    RestoreRecoveredText(*restored, ReadRecoveryFile(file));
    EXPECT_EQ(restored->Text(), pad->Text());
}

TEST(RecoveryWriter, AFailedCopyLeavesTheLastOne) {
    TTempFolder folder;
    auto pad = MakeAppPad();
    test::LoadText(*pad, u"kept");
    TRecoveryWriter writer(*pad);
    WriteCopy(writer, folder.Path("r"));
    test::LoadText(*pad, std::u16string(200000, u'z'));
    {
        // The 200000 units are 400000 bytes of text, so a limit of 4096 must stop the copy. The
        // block ends the limit's life before the checks that follow.
        test::TFileSizeLimit limit(4096);
        writer.Start(folder.Path("r"), {});
        EXPECT_THROW(
            {
                while (writer.Step()) {
                }
            },
            EWriteError);
    }
    EXPECT_FALSE(writer.Busy());
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"r"});
    auto restored = MakeAppPad();
    RestoreRecoveredText(*restored, ReadRecoveryFile(folder.Path("r")));
    EXPECT_EQ(restored->Text(), u"kept");
}

// A recovery file in a slot, as a window leaves it.
void Fill(TRecoverySlot& Slot, const std::u16string& Text) {
    // The control and the writer are gone when this returns; only the file stays with the slot.
    auto pad = MakeAppPad();
    test::LoadText(*pad, Text);
    TRecoveryWriter writer(*pad);
    WriteCopy(writer, Slot.FileName());
}

std::u16string Recovered(const TRecoverySlot& Slot) {
    auto pad = MakeAppPad();
    RestoreRecoveredText(*pad, ReadRecoveryFile(Slot.FileName()));
    return pad->Text();
}

void Age(const std::string& path, int seconds) {
    const timeval then{static_cast<time_t>(std::time(nullptr) - seconds), 0};
    const timeval times[2] = {then, then};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

TEST(RecoverySlot, AHeldSlotIsNobodyElsesAndALeftOneIsTakenOnce) {
    TTempFolder temp;
    // None of the three folders exists yet, so Create has to make the parents too. The modes are
    // checked at the topmost and at the last.
    const std::string folder = temp.Path("state/deep/kestoed");
    std::unique_ptr<TRecoverySlot> running = TRecoverySlot::Create(folder);
    EXPECT_EQ(ModeOf(temp.Path("state")), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    Fill(*running, u"running");
    {
        std::unique_ptr<TRecoverySlot> older = TRecoverySlot::Create(folder);
        std::unique_ptr<TRecoverySlot> newer = TRecoverySlot::Create(folder);
        Fill(*older, u"older");
        Fill(*newer, u"newer");
        // Written within moments of each other, the two files might not differ in age. The 100
        // seconds settle the order, newest first, that the checks below rely on.
        Age(older->FileName(), 100);
    }  // their windows were killed: the locks went with them

    // The slots answered hold their locks as long as this vector keeps them, which is why the
    // second call below finds nothing.
    std::vector<std::unique_ptr<TRecoverySlot>> left = TRecoverySlot::TakeLeft(folder);
    ASSERT_EQ(left.size(), 2u) << "the running window's file is not among them";
    EXPECT_EQ(Recovered(*left[0]), u"newer");
    EXPECT_EQ(Recovered(*left[1]), u"older");
    EXPECT_TRUE(TRecoverySlot::TakeLeft(folder).empty()) << "another window starting meanwhile takes none of them";

    left[1]->Remove();
    // Clearing gives up the lock but leaves the file, so a slot that was not removed is offered
    // again.
    left.clear();  // the newer one was kept for later
    left = TRecoverySlot::TakeLeft(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Recovered(*left[0]), u"newer");
    const std::string name = left[0]->FileName();
    left[0]->Remove();
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_TRUE(TRecoverySlot::TakeLeft(folder).empty());
    EXPECT_EQ(Recovered(*running), u"running");
}

TEST(RecoverySlot, ADamagedFileIsKeptAsideAndOldOrphanLocksGo) {
    TTempFolder temp;
    const std::string folder = temp.Path("kestoed");
    std::string damaged;
    {
        std::unique_ptr<TRecoverySlot> slot = TRecoverySlot::Create(folder);
        // Written straight into the slot's file, without a writer. Write takes a path relative to
        // the temporary folder, so only the last part of the slot's name is used.
        temp.Write("kestoed/" + std::filesystem::path(slot->FileName()).filename().string(), "not a copy");
        damaged = slot->FileName();
    }
    std::vector<std::unique_ptr<TRecoverySlot>> left = TRecoverySlot::TakeLeft(folder);
    // Taking a slot does not refuse a damaged file: it is offered like the others and found out
    // only when read.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_THROW(ReadRecoveryFile(left[0]->FileName()), ERecoveryFileError);
    const std::string aside = left[0]->KeepAside();
    const std::string stem = damaged.substr(0, damaged.size() - std::string(".recovery").size());
    EXPECT_EQ(aside, stem + ".damaged");
    EXPECT_EQ(temp.Read("kestoed/" + std::filesystem::path(aside).filename().string()), "not a copy");
    left.clear();
    EXPECT_TRUE(TRecoverySlot::TakeLeft(folder).empty()) << "what is kept aside is not offered again";
    EXPECT_EQ(temp.Names("kestoed"), std::vector<std::string>{std::filesystem::path(aside).filename().string()});

    // A lock whose window died before its first copy: removed once it is old, never while held.
    std::unique_ptr<TRecoverySlot> held = TRecoverySlot::Create(folder);
    {
        // Ends at once without a copy, which leaves a lock file that nobody holds.
        std::unique_ptr<TRecoverySlot> dead = TRecoverySlot::Create(folder);
    }
    std::vector<std::string> locks;
    for (const std::string& name : temp.Names("kestoed"))
        if (name.ends_with(".lock")) locks.push_back(folder + "/" + name);
    ASSERT_EQ(locks.size(), 2u);
    TRecoverySlot::TakeLeft(folder);
    // The file set aside and two locks make three. TakeLeft is called here for its clearing, not
    // for its answer.
    EXPECT_EQ(temp.Names("kestoed").size(), 3u) << "young locks stay";
    // Both locks are made an hour old, the held one too, so that only being held can save it.
    for (const std::string& lock : locks) Age(lock, 3600);
    TRecoverySlot::TakeLeft(folder);
    EXPECT_EQ(temp.Names("kestoed").size(), 2u) << "the old one nobody holds goes";
    Fill(*held, u"still mine");
    EXPECT_EQ(Recovered(*held), u"still mine");
}

TEST(RecoverySlot, TheFolderIsTheUsersStateFolder) {
    // The value is copied into a string because the setenv calls below may make getenv's pointer
    // invalid. No value means not set, which differs from set to nothing.
    const auto get = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
    };
    const std::optional<std::string> state = get("XDG_STATE_HOME"), home = get("HOME");
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(RecoveryFolder(), "/var/state/kestoed");
    ::setenv("XDG_STATE_HOME", "relative/state", 1);  // only an absolute path counts
    EXPECT_EQ(RecoveryFolder(), "/home/someone/.local/state/kestoed");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(RecoveryFolder(), "/home/someone/.local/state/kestoed");
    // A variable that was not set before is removed again, not left empty. The checks above do not
    // stop the test when they fail, so the restoring is still reached.
    const auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    restore("XDG_STATE_HOME", state);
    restore("HOME", home);
}

TEST(RecoverySlot, AFolderThatCannotBeMadeIsSaidWhy) {
    TTempFolder temp;
    // A plain file stands where a parent folder is needed, so the system refuses with "Not a
    // directory".
    temp.Write("file", "x");
    try {
        TRecoverySlot::Create(temp.Path("file/kestoed"));
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create folder \"" + temp.Path("file/kestoed") + "\". Not a directory");
    }
}

}  // namespace
}  // namespace kesto::app
