// Random key sequences through the message path (typing, characters beyond the first plane,
// Backspace with and without back-indent, Delete, Enter with automatic indentation, Tab, caret
// moves), checked after every
// key against a plain string model and the store's own check; then undone back to the start
// and redone to the end by key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/Utf16.h"
#include "support/KeyStrokes.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text and caret the keys should make.
struct TModel {
    std::u16string text;
    std::size_t caret = 0;

    std::size_t ParStart() const {
        const std::size_t lf = caret == 0 ? std::u16string::npos : text.rfind(u'\n', caret - 1);
        return lf == std::u16string::npos ? 0 : lf + 1;
    }
    std::size_t ParEnd() const {
        const std::size_t cr = text.find(u'\r', caret);
        return cr == std::u16string::npos ? text.size() : cr;
    }
    // Units of the character before and after the caret: a break is two, so is a pair.
    std::size_t Before() const {
        if (caret >= 2 && text.compare(caret - 2, 2, u"\r\n") == 0) return 2;
        return caret >= 2 && IsLow(text[caret - 1]) && IsHigh(text[caret - 2]) ? 2 : 1;
    }
    std::size_t After() const {
        if (text.compare(caret, 2, u"\r\n") == 0) return 2;
        return caret + 1 < text.size() && IsHigh(text[caret]) && IsLow(text[caret + 1]) ? 2 : 1;
    }
    static std::size_t Lead(const std::u16string& s, std::size_t from, std::size_t to) {
        std::size_t n = from;
        while (n < to && (s[n] == u' ' || s[n] == u'\t')) ++n;
        return n - from;
    }
    std::size_t ParEndFrom(std::size_t start) const {
        const std::size_t cr = text.find(u'\r', start);
        return cr == std::u16string::npos ? text.size() : cr;
    }
    // The paragraph start before the one starting at start (which is not 0).
    std::size_t PreviousParStart(std::size_t start) const {
        const std::size_t lf = start >= 3 ? text.rfind(u'\n', start - 3) : std::u16string::npos;
        return lf == std::u16string::npos ? 0 : lf + 1;
    }
    void Backspace(bool backIndent) {
        if (caret == 0) return;
        std::size_t n = Before();
        const std::size_t start = ParStart();
        const std::size_t column = caret - start;
        if (backIndent && column > 0 && Lead(text, start, ParEndFrom(start)) == column) {
            // Back to the indentation of the nearest paragraph above indented less.
            std::size_t target = 0;
            for (std::size_t p = start; p > 0;) {
                p = PreviousParStart(p);
                const std::size_t lead = Lead(text, p, ParEndFrom(p));
                if (lead < column) {
                    target = lead;
                    break;
                }
            }
            n = column - target;
        }
        caret -= n;
        text.erase(caret, n);
    }
    void Insert(const std::u16string& s) {
        text.insert(caret, s);
        caret += s.size();
    }
    void Enter() {
        // The indentation of the nearest paragraph at or above that has text, up to the caret.
        std::size_t start = ParStart();
        const std::size_t column = caret - start;
        std::u16string indent;
        for (;;) {
            const std::size_t end = ParEndFrom(start);
            if (end > start) {
                indent = text.substr(start, Lead(text, start, end));
                break;
            }
            if (start == 0) break;
            start = PreviousParStart(start);
        }
        if (indent.size() > column) indent.resize(column);
        Insert(u"\r\n" + indent);
    }
};

void RunSession(std::uint32_t seed, int steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto pad = test::MakePad(300, 200);
    pad->Font().SetName(u"Courier");
    pad->SetWordWrap(false);  // paragraphs are lines, as the model has them
    const bool backIndent = seed % 2 == 1;
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoAutoIndent} + (backIndent ? TKestopadOptions{kpoBackIndent} : TKestopadOptions{}));
    pad->ScrollTime = 0;
    TModel model;
    model.text = u"  begin\r\n\tx := 1;\r\nend";
    test::LoadText(*pad, model.text);
    pad->SetSelStart(0);
    const std::u16string start = model.text;

    for (int step = 0; step < steps; ++step) {
        const int what = pick(0, 19);
        std::string name;
        if (what < 7) {
            static const std::u16string pieces[] = {u"a", u"b", u" ", u"x", u";", u"(", u"  "};
            const std::u16string& piece = pieces[pick(0, 6)];
            name = "type";
            test::Send(*pad, test::Typed(piece));
            model.Insert(piece);
        } else if (what == 7) {
            name = "type a pair";
            test::Send(*pad, test::Typed(u"\U0001F600"));
            model.Insert(u"\U0001F600");
        } else if (what < 10) {
            name = "backspace";
            test::Send(*pad, test::Press(VK_BACK));
            model.Backspace(backIndent);
        } else if (what == 10) {
            name = "delete";
            test::Send(*pad, test::Press(VK_DELETE));
            if (model.caret < model.text.size()) model.text.erase(model.caret, model.After());
        } else if (what == 11) {
            name = "enter";
            test::Send(*pad, test::Typed(u"\r"));
            model.Enter();
            if (pick(0, 2) == 0) {
                // Straight back out of the new indentation, where back-indent acts.
                test::Send(*pad, test::Press(VK_BACK));
                model.Backspace(backIndent);
            }
        } else if (what == 12) {
            name = "tab";
            test::Send(*pad, test::Typed(u"\t"));
            model.Insert(u"\t");
        } else if (what < 16) {
            name = "left";
            test::Send(*pad, test::Press(VK_LEFT));
            if (model.caret > 0) model.caret -= model.Before();
        } else if (what < 18) {
            name = "right";
            test::Send(*pad, test::Press(VK_RIGHT));
            if (model.caret < model.text.size()) model.caret += model.After();
        } else if (what == 18) {
            name = "home";
            test::Send(*pad, test::Press(VK_HOME, {ssCtrl}));
            model.caret = 0;
        } else {
            name = "end";
            test::Send(*pad, test::Press(VK_END));
            model.caret = model.ParEnd();
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + name);
        ASSERT_NO_THROW(pad->CheckIntegrity());
        ASSERT_EQ(ToUtf8(pad->Text()), ToUtf8(model.text));
        ASSERT_EQ(pad->SelStart(), static_cast<std::int32_t>(model.caret));
    }

    const std::u16string end = model.text;
    for (int guard = 0; pad->CanUndo() && guard < 2 * steps; ++guard) test::Send(*pad, test::Press('Z', {ssCtrl}));
    ASSERT_NO_THROW(pad->CheckIntegrity());
    EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(start));
    for (int guard = 0; pad->CanRedo() && guard < 2 * steps; ++guard)
        test::Send(*pad, test::Press('Z', {ssCtrl, ssShift}));
    ASSERT_NO_THROW(pad->CheckIntegrity());
    EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(end));
}

TEST(KeyRandom, KeysAgreeWithTheModelAndUndoAll) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) RunSession(seed, 300);
}

// KESTO_LONG_RANDOM=<seeds> runs that many more seeds with longer sessions.
TEST(KeyRandom, LongRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    for (std::uint32_t seed = 100; seed < 100 + static_cast<std::uint32_t>(std::atoi(seeds)); ++seed) RunSession(seed, 3000);
}

}  // namespace
}  // namespace kesto
