// Random edits through the edit operation, with undo and redo between them, on a control that
// highlights keywords and sections: checked after every step against a plain string model,
// the store's own check, the undo levels' texts, and a fresh full parse of the same text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/ParseAgreement.h"
#include "support/StoreInvariants.h"
#include "textstore/StyleCodes.h"

namespace kesto {
namespace {

struct TRandomSession {
    std::mt19937 rng;
    std::unique_ptr<TKestopad> pad;
    std::u16string model;
    std::map<std::int32_t, std::u16string> atLevel;  // the text after the edits up to each undo level
    bool staticFormat;
    bool wordWrap;

    explicit TRandomSession(std::uint32_t seed) : rng(seed) {
        staticFormat = seed % 2 == 0;
        wordWrap = seed % 3 != 0;
        pad = MakeSessionPad();
        model = RandomText(40);
        test::LoadText(*pad, model);
        model = pad->Text();  // breaks as CR LF
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
        atLevel[0] = model;
    }

    std::unique_ptr<TKestopad> MakeSessionPad() const {
        auto p = test::MakePad(260, 300);
        p->Font().SetName(u"Courier");  // one width for every character: caret columns are exact
        p->SetUpdateMode(umOnNeed);
        p->SetWordWrap(wordWrap);
        p->SetStaticFormat(staticFormat);
        test::UsePascalHighlighting(*p);
        return p;
    }

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    std::u16string RandomText(int pieces) {
        static const std::vector<std::u16string> words = {
            u"begin", u"end", u"if", u"then", u"x", u"beg", u"in", u"{", u"}", u"(*", u"*)", u"//", u"'", u"a b", u" ",
            u"  ", u"\r\n", u"\n", u"\r", u";", u"endif", u"\t", u"\x02", u"\x15", u"\x01"};
        std::u16string text;
        for (int i = 0; i < pieces; ++i) {
            const std::u16string& w = words[static_cast<std::size_t>(Pick(0, static_cast<int>(words.size()) - 1))];
            if (!staticFormat && IsFormatCode(w[0])) continue;
            text += w;
        }
        return text;
    }

    // A position of the model that is not inside a CR LF pair.
    std::int32_t RandomPos() { return test::OutsideBreak(model, Pick(0, static_cast<int>(model.size()))); }

    void Replace(std::int32_t a, std::int32_t b, const std::u16string& t) {
        pad->SetSelStart(a);
        pad->SetSelLength(b - a);
        Type(t);
    }

    // Replaces the selection, as typing or pasting does, in the control and in the model.
    void Type(const std::u16string& t) {
        const std::int32_t a = pad->SelStart() + std::min(0, pad->SelLength());
        const std::int32_t b = a + std::abs(pad->SelLength());
        pad->SetSelText(t);
        ApplyToModel(a, b, t);
    }

