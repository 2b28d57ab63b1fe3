// Random sessions of nested static blocks made, removed, folded and unfolded, with typing,
// breaks, pasted lines, deletions across block edges and undo around them (undoing a paste
// that a block made later ends inside of). After every step: the control's
// consistency check, the store's rules, the text against a string model, and which paragraphs
// are hidden against a plain model of the blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/BraceSections.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

struct TBlock {
    std::int32_t start, stop;
    bool folded;
    friend bool operator==(const TBlock&, const TBlock&) = default;
};

std::ostream& operator<<(std::ostream& os, const TBlock& b) {
    return os << "[" << b.start << ".." << b.stop << (b.folded ? " folded]" : "]");
}

// The blocks as the store's marks describe them, in order of their starts (outer first), and
// the first mark that disagrees with the rest of its block.
std::vector<TBlock> BlocksOfStore(const TParagraphsList& list, std::string& fault) {
    std::vector<TBlock> blocks;
    std::vector<std::size_t> open;  // indexes into blocks, outermost first
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        for (int level = ParOuterStartLevel(par) + 1; level <= ParGetLevel(par); ++level) {
            open.push_back(blocks.size());
            blocks.push_back({p, -1, ParIsLevelCollapsed(par, level)});
        }
        for (std::size_t level = 1; level <= open.size(); ++level)
            if (ParIsLevelCollapsed(par, static_cast<int>(level)) != blocks[open[level - 1]].folded && fault.empty())
                fault = "paragraph " + std::to_string(p) + ": fold mark of level " + std::to_string(level) + " differs from its block's";
        while (static_cast<int>(open.size()) > ParOuterEndLevel(par)) {
            blocks[open.back()].stop = p;
            open.pop_back();
        }
    }
    return blocks;
}

// Which paragraphs folded sections hide, read from the records in text order: a paragraph is
// hidden when a folded section opened before it is still open at its start.
std::vector<bool> HiddenBySections(const TParagraphsList& list) {
    const dInfoCollpsStates folded{kpdCollapsible, kpdCollapsed};
    std::vector<bool> hidden;
    std::vector<int> open;  // depths of the folded sections open, innermost last
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        hidden.push_back(!open.empty());
        const ParInfo* par = list.ParPtr(p);
        for (std::int32_t i = 0; i < ParGetDynCount(par); ++i) {
            const DynInfoRec& rec = par->ParExtra->DynCodes[static_cast<std::size_t>(i)];
            const int depth = DynCollapseLevel(rec);
            while (!open.empty() && depth < open.back()) open.pop_back();
            if (rec.CollpsState == folded && depth > 0 && (open.empty() || depth > open.back())) open.push_back(depth);
        }
    }
    return hidden;
}

bool Contains(const TBlock& outer, const TBlock& inner) { return outer.start <= inner.start && inner.stop <= outer.stop; }

struct TFoldSession {
    std::mt19937 rng;
    bool sections;  // braces open foldable sections; the text is not wrapped
    test::TBraceSections highlighter;
    std::unique_ptr<TKestopad> pad;
    std::u16string model;
    std::vector<TBlock> blocks;  // ordered by start, outer before inner
    std::map<std::int32_t, std::u16string> atLevel;

    // Blocks, pastes and deletions reach over up to Span paragraphs.
    const int paragraphs, span;

    TFoldSession(std::uint32_t seed, int Paragraphs = 24, int Span = 6)
        : rng(seed), sections(seed % 3 == 0), pad(test::MakePad(120, 200)), paragraphs(Paragraphs), span(Span) {
        pad->Font().SetName(u"Courier");
        pad->SetWordWrap(!sections && seed % 2 == 0);  // with wrapping some paragraphs take several lines
        if (sections) pad->SetHighlighter(&highlighter);
        for (int i = 0; i < paragraphs; ++i) model += RandomWords(Pick(0, 6)) + u"\r\n";
        model += u"end";
        test::LoadText(*pad, model);
        atLevel[0] = model;
        ParseAll();
    }
    ~TFoldSession() { pad->SetHighlighter(nullptr); }

    void ParseAll() {
        pad->DoDynParse(0, pad->ParagraphCount() - 1, true);
        bySections = HiddenBySections(List());
    }
    std::vector<bool> bySections;
    int sectionFolds = 0;

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    std::u16string RandomWords(int count) {
        static const std::u16string words[] = {u"ab", u"cdef", u"g", u"hijklmn", u"op qr", u" ", u"{", u"}"};
        std::u16string text;
        for (int i = 0; i < count; ++i) text += words[Pick(0, sections ? 7 : 5)];
        return text;
    }

