// The gutter's bookmarks: the keys typed in the control, toggling by line, the events that may
// refuse, following random edits (checked against a model of where each one stands, kept or
// deleted with its text), and the navigators freed whichever of gutter and control goes first.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "accessories/KestoGutter.h"
#include "support/KeyStrokes.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// With word wrap off, a visible line and a paragraph share an index until something is folded, so
// LineStart can take either. Both objects are held by pointer because one test destroys them in
// either order.
struct TLinked {
    std::unique_ptr<TKestopad> pad = test::MakePad(200, 200);
    std::unique_ptr<TKestoGutter> gutter = std::make_unique<TKestoGutter>();

    explicit TLinked(const std::u16string& Text) {
        pad->SetWordWrap(false);
        gutter->SetKestopad(pad.get());
        test::LoadText(*pad, Text);
    }
    std::int32_t LineStart(std::int32_t Line) { return pad->IParList().ParPtr(Line)->StartOffset; }
};

std::u16string Lines(int Count) {
    std::u16string text;
    for (int i = 0; i < Count; ++i) text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
    return text;
}

TEST(GutterBookmarks, CtrlShiftDigitSetsCtrlDigitJumpsCtrlAltDigitDoesNothing) {
    TLinked t(Lines(40));
    // Two characters into the line, so that the jump below proves the column comes back and not
    // just the line.
    t.pad->SetSelStart(t.LineStart(7) + 2);
    test::Send(*t.pad, test::Press('3', {ssCtrl, ssShift}));
    ASSERT_NE(t.gutter->Bookmark(3), nullptr);
    EXPECT_EQ(t.gutter->GetBookmarkFromLine(7), 3);

    t.pad->SetSelStart(t.LineStart(30));
    test::Send(*t.pad, test::Press('3', {ssCtrl, ssAlt}));
    EXPECT_EQ(t.pad->SelStart(), t.LineStart(30));
    test::Send(*t.pad, test::Press('3', {ssCtrl, ssShift, ssAlt}));
    EXPECT_EQ(t.gutter->GetBookmarkFromLine(7), 3);
    test::Send(*t.pad, test::Press('3', {ssCtrl}));
    EXPECT_EQ(t.pad->SelStart(), t.LineStart(7) + 2);

    // Without Bookmarks the keys are left alone.
    t.gutter->Bookmarks = false;
    test::Send(*t.pad, test::Press('4', {ssCtrl, ssShift}));
    EXPECT_EQ(t.gutter->Bookmark(4), nullptr);
}

TEST(GutterBookmarks, TogglingByLine) {
    TLinked t(Lines(40));
    EXPECT_TRUE(t.gutter->BookmarkLine(5, 3));
    EXPECT_EQ(t.gutter->GetBookmarkFromLine(5), 3);
    EXPECT_TRUE(t.gutter->BookmarkLine(20, 3));  // moves
    EXPECT_EQ(t.gutter->GetBookmarkFromLine(5), -1);
    EXPECT_EQ(t.gutter->GetBookmarkFromLine(20), 3);
    EXPECT_TRUE(t.gutter->BookmarkLine(8, 5));
    EXPECT_FALSE(t.gutter->BookmarkLine(8, 3));  // another one stands there
    EXPECT_EQ(t.gutter->GetBookmarkFromLine(20), 3);
    EXPECT_TRUE(t.gutter->BookmarkLine(20, 3));  // off again
    EXPECT_EQ(t.gutter->Bookmark(3), nullptr);

    // Lines are the visible ones: past a folded block a toggle finds what it set.
    t.pad->MakeCollapsibleBlock(10, 15);
    t.pad->CollapseBlock(10, 1);
    EXPECT_TRUE(t.gutter->BookmarkLine(12, 1));
    EXPECT_EQ(t.gutter->GetBookmarkFromLine(12), 1);
    EXPECT_EQ(t.gutter->Bookmark(1)->ParNumber(), 17);
    EXPECT_TRUE(t.gutter->BookmarkLine(12, 1));
    EXPECT_EQ(t.gutter->Bookmark(1), nullptr);
}