    // What the store makes of an edit: every break becomes CR LF; with codes on, codes that
    // keep the style after the range are appended, and the edited paragraphs lose the code
    // pairs that switch a style on and straight off.
    void ApplyToModel(std::int32_t a, std::int32_t b, const std::u16string& t) {
        std::u16string inserted;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char16_t c = t[i];
            if (c != u'\r' && c != u'\n') {
                inserted += c;
                continue;
            }
            if (i + 1 < t.size() && t[i + 1] != c && (t[i + 1] == u'\r' || t[i + 1] == u'\n')) ++i;
            inserted += u"\r\n";
        }
        if (staticFormat) {
            TFontStyles toggles;
            for (char16_t c : model.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a))) ToggleStyleCode(toggles, c);
            for (char16_t c : inserted) ToggleStyleCode(toggles, c);
            for (auto [bit, code] : {std::pair{fsUnderline, kCodeUnderline}, {fsItalic, kCodeItalic}, {fsBold, kCodeBold},
                                     {fsHighlight, kCodeHighlight}, {fsAltFont, kCodeAltFont}})
                if (toggles.Contains(bit)) inserted += code;
        }
        model.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), inserted);
        if (!staticFormat) return;
        // The paragraphs from the one holding a to the one holding the end of the new text.
        const std::int32_t first = ParOfPos(a), last = ParOfPos(a + static_cast<std::int32_t>(inserted.size()));
        for (std::int32_t p = first; p <= last; ++p) {
            auto [start, text] = ModelPar(p);
            const std::size_t length = text.size();
            if (RemoveStrayPairs(text)) model.replace(static_cast<std::size_t>(start), length, text);
        }
    }

    std::int32_t ParOfPos(std::int32_t pos) const {
        std::int32_t p = 0;
        for (std::size_t at = model.find(u"\r\n"); at != std::u16string::npos && at < static_cast<std::size_t>(pos);
             at = model.find(u"\r\n", at + 2))
            ++p;
        return p;
    }

    // The start of paragraph p of the model and its text.
    std::pair<std::int32_t, std::u16string> ModelPar(std::int32_t p) const {
        std::size_t start = 0;
        for (std::int32_t i = 0; i < p; ++i) start = model.find(u"\r\n", start) + 2;
        const std::size_t end = model.find(u"\r\n", start);
        return {static_cast<std::int32_t>(start), model.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start)};
    }

    std::int32_t ModelParCount() const { return ParOfPos(static_cast<std::int32_t>(model.size())) + 1; }

    // Display columns as the control counts them: tabs to the next multiple of 8, codes none.
    std::int32_t ColumnToOffset(const std::u16string& par, std::int32_t col) const {
        std::int32_t column = 0, n = 0;
        for (; n < static_cast<std::int32_t>(par.size()); ++n) {
            const char16_t c = par[static_cast<std::size_t>(n)];
            std::int32_t next = c == u'\t' ? (column / 8 + 1) * 8 : column + 1;
            if (staticFormat && IsFormatCode(c)) next = column;
            if (next > col) break;
            column = next;
        }
        return n;
    }
    std::int32_t ColumnsBefore(const std::u16string& par, std::int32_t n) const {
        std::int32_t column = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            const char16_t c = par[static_cast<std::size_t>(i)];
            if (staticFormat && IsFormatCode(c)) continue;
            column = c == u'\t' ? (column / 8 + 1) * 8 : column + 1;
        }
        return column;
    }

    void Step(std::string& what) {
        const std::u16string before = model;
        const std::int32_t levelBefore = pad->UndoLevel(), countBefore = pad->UndoCount();
        const int kind = Pick(0, 99);
        if (kind < 30) {  // typing a run of characters at one place
            const std::int32_t p = RandomPos();
            what = "type at " + std::to_string(p);
            pad->SetSelStart(p);
            for (int i = Pick(1, 4); i > 0; --i) {
                const std::u16string t = RandomText(1);
                if (t.empty()) continue;
                // Each keystroke is an edit of its own for undo (usually merged with the last).
                const std::u16string typedBefore = model;
                const std::int32_t level = pad->UndoLevel(), count = pad->UndoCount();
                Type(t);
                Remember(typedBefore, level, count);
            }
            return;
        } else if (kind < 65) {  // deleting, or pasting over a selection
            const std::int32_t a = RandomPos();
            std::int32_t b = std::min<std::int32_t>(static_cast<std::int32_t>(model.size()), a + Pick(0, kind < 50 ? 12 : 20));
            if (b > 0 && b < static_cast<std::int32_t>(model.size()) && model[static_cast<std::size_t>(b)] == u'\n') ++b;
            const std::u16string t = kind < 50 ? u"" : RandomText(Pick(1, 8));
            what = (t.empty() ? "delete " : "paste at ") + std::to_string(a) + ".." + std::to_string(b);
            Replace(a, b, t);
        } else if (kind < 72) {
            what = "locked edits";
            pad->BeginUpdate();
            for (int i = 0; i < 3; ++i) {
                const std::int32_t p = RandomPos();
                Replace(p, p, RandomText(2));
            }
            pad->EndUpdate();
        } else if (kind < 78 && !wordWrap) {
            const std::int32_t last = pad->ParagraphCount() - 1;
            const std::int32_t top = Pick(0, last), bottom = std::min(last, top + Pick(0, 4));
            const std::int32_t left = Pick(0, 6), right = left + Pick(1, 5);
            what = "block delete " + std::to_string(left) + ".." + std::to_string(right) + " x " + std::to_string(top) + ".." +
                   std::to_string(bottom);
            pad->SelectBlock(left, top, right, bottom);
            if (pad->SelLength() == 0) {
                pad->SetSelStart(0);
                return;
            }
            pad->ClearSelection();
            for (std::int32_t p = top; p <= bottom; ++p) {
                const auto [start, text] = ModelPar(p);
                const std::int32_t a = ColumnToOffset(text, left), b = ColumnToOffset(text, right);
                if (b > a) ApplyToModel(start + a, start + b, u"");
            }
        } else if (kind < 82 && !wordWrap) {
            const std::int32_t at = RandomPos();
            what = "block insert at " + std::to_string(at);
            pad->SetSelStart(at);
            const std::int32_t first = ParOfPos(at);
            const auto [firstStart, firstText] = ModelPar(first);
            const std::int32_t column = ColumnsBefore(firstText, at - firstStart);
            pad->InsertBlock(u"ab\r\ncd\r\n");
            for (std::int32_t i = 0; i < 2; ++i) {
                if (first + i >= ModelParCount())
                    ApplyToModel(static_cast<std::int32_t>(model.size()), static_cast<std::int32_t>(model.size()), u"\r\n");
                const auto [start, text] = ModelPar(first + i);
                const std::int32_t offset = ColumnToOffset(text, column);
                const std::int32_t missing = column - ColumnsBefore(text, offset);
                ApplyToModel(start + offset, start + offset,
                             std::u16string(static_cast<std::size_t>(missing), u' ') + (i == 0 ? u"ab" : u"cd"));
            }
        } else if (kind < 92) {
            const int n = Pick(1, 3);
            what = "undo " + std::to_string(n);
            for (int i = 0; i < n; ++i) pad->Undo();
            CheckLevelText();
            return;
        } else {
            what = "redo";
            pad->Redo();
            CheckLevelText();
            return;
        }
        Remember(before, levelBefore, countBefore);
    }

    // An edit that changed something ends what could be redone; its text is what undo must
    // give back at the level it reached.
    void Remember(const std::u16string& before, std::int32_t levelBefore, std::int32_t countBefore) {
        if (model == before && pad->UndoLevel() == levelBefore && pad->UndoCount() == countBefore) return;
        for (auto it = atLevel.upper_bound(pad->UndoLevel()); it != atLevel.end();) it = atLevel.erase(it);
        atLevel[pad->UndoLevel()] = model;
    }

    void CheckLevelText() {
        const auto it = atLevel.find(pad->UndoLevel());
        ASSERT_NE(it, atLevel.end()) << "undo stopped inside a group, at level " << pad->UndoLevel();
        ASSERT_EQ(ToUtf8(pad->Text()), ToUtf8(it->second)) << "at undo level " << pad->UndoLevel();
        model = it->second;
    }

    void CheckAll(const std::string& what) {
        ASSERT_EQ(ToUtf8(pad->Text()), ToUtf8(model)) << what;
        ASSERT_NO_THROW(pad->CheckIntegrity()) << what;
        ASSERT_STORE_OK(pad->IParList(), {.StyleChain = true}) << what;
        test::ParsePending(*pad);
        ASSERT_EQ(test::ParseDifference(*pad, [&] { return MakeSessionPad(); }), "") << what;
    }
};

