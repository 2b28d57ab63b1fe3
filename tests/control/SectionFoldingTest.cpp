// Folding collapsible dynamic sections of a parsed text: which paragraphs hide, the visible
// numbering, nested folds, static blocks folded over the same text, and the edits and
// settings that must unfold first. The store's check runs after every step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/BraceSections.h"
#include "support/PadFixture.h"
#include "textstore/DynRange.h"

namespace kesto {
namespace {

// p1 opens a section that p5 closes; p3 opens one inside it that p4 closes.
constexpr char16_t kNested[] = u"a\r\nb { c\r\nd\r\ne { f\r\ng } h\r\ni } j\r\nk";

// Sets up one parsed, unwrapped text for a folding test, then reads back what a fold did to it. A
// test places the caret with AfterBrace, folds through the navigator that it returns, and compares
// the answers of Hidden and AnyFoldMark. The highlighter is declared before the pad, so it is
// destroyed after the pad that points to it.
struct TSections {
    test::TBraceSections highlighter;
    std::unique_ptr<TKestopad> pad = test::MakePad(300, 200);

    // Wrapping goes off first because a fold is refused while it is on. The last step parses the
    // whole text at once, so both sections have their records before a test asks for a fold.
    TSections() {
        pad->SetWordWrap(false);
        pad->SetHighlighter(&highlighter);
        test::LoadText(*pad, kNested);
        pad->DoDynParse(0, pad->ParagraphCount() - 1, true);
    }
    // The body runs before the members are destroyed, so the pad lets go of the highlighter while
    // both still exist.
    ~TSections() { pad->SetHighlighter(nullptr); }

    // The caret just after the brace of paragraph p, where its section is in force.
    TKestoNavigator& AfterBrace(std::int32_t p) {
        // Paragraph 1 starts at offset 3 and has its brace at index 2, so the caret goes to 3 + 2
        // + 1 = 6. The paragraph must contain a brace: without one the sum falls back to the
        // paragraph's start, outside the section meant.
        const std::u16string text = test::ParagraphText(*pad, p);
        pad->SetSelStart(pad->IParList().ParPtr(p)->StartOffset + static_cast<std::int32_t>(text.find(u'{')) + 1);
        // The caret stays where it was put, and later steps of a test may type or select from
        // there.
        return pad->CurrentPosNav();
    }

    // Gives one character per paragraph in text order, so "..hhhh." means that paragraphs 2 to 5
    // are hidden and 0, 1 and 6 show.
    std::string Hidden() {
        std::string marks;
        for (std::int32_t p = 0; p < pad->ParagraphCount(); ++p)
            marks += pad->IParList().ParPtr(p)->ParState.Contains(kppHidden) ? 'h' : '.';
        return marks;
    }

    void Check() { EXPECT_NO_THROW(pad->CheckIntegrity()); }

