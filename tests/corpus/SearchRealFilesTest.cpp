// Searching real files finds every occurrence the obvious model finds, in order, both ways.
#include <gtest/gtest.h>

#include "platform/Encoding.h"
#include "platform/Utf16.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"
#include "support/SearchModel.h"

namespace kesto {
namespace {

// Loads up to twelve files, spread over the list, into one control and runs four searches over
// each, comparing the hits with a naive scan. Both sides work on the text the control returns, so
// positions agree whatever loading did to the line breaks.
TEST(SearchRealFiles, RepeatedSearchesVisitEveryMatchInOrder) {
    const std::vector<std::string> files = test::CorpusFiles();
    ASSERT_GE(files.size(), 20u) << "the corpus list (KESTO_CORPUS/files.txt) is missing or short";
    auto pad = test::MakePad(600);
    int searched = 0;
    // The check for 20 files keeps this step at 1 or more; with under 12 files it would be 0 and i
    // would never advance.
    for (std::size_t i = 0; i < files.size() && searched < 12; i += files.size() / 12) {
        const std::string bytes = test::ReadFile(files[i]);
        if (bytes.size() > 200000) continue;
        SCOPED_TRACE(files[i]);
        ++searched;
        test::LoadText(*pad, TEncoding(enANSI).Decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        const std::u16string text = pad->Text();
        struct TWay {
            std::u16string Key;
            bool MatchCase, WholeWords;
        };
        for (const TWay& w : {TWay{u"the", false, false}, TWay{u"End", true, false}, TWay{u"if", false, true},
                              TWay{u"= ", false, false}}) {
            const std::vector<std::size_t> all = test::NaiveMatches(text, w.Key, w.MatchCase, w.WholeWords, pad->Delimiters());
            const auto n = static_cast<std::int32_t>(w.Key.size());
            std::vector<std::size_t> forward, backward;
            // A forward hit leaves the caret at its end: "the" found at 10 gives SelStart 13, and
            // 13 - 3 is recorded.
            for (bool first = true; pad->FindTxt(w.Key, true, w.MatchCase, w.WholeWords, first); first = false)
                forward.push_back(static_cast<std::size_t>(pad->SelStart() - n));
            EXPECT_EQ(forward, all) << ToUtf8(w.Key);
            // A backward hit leaves SelStart at the match's start; inserting at the front turns
            // the descending finds into the ascending order of all.
            for (bool first = true; pad->FindTxt(w.Key, false, w.MatchCase, w.WholeWords, first); first = false)
                backward.insert(backward.begin(), static_cast<std::size_t>(pad->SelStart()));
            EXPECT_EQ(backward, all) << ToUtf8(w.Key);
        }
    }
    EXPECT_GE(searched, 6);
}

}  // namespace
}  // namespace kesto