TEST(GutterBookmarks, TheEventsMayRefuse) {
    TLinked t(Lines(10));
    int refusals = 0;
    t.gutter->OnSetBookmark = [&](TKestoGutter*, int Index, TKestoNavigator* Nav, bool& Accept) {
        EXPECT_NE(Nav, nullptr);
        Accept = Index != 9;
        if (!Accept) ++refusals;
    };
    t.gutter->OnClearBookmark = [](TKestoGutter*, int Index, TKestoNavigator*, bool& Accept) { Accept = Index != 2; };
    t.gutter->BookmarkPos(t.LineStart(4), 9);
    EXPECT_EQ(t.gutter->Bookmark(9), nullptr);
    EXPECT_EQ(refusals, 1);
    t.gutter->BookmarkLine(1, 2);
    t.gutter->BookmarkLine(1, 4);  // another stands there
    t.gutter->BookmarkLine(3, 4);
    t.gutter->BookmarkLine(6, 5);
    // Bookmarks 2 and 4 on one line: clearing all asks about each, and keeps 2.
    t.gutter->BookmarkPos(t.LineStart(1) + 1, 4);
    t.gutter->ClearBookmarks();
    EXPECT_NE(t.gutter->Bookmark(2), nullptr);
    EXPECT_EQ(t.gutter->Bookmark(4), nullptr);
    EXPECT_EQ(t.gutter->Bookmark(5), nullptr);
    EXPECT_FALSE(t.gutter->BookmarkLine(1, 2));
}

// Where a bookmark of the model stands: a position, or gone with its text.
struct TModelMark {
    std::optional<std::int32_t> Pos;
    bool AdjustRight = false;
};

// The search runs backwards from the unit before Pos, so a position right after a break is its own
// line start: with a break ending at unit 7, both 8 and 10 give 8. Position 0 has no unit before
// it and is answered apart.
std::int32_t LineStartOf(const std::u16string& Text, std::int32_t Pos) {
    const std::size_t lf = Text.rfind(u'\n', static_cast<std::size_t>(std::max(0, Pos - 1)));
    return Pos == 0 || lf == std::u16string::npos ? 0 : static_cast<std::int32_t>(lf) + 1;
}

