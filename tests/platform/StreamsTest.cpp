/*
 * Runs memory, file and pointer streams through reading, writing and positioning, and checks the
 * errors they raise. Memory and file streams share one common exercise, while the remaining tests
 * cover large round trips, a FIFO, borrowed memory and refused opens or writes. Files live in a
 * temporary folder that each test makes for itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "support/StreamChecks.h"

namespace kesto {
namespace {

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "kesto-streams-XXXXXX").string();
        fPath = mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(fPath); }
    std::string File(const char* name) const { return (fPath / name).string(); }

private:
    std::filesystem::path fPath;
};

TEST(Streams, MemoryStream) {
    TMemoryStream s;
    test::ExerciseStream(s);
}

TEST(Streams, FileStream) {
    // Declared before the stream, so the stream is destroyed first and the folder is removed after
    // it.
    TempDir dir;
    TFileStream s(dir.File("a.bin"), fmCreate);
    test::ExerciseStream(s);
}

TEST(Streams, FileRoundTripThroughMemoryStreams) {
    TempDir dir;
    TMemoryStream out;
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
    out.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    out.SaveToFile(dir.File("big.bin"));

    TMemoryStream in;
    in.LoadFromFile(dir.File("big.bin"));
    ASSERT_EQ(in.Size(), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(in.Memory()), bytes.size()), bytes);

    TMemoryStream copy;
    // A count of 0 copies the whole source.
    EXPECT_EQ(copy.CopyFrom(in, 0), in.Size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.Memory()), bytes.size()), bytes);
}

// A FIFO has no positions: a file stream reads and writes it in order, in pieces of any size.
TEST(Streams, FileStreamOnAFifo) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 13);
    // Opening one end of a FIFO waits for the other, so the writer needs its own thread or both
    // opens would block.
    std::thread writer([&] {
        TFileStream out(fifo, fmOpenWrite);
        out.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    });
    TFileStream in(fifo, fmOpenRead);
    // Room for one byte more than is sent makes Read go on until the writer closes, and then
    // answer the shorter count.
    std::string got(bytes.size() + 1, '\0');
    EXPECT_EQ(in.Read(got.data(), static_cast<std::int64_t>(got.size())), static_cast<std::int64_t>(bytes.size()));
    writer.join();
    got.resize(bytes.size());
    EXPECT_EQ(got, bytes);
}

TEST(Streams, PointerStreamReadsMemoryItDoesNotOwn) {
    const char data[] = "abcdef";
    TPointerStream s(data, 6);
    char buf[8] = {};
    s.SetPosition(4);
    // Six bytes less position 4 leaves 2, though 8 were asked for.
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(std::string(buf, 2), "ef");
    EXPECT_EQ(s.Size(), 6);
    EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
    EXPECT_THROW(s.SetSize(2), EWriteError);
}

TEST(Streams, OpenFailuresNameTheFileAndTheReason) {
    TempDir dir;
    const std::string missing = dir.File("missing.txt");
    try {
        TFileStream s(missing, fmOpenRead);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
    }
    // fmCreate makes the file but not the folders leading to it.
    EXPECT_THROW(TFileStream(dir.File("no/such/dir.txt"), fmCreate), EFOpenError);
}

TEST(Streams, ReadOnlyFileRefusesWrites) {
    TempDir dir;
    { TFileStream create(dir.File("r.txt"), fmCreate); }
    TFileStream s(dir.File("r.txt"), fmOpenRead);
    EXPECT_THROW(s.WriteBuffer("x", 1), EWriteError);
}

}  // namespace
}  // namespace kesto
