// Real files of this machine (the corpus script's list) load and save back byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "support/CorpusFiles.h"
#include "support/StoreInvariants.h"
#include "textstore/ParagraphsList.h"

namespace kesto {
namespace {

std::string Contents(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The file with every line break written as kind, as saving does.
std::string WithBreaks(const std::string& text, TkpsLineBreak kind) {
    static const char* const kBreaks[] = {"\r\n", "\n\r", "\r", "\n"};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c) ++i;
        out += kBreaks[kind];
    }
    return out;
}

std::string RoundTrip(const std::string& bytes, bool ascii, TkpsLineBreak& kind) {
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    in.SetPosition(0);
    TParagraphsList list;
    kind = psbCRLF;
    const TLoadReport report = list.LoadFromStream(in, ascii, 0, false, kind, nullptr, 300);
    EXPECT_FALSE(report.StoppedAtNull);
    EXPECT_STORE_OK(list);
    TMemoryStream out;
    list.SaveToStream(out, ascii, false, false, kind, nullptr, 300);
    return Contents(out);
}

TEST(RoundTrip, RealFilesComeBackByteForByte) {
    const std::vector<std::string> files = test::CorpusFiles();
    ASSERT_GE(files.size(), 200u) << "the corpus list (KESTO_CORPUS/files.txt) is missing or short";
    int mixed = 0;
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const std::string bytes = test::ReadFile(name);
        TkpsLineBreak kind;
        const std::string saved = RoundTrip(bytes, true, kind);
        const std::string expected = WithBreaks(bytes, kind);
        ASSERT_EQ(saved, expected);
        if (expected != bytes) ++mixed;

        // The same text as UTF-16 code units.
        const std::u16string wide = TEncoding(enANSI).Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        const std::vector<std::uint8_t> wideBytes = TEncoding(enUnicode).Encode(wide);
        TkpsLineBreak wideKind;
        const std::string wideSaved = RoundTrip(std::string(wideBytes.begin(), wideBytes.end()), false, wideKind);
        ASSERT_EQ(wideKind, kind);
        const std::vector<std::uint8_t> expectedWide =
            TEncoding(enUnicode).Encode(TEncoding(enANSI).Decode({reinterpret_cast<const std::uint8_t*>(expected.data()), expected.size()}));
        ASSERT_EQ(wideSaved, std::string(expectedWide.begin(), expectedWide.end()));
    }
    // Real files mostly keep one kind of break; a mixed one is saved with its last kind.
    EXPECT_LT(mixed, static_cast<int>(files.size()) / 10);
}

}  // namespace
}  // namespace kesto