void RunSession(std::uint32_t seed, int steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TRandomSession s(seed);
    for (int i = 0; i < steps; ++i) {
        std::string what;
        s.Step(what);
        if (testing::Test::HasFatalFailure()) return;
        s.CheckAll("step " + std::to_string(i) + ": " + what);
        if (testing::Test::HasFatalFailure()) return;
    }
    // All the way back to the loaded text, and forth again to the last edit, level by level.
    while (s.pad->CanUndo()) {
        s.pad->Undo();
        s.CheckLevelText();
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(s.pad->UndoLevel(), 0);
    while (s.pad->CanRedo()) {
        s.pad->Redo();
        s.CheckLevelText();
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(s.pad->UndoLevel(), s.pad->UndoCount());
    EXPECT_EQ(ToUtf8(s.pad->Text()), ToUtf8(s.atLevel.rbegin()->second));
    s.CheckAll("after undoing and redoing everything");
}

TEST(EditRandom, EditsUndoAndHighlightingAgreeWithModels) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) RunSession(seed, 300);
}

// KESTO_LONG_RANDOM=<seeds> runs that many more seeds with longer sessions.
TEST(EditRandom, LongRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    for (std::uint32_t seed = 100; seed < 100 + static_cast<std::uint32_t>(std::atoi(seeds)); ++seed) RunSession(seed, 2000);
}

}  // namespace
}  // namespace kesto
