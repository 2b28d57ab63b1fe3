// A highlighter plugged into controls: its keywords beside the control's own, the switches that
// gate only the control's lists, ReApplyKeywords, and a highlighter destroyed while linked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/PadFixture.h"
#include "support/ReferenceScanner.h"
#include "textstore/DynRange.h"

namespace kesto {
namespace {

// Marks every "zz" as its keyword 0, numbered from the base the control gives it.
class TZzHighlighter final : public TKestoHighlighter {
public:
    void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) override {
        auto* pad = dynamic_cast<TKestopad*>(Start.KPemo());
        ParInfo* par = Start.Par();
        const std::u16string_view text(par->ParText, static_cast<std::size_t>(ParGetLength(par)));
        DynInfoRec rec;
        rec.DynStyle = kDynActive | kDynContentDependent | 1;
        rec.Level = 0;
        rec.KeyIndex[0] = static_cast<std::int16_t>(KeywordBase);
        rec.Context = 1;
        rec.StartKlen = rec.StopKLen = 2;
        for (std::size_t at = text.find(u"zz", static_cast<std::size_t>(Start.ParOffset()));
             at != std::u16string_view::npos && static_cast<std::int32_t>(at) <= Stop.ParOffset(); at = text.find(u"zz", at + 2)) {
            TKestoNavigator from(pad), to(pad);
            from.SetPos(par->StartOffset + static_cast<std::int32_t>(at));
            to.SetPos(from.Pos() + 2);
            ApplyDynRange(pad->IParList(), from, to, rec, true, false);
            par = Start.Par();
        }
    }
};

// One letter per character: '-' none, 'a' + k keyword k.
std::string Labels(TKestopad& pad) {
    std::string out;
    for (int l : test::EngineLabels(pad)) out += l == test::kNone ? '-' : static_cast<char>('a' + l);
    return out;
}

TEST(Highlighter, ItsKeywordsFollowTheControlsAndStayWhenTheSwitchesAreOff) {
    TZzHighlighter zz;
    auto pad = test::MakePad(300);
    pad->Keywords().AddKeyWord(u"begin", {woWholeWordsOnly}, 1, 1, 0, clNone, clNone);
    pad->SetHighlighter(&zz);
    test::LoadText(*pad, u"begin zz\r\nzz begin");
    EXPECT_EQ(Labels(*pad), "aaaaa-bb" "bb-aaaaa");  // the highlighter's numbers follow the control's one

    // At run time the switch shows only after ReApplyKeywords; the highlighter is still asked.
    pad->SetApplyKeyWords(false);
    pad->SetApplyStartStopKeys(false);
    EXPECT_EQ(Labels(*pad), "aaaaa-bb" "bb-aaaaa");
    pad->ReApplyKeywords();
    EXPECT_EQ(Labels(*pad), "------bb" "bb------");

    // ReApplyKeywords takes the styles of the styling commands away too.
    DynInfoRec fixed;
    fixed.DynStyle = kDynActive | 2;
    TKestoNavigator from(pad.get()), to(pad.get());
    from.SetPos(0);
    to.SetPos(3);
    ApplyDynRange(pad->IParList(), from, to, fixed, true, true);
    ASSERT_EQ(test::DynamicAttributes(*pad, 0).records.size(), 4u);
    pad->ReApplyKeywords();
    EXPECT_EQ(test::DynamicAttributes(*pad, 0).records.size(), 2u);  // the keyword zz and the record after it
    pad->SetHighlighter(nullptr);
}

TEST(Highlighter, DestroyedItLeavesEveryControlItServed) {
    auto zz = std::make_unique<TZzHighlighter>();
    std::vector<std::unique_ptr<TKestopad>> pads;
    for (int i = 0; i < 3; ++i) {
        pads.push_back(test::MakePad(300));
        pads.back()->SetHighlighter(zz.get());
    }
    ASSERT_EQ(zz->MemoList.size(), 3u);
    zz.reset();
    for (auto& pad : pads) {
        EXPECT_EQ(pad->Highlighter(), nullptr);
        test::LoadText(*pad, u"zz");  // parses without it
        EXPECT_EQ(Labels(*pad), "--");
    }
}

}  // namespace
}  // namespace kesto