void RunRandomEdits(bool Keep, std::uint32_t Seed) {
    SCOPED_TRACE(testing::Message() << "KeepBookmarks " << Keep << " seed " << Seed);
    std::u16string model = Lines(30);
    TLinked t(model);
    t.gutter->SetKeepBookmarks(Keep);
    std::array<TModelMark, 10> marks;
    std::mt19937 random(Seed);
    const auto pick = [&](std::int32_t n) { return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(n + 1)); };
    const auto settle = [&](TModelMark& m) {
        // What the gutter does after every change: to column 0 unless kept, and stuck to the
        // end of new text when standing at a paragraph start.
        if (!Keep) m.Pos = LineStartOf(model, *m.Pos);
        // Must follow the move above, because it judges the new position: without Keep that is a
        // line start, so the flag becomes true; with Keep it depends on where the mark stands.
        m.AdjustRight = LineStartOf(model, *m.Pos) == *m.Pos;
    };
    for (int step = 0; step < 300; ++step) {
        const auto size = static_cast<std::int32_t>(model.size());
        if (random() % 4 == 0) {
            const int i = static_cast<int>(random() % 10);
            const std::int32_t pos = test::OutsideBreak(model, pick(size));
            t.gutter->BookmarkPos(pos, i);
            marks[static_cast<std::size_t>(i)].Pos = pos;
            settle(marks[static_cast<std::size_t>(i)]);
        } else {
            std::int32_t a = test::OutsideBreak(model, pick(size)), b = test::OutsideBreak(model, pick(size));
            if (a > b) std::swap(a, b);
            // The shortened end still lies before the old b, so inside the text, but it is a new
            // position and has to go through OutsideBreak like the first two.
            if (b - a > 12) b = test::OutsideBreak(model, a + 12);
            static const std::u16string pieces[] = {u"", u"x", u"yz", u"\r\n", u"q\r\nr", u"\r\n\r\n"};
            const std::u16string& inserted = pieces[random() % 6];
            t.pad->SetSelStart(a);
            t.pad->SetSelLength(b - a);
            t.pad->SetSelText(inserted);
            model.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), inserted);
            const auto n = static_cast<std::int32_t>(inserted.size());
            for (TModelMark& m : marks) {
                if (!m.Pos) continue;
                std::int32_t& p = *m.Pos;
                // A mark that adjusts right goes with the character after it, another with the one
                // before it. Replacing 8 to 12 deletes a right-adjusting mark at 8 and spares one
                // at 12. With a equal to b neither range holds, so a plain insertion deletes
                // nothing.
                const bool deleted = !Keep && (m.AdjustRight ? p >= a && p < b : p > a && p <= b);
                if (deleted) {
                    m.Pos.reset();
                    continue;
                }
                // With a = 10, b = 14 and two units inserted, a mark at 20 moves to 18, while one
                // at 12 lands on 12 if it adjusts right and on 10 if not. Marks before a stay put.
                if (p > b)
                    p += n - (b - a);
                else if (p >= a)
                    p = m.AdjustRight ? a + n : a;
                // Marks that did not move need this too, since the edit may have joined or split
                // their line. Without Keep, deleting units 6 to 8 of the first text takes a mark
                // from 8 to 6, and settling then puts it at 0, the start of the joined line.
                settle(m);
            }
        }
        // Texts are compared first, as positions mean nothing if they differ. A failed ASSERT
        // leaves only this run; the calling test goes on with the next.
        ASSERT_EQ(t.pad->Text(), model) << "step " << step;
        for (int i = 0; i < 10; ++i) {
            const TModelMark& m = marks[static_cast<std::size_t>(i)];
            TKestoNavigator* nav = t.gutter->Bookmark(i);
            ASSERT_EQ(nav != nullptr, m.Pos.has_value()) << "step " << step << " bookmark " << i;
            if (nav != nullptr) {
                ASSERT_EQ(nav->Pos(), *m.Pos) << "step " << step << " bookmark " << i;
            }
        }
    }
}

TEST(GutterBookmarks, BookmarksFollowRandomEditsKeptOrDeletedWithTheirText) {
    // Both modes of a seed get the same edits, since Keep affects neither the random draws nor the
    // text.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        RunRandomEdits(true, seed);
        RunRandomEdits(false, seed);
    }
}

TEST(GutterBookmarks, TheGutterFreesItsNavigatorsWhicheverGoesFirst) {
    {
        TLinked t(Lines(10));
        t.gutter->BookmarkLine(2, 1);
        t.gutter->BookmarkLine(4, 7);
        t.pad.reset();  // the control only detaches them: the gutter frees them
        EXPECT_EQ(t.gutter->Kestopad(), nullptr);
        EXPECT_EQ(t.gutter->Bookmark(1), nullptr);
        EXPECT_EQ(t.gutter->MouseMemoLine(), 0);
    }
    {
        TLinked t(Lines(10));
        t.gutter->BookmarkLine(2, 1);
        // Counted beforehand so that the check sees only the loss of the one bookmark, whatever
        // other navigators the control holds.
        const std::size_t navigators = t.pad->Navigators().size();
        t.gutter.reset();
        EXPECT_EQ(t.pad->Navigators().size(), navigators - 1);
        test::Send(*t.pad, test::Press('1', {ssCtrl}));  // nobody listens any more
    }
}

TEST(GutterBookmarks, ADoubleClickAndTheMouseLine) {
    TLinked t(Lines(40));
    t.gutter->HandleNeeded();
    int doubles = 0;
    t.gutter->OnDblClick = [&](TComponent*) { ++doubles; };
    t.gutter->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(3, 3));
    t.gutter->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(3, 3));
    EXPECT_EQ(doubles, 1);
    t.gutter->Perform(WM_MOUSEMOVE, 0, PointParam(3, 5 * t.pad->LineHeightRT() + 1));
    EXPECT_EQ(t.gutter->MouseMemoLine(), 5);
}

}  // namespace
}  // namespace kesto
