// Real files of this machine in every encoding the editor offers, opened through the control's
// line view and saved back: the same bytes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// Files whose line breaks are of one kind and that hold no zero character come back exactly.
bool OneKindOfBreak(const std::u16string& text) {
    std::set<std::u16string> kinds;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0) return false;
        if (c != u'\r' && c != u'\n') continue;
        if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c) {
            kinds.insert(text.substr(i, 2));
            ++i;
        } else {
            kinds.insert(text.substr(i, 1));
        }
    }
    return kinds.size() <= 1;
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(EncodingRoundTrip, RealFilesInEveryEncodingComeBackByteForByte) {
    const std::vector<std::string> files = test::CorpusFiles();
    ASSERT_GE(files.size(), 200u) << "the corpus list (KESTO_CORPUS/files.txt) is missing or short";
    const TEncoding utf8(enUTF8), utf16(enUnicode), utf16be(enBigEndianUnicode), bytes(enANSI);
    int checked = 0;
    for (const std::string& name : files) {
        const std::string read = test::ReadFile(name);
        const std::vector<std::uint8_t> original(read.begin(), read.end());
        const TDetectedEncoding chosen = ChooseEncoding(original);
        if (chosen.PreambleLength > 0) continue;  // the forms below add their own marks
        const std::u16string text = chosen.Encoding.Decode(original);
        if (!OneKindOfBreak(text)) continue;
        const bool latin = std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 0xFF; });
        struct TForm {
            const char* what;
            std::vector<std::uint8_t> bytes;
            TEncodingKind kind;
        };
        std::vector<TForm> forms = {
            {"UTF-8 without a mark", utf8.Encode(text), enUTF8},
            {"UTF-8 with a mark", Concat(utf8.Preamble(), utf8.Encode(text)), enUTF8},
            {"UTF-16 little-endian", Concat(utf16.Preamble(), utf16.Encode(text)), enUnicode},
            {"UTF-16 big-endian", Concat(utf16be.Preamble(), utf16be.Encode(text)), enBigEndianUnicode},
        };
        // One byte per character; read back as UTF-8 when the bytes happen to be valid UTF-8.
        if (latin) forms.push_back({"single-byte", bytes.Encode(text), ScanUtf8(bytes.Encode(text)).Valid ? enUTF8 : enANSI});
        for (const TForm& form : forms) {
            SCOPED_TRACE(name + " as " + form.what);
            auto pad = test::MakePad(400);
            pad->SetOptions(pad->Options() + TKestopadOptions{kpoAutoLineBreak});
            TPointerStream in(form.bytes.data(), static_cast<std::int64_t>(form.bytes.size()));
            pad->Lines().LoadFromStream(in);
            EXPECT_EQ(pad->Encoding.Kind(), form.kind);
            TMemoryStream out;
            pad->Lines().SaveToStream(out);
            const std::vector<std::uint8_t> saved(out.Memory(), out.Memory() + out.Size());
            ASSERT_EQ(saved, form.bytes);
        }
        ++checked;
    }
    EXPECT_GE(checked, 150);
}

}  // namespace
}  // namespace kesto