    TParagraphsList& List() { return pad->IParList(); }
    std::int32_t Count() { return pad->ParagraphCount(); }

    int LevelOf(std::int32_t p) const {
        int level = 0;
        for (const TBlock& b : blocks) level += b.start <= p && p <= b.stop;
        return level;
    }

    bool ModelHidden(std::int32_t p) const {
        if (sections && bySections[static_cast<std::size_t>(p)]) return true;
        for (const TBlock& b : blocks)
            if (b.folded && b.start < p && p <= b.stop) return true;
        return false;
    }

    std::vector<bool> ModelVisibility() const {
        std::vector<bool> hidden;
        for (std::int32_t p = 0; p < pad->ParagraphCount(); ++p) hidden.push_back(ModelHidden(p));
        return hidden;
    }

    // A shown paragraph among From..To; the first paragraph is always shown.
    std::int32_t VisiblePar(std::int32_t From = 0, std::int32_t To = INT32_MAX) {
        std::vector<std::int32_t> shown;
        for (std::int32_t p = std::max(From, 0); p <= std::min(To, Count() - 1); ++p)
            if (!ModelHidden(p)) shown.push_back(p);
        if (shown.empty()) return VisiblePar();
        return shown[static_cast<std::size_t>(Pick(0, static_cast<int>(shown.size()) - 1))];
    }

    // A place in a shown paragraph, and its flat position.
    std::int32_t VisiblePos(std::int32_t From = 0, std::int32_t To = INT32_MAX) {
        const ParInfo* par = List().ParPtr(VisiblePar(From, To));
        return par->StartOffset + Pick(0, ParGetLength(par));
    }

