// Real files of this machine opened and saved back over themselves come back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "app/DocumentFile.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"

namespace kesto::app {
namespace {

// Saving writes one kind of line break; a file that mixes them cannot come back unchanged.
bool OneKindOfBreak(const std::string& bytes) {
    std::string first;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        // Two different break characters side by side make one break, so CR LF and LF CR are
        // single kinds of their own, while "\n\n" is two LF breaks.
        const bool pair = i + 1 < bytes.size() && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n') && bytes[i + 1] != bytes[i];
        const std::string kind = bytes.substr(i, pair ? 2 : 1);
        if (first.empty()) first = kind;
        if (kind != first) return false;
        // Steps over the second half of a pair. Otherwise "a\r\nb" would give the kind "\r\n" and
        // then "\n", and be taken for a mixed file.
        if (pair) ++i;
    }
    return true;
}

TEST(DocumentCorpus, RealFilesComeBackUnchanged) {
    const std::vector<std::string> files = test::CorpusFiles();
    ASSERT_GE(files.size(), 200u) << "the corpus list (KESTO_CORPUS/files.txt) is missing or short";
    int tested = 0;
    // Takes every seventh file until twelve have passed through. Skipped files do not count, so a
    // list of 200 offers 29 candidates (0, 7, ... 196) for those twelve.
    for (std::size_t i = 0; i < files.size() && tested < 12; i += 7) {
        const std::string bytes = test::ReadFile(files[i]);
        if (!OneKindOfBreak(bytes)) continue;
        SCOPED_TRACE(files[i]);
        test::TTempFolder folder;
        folder.Write("doc", bytes);
        auto pad = test::MakePad(400);
        pad->SetStaticFormat(true);
        const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
        EXPECT_FALSE(opened.CutAtZero);
        SaveDocument(*pad, folder.Path("doc"), opened.Format);
        EXPECT_TRUE(folder.Read("doc") == bytes);
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc"});
        ++tested;
    }
    // Without this, a corpus of mostly mixed files would let the test pass having checked little.
    EXPECT_EQ(tested, 12);
}

}  // namespace
}  // namespace kesto::app