    // Whether a record or start attribute still says its section is folded.
    bool AnyFoldMark() {
        // Both places have to be searched: a section's opening is a record within its paragraph,
        // while a paragraph that begins inside the section carries the state in its start
        // attribute.
        for (std::int32_t p = 0; p < pad->ParagraphCount(); ++p) {
            const test::TDynamicAttributes a = test::DynamicAttributes(*pad, p);
            if (a.start.CollpsState.Contains(kpdCollapsed)) return true;
            for (const DynInfoRec& r : a.records)
                if (r.CollpsState.Contains(kpdCollapsed)) return true;
        }
        return false;
    }
};

TEST(SectionFolding, FoldingHidesTheSpannedParagraphsAndUnfoldingShowsThem) {
    TSections s;
    ASSERT_EQ(s.pad->VisibleLineCount(), 7);
    EXPECT_TRUE(s.AfterBrace(1).Collapse(false));
    s.Check();
    EXPECT_EQ(s.Hidden(), "..hhhh.");
    EXPECT_EQ(s.pad->VisibleLineCount(), 3);
    EXPECT_EQ(s.pad->IParList().ParPtr(6)->StartLine, 2);
    EXPECT_FALSE(s.AfterBrace(1).Collapse(false));  // folded already

    int start = 0, end = 0, bar = 0;
    // The answer itself tells whether there is a fold to report: true with 0, 1 and 1 while the
    // section is folded, false once it is unfolded, when the three values are no longer looked at.
    EXPECT_TRUE(s.AfterBrace(1).GetCollapseLevels(start, end, bar));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(bar, 1);

    EXPECT_TRUE(s.AfterBrace(1).Expand(false));
    s.Check();
    EXPECT_EQ(s.Hidden(), ".......");
    EXPECT_EQ(s.pad->VisibleLineCount(), 7);
    EXPECT_FALSE(s.AfterBrace(1).GetCollapseLevels(start, end, bar));
    // Offset 0 lies in paragraph 0, before the first brace.
    s.pad->SetSelStart(0);
    EXPECT_FALSE(s.pad->CurrentPosNav().Collapse(false));  // not inside a section
}

// The inner fold hides paragraph 4 alone, since its opening paragraph 3 stays in view. Unfolding
// the outer section must therefore not simply show 2 to 5: paragraph 4 still belongs to a closed
// fold.
TEST(SectionFolding, AnInnerFoldStaysWhileTheOuterOneUnfolds) {
    TSections s;
    EXPECT_TRUE(s.AfterBrace(3).Collapse(false));
    EXPECT_EQ(s.Hidden(), "....h..");
    EXPECT_TRUE(s.AfterBrace(1).Collapse(false));
    s.Check();
    EXPECT_EQ(s.Hidden(), "..hhhh.");
    EXPECT_TRUE(s.AfterBrace(1).Expand(false));
    s.Check();
    EXPECT_EQ(s.Hidden(), "....h..");
    // Unfolding everything around a place inside the inner section opens both levels.
    EXPECT_TRUE(s.AfterBrace(1).Collapse(false));
    // A navigator of its own reaches the hidden paragraph 4 without moving the caret there. At
    // this point both the inner and the outer section are folded.
    TKestoNavigator inner(s.pad.get());
    inner.SetPos(s.pad->IParList().ParPtr(4)->StartOffset);
    EXPECT_TRUE(inner.ExpandAllLevels());
    s.Check();
    EXPECT_EQ(s.Hidden(), ".......");
}

// The block hides paragraphs 3 and 4, the section 2 to 5. A paragraph may show again only when
// neither hides it, whichever was folded first, so both orders go through the same steps.
TEST(SectionFolding, BlocksAndSectionsEachKeepHiddenWhatTheyHide) {
    for (const bool blockFirst : {true, false}) {
        SCOPED_TRACE(blockFirst ? "block folded first" : "section folded first");
        TSections s;
        s.pad->MakeCollapsibleBlock(2, 4);
        if (blockFirst) {
            EXPECT_TRUE(s.pad->CollapseBlock(2, 1));
        }
        EXPECT_TRUE(s.AfterBrace(1).Collapse(false));
        if (!blockFirst) s.pad->CollapseBlock(2, 1);
        s.Check();
        EXPECT_EQ(s.Hidden(), "..hhhh.");

        // Unfolding the block leaves the section's text hidden.
        s.pad->ExpandBlock(2, 1);
        s.Check();
        EXPECT_EQ(s.Hidden(), "..hhhh.");
        // Folding it again and unfolding the section leaves the block's text hidden.
        s.pad->CollapseBlock(2, 1);
        // Of the section's paragraphs 2 to 5, only 2 and 5 come back, because 3 and 4 are still
        // held by the block.
        EXPECT_TRUE(s.AfterBrace(1).Expand(false));
        s.Check();
        EXPECT_EQ(s.Hidden(), "...hh..");
        s.pad->ExpandBlock(2, 1);
        s.Check();
        EXPECT_EQ(s.Hidden(), ".......");
    }
}

// Each case folds the outer section, does one thing to the text or the settings, and expects the
// fold to be gone completely: lines, records and paragraph flags.
TEST(SectionFolding, WhatMustUnfoldFirst) {
    struct Case {
        const char* what;
        std::function<void(TSections&)> act;
    };
    const std::vector<Case> cases = {
        {"typing inside the section's first paragraph", [](TSections& s) { s.pad->SetSelText(u"x"); }},
        {"a break typed there", [](TSections& s) { s.pad->SetSelText(u"\r\n"); }},
        {"typing after the section's end in its hidden last paragraph",
         [](TSections& s) {
             // Paragraph 5 is "i } j", so five units on is its end, behind the closing brace. The
             // place is outside the section but hidden with it.
             s.pad->SetSelStart(s.pad->IParList().ParPtr(5)->StartOffset + 5);
             s.pad->SetSelText(u"x");
         }},
        {"deleting its start key",
         [](TSections& s) {
             // The caret stands at 6, just after the brace, so one step back and a length of one
             // select the brace itself.
             s.pad->SetSelStart(s.pad->SelStart() - 1);
             s.pad->SetSelLength(1);
             s.pad->SetSelText(u"");
         }},
        {"its records taken away by a style range",
         [](TSections& s) {
             // The range from 0 to the start of paragraph 2 covers the record that opens the
             // section but not the one that closes it. The store is changed directly, so the call
             // stands between BeginUpdate and EndUpdate.
             TKestoNavigator from(s.pad.get()), to(s.pad.get());
             from.SetPos(0);
             to.SetPos(s.pad->IParList().ParPtr(2)->StartOffset);
             s.pad->BeginUpdate();
             ApplyDynRange(s.pad->IParList(), from, to, NullDyn, false, true);
             s.pad->EndUpdate();
         }},
        {"a column block cut through its first paragraph and the one before",
         [](TSections& s) {
             s.pad->SelectBlock(3, 0, 4, 1);
             s.pad->ClearSelection();
         }},
        {"the keywords and sections applied anew", [](TSections& s) { s.pad->ReApplyKeywords(); }},
        {"word wrap switched on", [](TSections& s) { s.pad->SetWordWrap(true); }},
        {"right alignment", [](TSections& s) { s.pad->SetAlignment(taRightJustify); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSections s;
        // A failed fold ends the test, since the checks below would pass on a text that was never
        // folded. The caret left after the brace is where the typing cases write.
        ASSERT_TRUE(s.AfterBrace(1).Collapse(false));
        c.act(s);
        s.Check();
        // The two counts are compared with each other because a typed break or word wrap may
        // change the number of lines.
        EXPECT_EQ(s.pad->VisibleLineCount(), s.pad->LineCount());
        EXPECT_FALSE(s.AnyFoldMark());
        for (std::int32_t p = 0; p < s.pad->ParagraphCount(); ++p)
            EXPECT_FALSE(s.pad->IParList().ParPtr(p)->ParState.Contains(kppHidden)) << p;
    }
}

// A fold hides paragraphs after the opening one, so a section that ends in its own paragraph, or
// opens in the last one, offers nothing to hide. A refusal must leave neither a hidden paragraph
// nor a fold mark behind.
TEST(SectionFolding, RefusedWithWordWrapWithoutLeftAlignmentOrWithNothingToHide) {
    struct Case {
        const char* what;
        std::u16string text;  // empty: the nested sections
        std::int32_t par;     // where the brace is
        std::function<void(TKestopad&)> setting;
    };
    const auto none = [](TKestopad&) {};
    const std::vector<Case> cases = {
        {"word wrap", u"", 1, [](TKestopad& pad) { pad.SetWordWrap(true); }},
        {"centred", u"", 1, [](TKestopad& pad) { pad.SetAlignment(taCenter); }},
        {"a section that closes in its own paragraph", u"a\r\nb { c } d\r\ne", 1, none},
        {"a section that runs to the end in the last paragraph", u"a\r\nb { c", 1, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSections s;
        if (!c.text.empty()) {
            test::LoadText(*s.pad, c.text);
            // The fixture parsed its own text, so the text loaded in its place needs a parse
            // before its brace opens a section.
            s.pad->DoDynParse(0, s.pad->ParagraphCount() - 1, true);
        }
        c.setting(*s.pad);
        const std::string shown = s.Hidden();
        EXPECT_FALSE(s.AfterBrace(c.par).Collapse(false));
        // CollapseSel is given no position and relies on the caret that AfterBrace has just set.
        EXPECT_FALSE(s.pad->CollapseSel());
        EXPECT_EQ(s.Hidden(), shown);
        EXPECT_FALSE(s.AnyFoldMark());
        s.Check();
    }
}

// The first argument chooses between the outermost sections and all levels. That every paragraph
// shows after the first ExpandAll proves the inner section was not folded along with the outer
// one; otherwise paragraph 4 would still be hidden.
TEST(SectionFolding, CollapseAllFoldsTheOutermostOrEverySection) {
    TSections s;
    s.pad->CollapseAll(false, true, true);
    s.Check();
    EXPECT_EQ(s.Hidden(), "..hhhh.");
    s.pad->ExpandAll(false, true, true);
    EXPECT_EQ(s.Hidden(), ".......");
    s.pad->CollapseAll(true, true, true);
    s.Check();
    s.pad->ExpandAll(false, true, true);  // the inner fold stays
    s.Check();
    EXPECT_EQ(s.Hidden(), "....h..");
    s.pad->ExpandAll(true, true, true);
    EXPECT_EQ(s.Hidden(), ".......");
}

// Paragraph 0 holds the opening brace, 1 to 2000 the lines, 2001 the closing brace and 2002 the
// text after it. No parse is asked for beforehand, so the fold has to find the end of the section
// itself; paragraphs 0 and 2002 are the two lines left.
TEST(SectionFolding, ASectionOverUnparsedTextIsParsedAsTheFoldReachesIt) {
    test::TBraceSections highlighter;
    auto pad = test::MakePad(300, 60);
    pad->SetUpdateMode(umOnNeed);
    pad->SetWordWrap(false);
    pad->SetHighlighter(&highlighter);
    std::u16string text = u"{";
    for (int i = 0; i < 2000; ++i) text += u"\r\nline";
    text += u"\r\n}\r\nafter";
    test::LoadText(*pad, text);
    pad->SetSelStart(1);
    EXPECT_TRUE(pad->CurrentPosNav().Collapse(false));
    EXPECT_NO_THROW(pad->CheckIntegrity());
    EXPECT_EQ(pad->VisibleLineCount(), 2);
    EXPECT_FALSE(pad->IParList().ParPtr(2002)->ParState.Contains(kppHidden));
    EXPECT_TRUE(pad->IParList().ParPtr(2001)->ParState.Contains(kppHidden));
    // The highlighter is a local here, so it is detached by hand, as the fixture's destructor
    // does.
    pad->SetHighlighter(nullptr);
}

}  // namespace
}  // namespace kesto