    void Edit(std::int32_t a, std::int32_t b, const std::u16string& t) {
        pad->SetSelStart(a);
        pad->SetSelLength(b - a);
        pad->SetSelText(t);
        model.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), t);
        atLevel[pad->UndoLevel()] = model;
    }

    // A block over paragraphs a..b, when they all lie in the same blocks.
    bool MakeBlock(std::int32_t a, std::int32_t b) {
        const TBlock made{a, b, false};
        bool fits = a < b && LevelOf(a) < kMaxBlockLevel;
        for (const TBlock& other : blocks)
            fits = fits && other != made && (Contains(other, made) || other.stop < a || other.start > b);
        if (!fits) return false;
        pad->MakeCollapsibleBlock(a, b);
        blocks.push_back(made);
        return true;
    }

    void Undo(int steps) {
        for (int i = 0; i < steps && pad->CanUndo(); ++i) {
            // As the key does: the caret is brought into view, unfolding what hides it.
            pad->Undo();
            pad->ScrollInView();
        }
        model = atLevel[pad->UndoLevel()];
    }

    void Step(std::string& what) {
        const int kind = Pick(0, 99);
        bool predicted = true;  // the model knows the blocks after this step
        if (kind < 15 && Count() > 1) {
            const std::int32_t a = Pick(0, Count() - 2), b = std::min(Count() - 1, a + Pick(1, span));
            what = "make " + std::to_string(a) + ".." + std::to_string(b);
            MakeBlock(a, b);
        } else if (kind < 21) {
            const std::int32_t p = Pick(0, Count() - 1);
            what = "remove at " + std::to_string(p);
            pad->RemoveCollapsibleBlock(p);
            // The innermost block around p goes with every block inside it.
            std::size_t innermost = blocks.size();
            for (std::size_t i = 0; i < blocks.size(); ++i)
                if (blocks[i].start <= p && p <= blocks[i].stop) innermost = i;
            if (innermost < blocks.size()) {
                const TBlock gone = blocks[innermost];
                std::vector<TBlock> kept(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(innermost));
                for (std::size_t i = innermost + 1; i < blocks.size(); ++i)
                    if (!Contains(gone, blocks[i])) kept.push_back(blocks[i]);
                blocks = kept;
            }
        } else if (kind < 42 && !blocks.empty()) {
            // Blocks are in order, outer first: the level counts the blocks before this one around it.
            const auto index = static_cast<std::size_t>(Pick(0, static_cast<int>(blocks.size()) - 1));
            TBlock& b = blocks[index];
            const bool fold = Pick(0, 1) == 0;
            what = std::string(fold ? "fold " : "unfold ") + std::to_string(b.start) + ".." + std::to_string(b.stop);
            const std::vector<bool> before = ModelVisibility();
            const auto level = 1 + static_cast<int>(std::count_if(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(index),
                                                                  [&](const TBlock& o) { return Contains(o, b); }));
            b.folded = fold;
            const bool answer = fold ? pad->CollapseBlock(b.start, level) : pad->ExpandBlock(b.start, level);
            EXPECT_EQ(answer, ModelVisibility() != before) << what;
        } else if (kind < 52 && sections) {
            // Folding or unfolding the section in force just after a brace of a shown paragraph.
            std::vector<std::int32_t> braces;  // positions just after one
            for (std::int32_t p = 0; p < Count(); ++p) {
                const std::u16string text = test::ParagraphText(*pad, p);
                for (std::size_t i = 0; i < text.size() && !ModelHidden(p); ++i)
                    if (text[i] == u'{') braces.push_back(List().ParPtr(p)->StartOffset + static_cast<std::int32_t>(i) + 1);
            }
            if (braces.empty()) return;
            const std::int32_t after = braces[static_cast<std::size_t>(Pick(0, static_cast<int>(braces.size()) - 1))];
            what = "section at " + std::to_string(after);
            pad->SetSelStart(after);
            TKestoNavigator& at = pad->CurrentPosNav();
            const bool fold = Pick(0, 1) == 0;
            if (fold ? at.Collapse(false) : at.Expand(false)) ++sectionFolds;
        } else if (kind < 55) {
            const std::int32_t at = VisiblePos();
            const std::u16string t = RandomWords(Pick(1, 2));
            what = "type at " + std::to_string(at);
            Edit(at, at, t);
        } else if (kind < 65) {
            // A break splits a shown paragraph p: the blocks folded at it unfold, and every
            // block from p on reaches one paragraph further.
            const std::int32_t at = VisiblePos();
            TKestoNavigator nav(pad.get());
            nav.SetPos(at);
            const std::int32_t p = nav.ParNumber();
            what = "break at " + std::to_string(at);
            Edit(at, at, u"\r\n");
            for (TBlock& b : blocks) {
                if (b.start <= p && p <= b.stop) b.folded = false;
                if (b.start > p) ++b.start;
                if (b.stop >= p) ++b.stop;
            }
        } else if (kind < 73) {
            // Several lines pasted at once, then often a block folded from before them to
            // among them, and the paste undone: the undo takes paragraphs from inside the
            // folded block and from after its end.
            const std::int32_t at = VisiblePos();
            TKestoNavigator nav(pad.get());
            nav.SetPos(at);
            const std::int32_t p = nav.ParNumber();
            const int lines = Pick(2, std::max(5, span / 2));
            std::u16string t;
            for (int i = 0; i < lines; ++i) t += RandomWords(Pick(0, 3)) + u"\r\n";
            if (Pick(0, 1) == 0) t += RandomWords(1);
            what = "paste at " + std::to_string(at);
            Edit(at, at, t);
            predicted = false;
            const std::int32_t a = std::max(0, p - Pick(0, 4)), b = p + Pick(1, lines - 1);
            if (Pick(0, 2) > 0 && MakeBlock(a, b)) {
                pad->CollapseBlock(a, LevelOf(a));
                what += ", fold " + std::to_string(a) + ".." + std::to_string(b);
                if (Pick(0, 1) == 0) {
                    Undo(1);
                    what += ", undo";
                }
            }
        } else if (kind < 85) {
            // From one shown place to another up to a span of paragraphs away, across whatever
            // lies between.
            std::int32_t a = VisiblePos();
            TKestoNavigator nav(pad.get());
            nav.SetPos(a);
            std::int32_t b = VisiblePos(nav.ParNumber() - span, nav.ParNumber() + span);
            if (b < a) std::swap(a, b);
            what = "delete " + std::to_string(a) + ".." + std::to_string(b);
            Edit(a, b, Pick(0, 2) == 0 ? RandomWords(1) : u"");
            predicted = false;
        } else {
            // A few edits back, so that folds made since an edit are undone across too.
            const int steps = Pick(1, 3);
            what = "undo " + std::to_string(steps);
            if (!pad->CanUndo()) return;
            Undo(steps);
            predicted = false;
        }

        ParseAll();
        std::string fault;
        const std::vector<TBlock> stored = BlocksOfStore(List(), fault);
        EXPECT_EQ(fault, "") << what;
        if (predicted) {
            std::vector<TBlock> expected = blocks;
            std::sort(expected.begin(), expected.end(), [](const TBlock& x, const TBlock& y) {
                return x.start != y.start ? x.start < y.start : x.stop > y.stop;
            });
            EXPECT_EQ(stored, expected) << what;
        }
        blocks = stored;
    }

    void Check(const std::string& what) {
        EXPECT_NO_THROW(pad->CheckIntegrity()) << what;
        EXPECT_STORE_OK(List()) << what;
        EXPECT_EQ(pad->Text(), model) << what;
        for (std::int32_t p = 0; p < Count(); ++p)
            EXPECT_EQ(List().ParPtr(p)->ParState.Contains(kppHidden), ModelHidden(p)) << what << ", paragraph " << p;
        EXPECT_FALSE(pad->CurrentPosNav().Par()->ParState.Contains(kppHidden)) << what;
        CheckTrueLines(what);
    }

    // True line numbers, hidden lines counted, against the line counts summed from the start:
    // in the store and through the control, at a few paragraphs and lines and at the end.
    void CheckTrueLines(const std::string& what) {
        std::vector<std::int32_t> firstLine{0};
        for (std::int32_t p = 0; p < Count(); ++p) firstLine.push_back(firstLine.back() + ParGetLineCount(List().ParPtr(p)));
        const std::int32_t lines = firstLine.back();
        for (int k = 0; k < 8; ++k) {
            const std::int32_t p = k == 0 ? Count() - 1 : Pick(0, Count() - 1);
            EXPECT_EQ(List().TrueStartLine(p), firstLine[static_cast<std::size_t>(p)]) << what << ", paragraph " << p;
            TKestoNavigator nav(pad.get());
            nav.SetParNumber(p);
            EXPECT_EQ(pad->TrueLineOf(nav), firstLine[static_cast<std::size_t>(p)]) << what << ", paragraph " << p;

            const std::int32_t line = k == 0 ? lines - 1 : Pick(0, lines - 1);
            const auto expected = static_cast<std::int32_t>(
                std::upper_bound(firstLine.begin(), firstLine.end(), line) - firstLine.begin() - 1);
            std::int32_t first = -1, par = -1, inPar = -1;
            EXPECT_EQ(List().ParOfTrueLine(line, first), expected) << what << ", line " << line;
            EXPECT_EQ(first, firstLine[static_cast<std::size_t>(expected)]) << what << ", line " << line;
            pad->LocateTrueLine(line, par, inPar);
            EXPECT_EQ(par, expected) << what << ", line " << line;
            EXPECT_EQ(inPar, line - firstLine[static_cast<std::size_t>(expected)]) << what << ", line " << line;
        }
    }

    void Run(int steps) {
        for (int i = 0; i < steps && !testing::Test::HasFailure(); ++i) {
            std::string what;
            Step(what);
            Check(what);
        }
        // Unfolding everything shows every line; undoing everything gives the text back.
        if (sections) {
            EXPECT_GT(sectionFolds, 0) << "no section was folded or unfolded";
        }
        pad->ExpandAll(true, true, true);
        EXPECT_EQ(pad->VisibleLineCount(), pad->LineCount());
        while (pad->CanUndo()) pad->Undo();
        EXPECT_EQ(pad->Text(), atLevel[0]);
        EXPECT_NO_THROW(pad->CheckIntegrity());
    }
};

void RunSessions(int seeds, int steps) {
    for (int seed = 1; seed <= seeds && !testing::Test::HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TFoldSession(static_cast<std::uint32_t>(seed)).Run(steps);
    }
}

TEST(FoldingRandom, BlocksFoldsAndEditsAgreeWithTheModel) { RunSessions(12, 120); }

// Texts over several blocks of the paragraph array (1820 records each), with blocks, pastes and
// deletions of up to 3000 paragraphs: records move across array blocks, near their edges and by
// more than a block, and the blocks' hidden-line totals must follow.
TEST(FoldingRandom, TextsOverSeveralArrayBlocks) {
    for (std::uint32_t seed = 1; seed <= 3 && !testing::Test::HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TFoldSession(seed, 5000, 3000).Run(40);
    }
}

TEST(FoldingRandom, LongRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    RunSessions(std::atoi(seeds), 1000);
}

}  // namespace
}  // namespace kesto
