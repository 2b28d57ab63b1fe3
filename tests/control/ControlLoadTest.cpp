// The control's own load and save, and the settings that act on the loaded text in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PadFixture.h"
#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"
#include "textstore/DynRange.h"

namespace kesto {
namespace {

DynInfoRec FixedBold() {
    DynInfoRec rec;
    rec.DynStyle = kDynActive | 1;
    return rec;
}

// Lays a fixed bold attribute over [start, stop), as a styling command does.
void MakeBold(TKestopad& pad, std::int32_t start, std::int32_t stop) {
    TKestoNavigator a(&pad), b(&pad);
    a.SetPos(start);
    b.SetPos(stop);
    ApplyDynRange(pad.IParList(), a, b, FixedBold(), true, true);
    // ApplyDynRange works on the paragraph store directly, so the control has to be brought up to
    // date afterwards.
    pad.UpdateAfterChange();
}

TEST(ControlLoad, LoadAndSaveRoundTripWithEventsInOrder) {
    auto pad = test::MakePad(300);
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoAutoLineBreak});
    // A load this short could be over before a longer interval had passed, and then no progress
    // would be reported while loading.
    pad->ProgressInterval = 0;
    std::vector<std::string> events;
    std::int64_t progressDuringLoad = -1;
    pad->OnProgress = [&](TComponent* sender) {
        EXPECT_EQ(sender, pad.get());
        events.push_back("progress");
        // Only the first report is kept, with -1 meaning none yet. Later ones come from the
        // layout, where FormatCompleted counts paragraphs and no longer gives the position in the
        // stream.
        if (progressDuringLoad < 0) progressDuringLoad = pad->FormatCompleted();
    };
    pad->OnParse = [&](TComponent*, std::int32_t start, std::int32_t stop) {
        events.push_back("parse " + std::to_string(start) + ".." + std::to_string(stop));
    };
    pad->OnChange = [&](TComponent*) { events.push_back("change"); };

    std::u16string text;
    // Lines of differing length, all ended by a line feed alone, so that the detected break can
    // only be pbLF and saving has to give back exactly this text.
    for (int i = 0; i < 200; ++i) text += u"line " + std::u16string(static_cast<std::size_t>(i % 7), u'x') + u"\n";
    test::LoadText(*pad, text);
    // Stops the test here if there are too few events, as size() - 3 would wrap around below. Only
    // the last three are compared, because the number of progress reports before them is not
    // fixed.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 3], "parse 0.." + std::to_string(pad->CharCount()));
    EXPECT_EQ(events[events.size() - 2], "progress");
    EXPECT_EQ(events.back(), "change");
    EXPECT_GT(progressDuringLoad, 0);  // the stream position, while loading
    EXPECT_EQ(pad->LineBreak, pbLF);
    // Loading counts as a change, which is why the tests below clear the flag before they check
    // that a setting leaves it alone.
    EXPECT_TRUE(pad->Modified());
    EXPECT_FALSE(pad->Locked());
    EXPECT_EQ(pad->FormatCompleted(), pad->ParagraphCount());  // laid out at once
    EXPECT_EQ(test::SavedText(*pad), text);
    EXPECT_STORE_OK(pad->IParList());
}

TEST(ControlLoad, AFailingHandlerLeavesTheControlWorking) {
    auto pad = test::MakePad(300);
    pad->ProgressInterval = 0;
    pad->OnProgress = [](TComponent*) { throw std::runtime_error("handler failed"); };
    const std::u16string text = std::u16string(200000, u'a') + u"\r\nb";
    EXPECT_THROW(test::LoadText(*pad, text), std::runtime_error);
    // The exception left through the load, so the update lock must have been released on the way
    // out.
    EXPECT_FALSE(pad->Locked());
    EXPECT_STORE_OK(pad->IParList());
    // Without this the next load would throw as well.
    pad->OnProgress = nullptr;
    int changes = 0;
    pad->OnChange = [&](TComponent*) { ++changes; };
    test::LoadText(*pad, u"again");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(test::SavedText(*pad), u"again");
    EXPECT_EQ(pad->FormatCompleted(), 1);
}

// Switching static formatting re-reads the codes where they stand: nothing of the text, its
// attributes, its positions or its modified state is lost.
TEST(ControlLoad, SwitchingStaticFormatWorksInPlace) {
    auto pad = test::MakePad(400);
    pad->Font().SetSize(10);
    const std::u16string text = u"plain \x02" u"bold\r\nstill bold\x02 plain\r\nfixed";
    test::LoadText(*pad, text);
    // The last five characters, "fixed".
    MakeBold(*pad, pad->CharCount() - 5, pad->CharCount());
    pad->SetModified(false);
    TKestoNavigator bookmark(pad.get());
    // The first paragraph has 11 characters, its code included, and a break of two, so the second
    // starts at 13 and the bookmark stands behind its first letter.
    bookmark.SetPos(14);
    const std::int32_t plainWidth = test::LinesOf(*pad, 1)[0].LineWidth;

    pad->SetStaticFormat(true);
    EXPECT_FALSE(pad->Modified());
    EXPECT_EQ(test::SavedText(*pad), text);
    EXPECT_EQ(bookmark.Pos(), 14);
    // The bold switched on in the first paragraph runs on over the break until the second code, so
    // the second paragraph starts bold.
    EXPECT_EQ(ParGetStartAttrib(pad->IParList().ParPtr(1)), TFontStyles{fsBold});
    EXPECT_EQ(ParGetDynCount(pad->IParList().ParPtr(2)), 1);  // the fixed attribute stays
    EXPECT_GT(test::LinesOf(*pad, 1)[0].LineWidth, plainWidth);  // bold measures wider
    EXPECT_STORE_OK(pad->IParList(), {.StyleChain = true});

    pad->SetStaticFormat(false);
    EXPECT_FALSE(pad->Modified());
    EXPECT_TRUE(ParGetStartAttrib(pad->IParList().ParPtr(1)).Empty());
    EXPECT_EQ(test::LinesOf(*pad, 1)[0].LineWidth, plainWidth);
}

TEST(ControlLoad, DiscardingTrailingBlanksWorksInPlace) {
    auto pad = test::MakePad(400);
    // The last paragraph has nothing but blanks. It is emptied but not removed, so the break after
    // "keep" stays.
    test::LoadText(*pad, u"ab  \r\ncd\t \r\nkeep\r\n  ");
    MakeBold(*pad, 12, 16);  // "keep"
    pad->SetModified(false);
    TKestoNavigator after(pad.get());
    after.SetPos(12);  // the start of "keep"
    // Taken before the option is set, since trimming the other paragraphs must not add or drop a
    // record in this one.
    const std::int32_t records = ParGetDynCount(pad->IParList().ParPtr(2));

    pad->SetOptions(pad->Options() + TKestopadOptions{kpoDiscardTrailingSpaces});
    EXPECT_EQ(test::SavedText(*pad), u"ab\r\ncd\r\nkeep\r\n");
    EXPECT_FALSE(pad->Modified());
    // Two blanks go from the first paragraph, a tab and a blank from the second: 12 - 4 = 8, still
    // the start of "keep".
    EXPECT_EQ(after.Pos(), 8);
    EXPECT_EQ(ParGetDynCount(pad->IParList().ParPtr(2)), records);
    EXPECT_STORE_OK(pad->IParList());
}

}  // namespace
}  // namespace kesto
