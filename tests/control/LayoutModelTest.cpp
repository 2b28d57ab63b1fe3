// The layout against a plain greedy word-wrap model that measures with the same canvas.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/headless/HeadlessGraphics.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

struct TModelLine {
    std::int32_t start, stop, lineWidth, totalWidth, spaces, justifyStart;
    friend bool operator==(const TModelLine&, const TModelLine&) = default;
};

std::ostream& operator<<(std::ostream& os, const TModelLine& l) {
    return os << "{" << l.start << "-" << l.stop << " w" << l.lineWidth << " t" << l.totalWidth << " s" << l.spaces
              << " j" << l.justifyStart << "}";
}

// Each line takes the most whole words whose text, measured from the line start, fits the
// width; the blanks after its last word stay on it. A word that fits no line alone is cut
// after the most characters (measured one by one) that fit, at least one.
class TGreedyModel {
public:
    TGreedyModel(const TFont& font, std::int32_t width, std::u16string wrapChars)
        : fWidth(width), fWrapChars(std::move(wrapChars)) {
        fCanvas.Font().Assign(font);
    }

    std::vector<TModelLine> Wrap(const std::u16string& t) {
        fText = t;
        const auto n = static_cast<std::int32_t>(t.size());
        std::vector<TModelLine> lines;
        std::int32_t s = 0;
        while (true) {
            const std::int32_t ws = SkipBlanks(s);
            std::int32_t best = -1;
            for (std::int32_t e = ws + 1; e <= n; ++e) {
                if (!IsWordEnd(e)) continue;
                if (Width(s, e) > fWidth) break;
                best = e;
            }
            if (ws == n || (best >= 0 && SkipBlanks(best) == n)) {
                lines.push_back({s, n, Width(s, n), Width(s, n), 0, n});
                return lines;
            }
            if (best >= 0) {
                const std::int32_t next = SkipBlanks(best);
                lines.push_back({s, next, Width(s, best), Width(s, next), Blanks(s, best), s});
                s = next;
            } else if (ws > s) {
                lines.push_back({s, ws, 0, Width(s, ws), 0, s});  // only blanks before a word too long
                s = ws;
            } else {
                std::int32_t k = s + 1;
                std::int32_t w = Single(s);
                while (k < n && w + Single(k) <= fWidth) w += Single(k++);
                const std::int32_t next = SkipBlanks(k);
                if (next == n) {
                    lines.push_back({s, n, w + Width(k, n), w + Width(k, n), 0, n});
                    return lines;
                }
                lines.push_back({s, next, w, w + Width(k, next), 0, k});
                s = next;
            }
        }
    }

private:
    std::int32_t SkipBlanks(std::int32_t i) const {
        while (i < static_cast<std::int32_t>(fText.size()) && fText[static_cast<std::size_t>(i)] == u' ') ++i;
        return i;
    }
    bool IsWordEnd(std::int32_t e) const {
        const char16_t last = fText[static_cast<std::size_t>(e - 1)];
        if (last == u' ') return false;
        return e == static_cast<std::int32_t>(fText.size()) || fText[static_cast<std::size_t>(e)] == u' ' ||
               fWrapChars.find(last) != std::u16string::npos;
    }
    std::int32_t Width(std::int32_t a, std::int32_t b) {
        return fCanvas.TextWidth(std::u16string_view(fText).substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
    }
    std::int32_t Single(std::int32_t i) { return Width(i, i + 1); }
    std::int32_t Blanks(std::int32_t a, std::int32_t b) const {
        std::int32_t count = 0;
        for (std::int32_t i = a; i < b; ++i) count += fText[static_cast<std::size_t>(i)] == u' ';
        return count;
    }

    THeadlessCanvas fCanvas;
    std::int32_t fWidth;
    std::u16string fWrapChars;
    std::u16string fText;
};

std::vector<TModelLine> PadLines(TKestopad& pad, std::int32_t par) {
    std::vector<TModelLine> lines;
    for (const LineInfo& l : test::LinesOf(pad, par))
        lines.push_back({l.Start, l.Stop, l.LineWidth, l.TotalWidth, l.Spaces, l.JustifyStart});
    return lines;
}

std::u16string RandomParagraph(std::mt19937& rng) {
    static const std::u16string letters = u"aeimrstAVTolW0-\u4E2D";
    std::u16string par;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    if (pick(0, 5) == 0) par.append(static_cast<std::size_t>(pick(1, 3)), u' ');
    const int words = pick(0, 25);
    for (int w = 0; w < words; ++w) {
        const int length = pick(0, 12) == 0 ? pick(20, 70) : pick(1, 9);
        for (int c = 0; c < length; ++c) par += letters[static_cast<std::size_t>(pick(0, static_cast<int>(letters.size()) - 1))];
        if (w + 1 < words) par.append(static_cast<std::size_t>(pick(0, 4) == 0 ? pick(2, 3) : 1), u' ');
    }
    if (pick(0, 4) == 0) par.append(static_cast<std::size_t>(pick(1, 6)), u' ');
    return par;
}

std::u16string Join(const std::vector<std::u16string>& pars) {
    std::u16string text;
    for (std::size_t i = 0; i < pars.size(); ++i) text += (i > 0 ? u"\r\n" : u"") + pars[i];
    return text;
}

void ExpectModelLayout(TKestopad& pad, TGreedyModel& model, const std::vector<std::u16string>& pars,
                       const std::string& what) {
    ASSERT_EQ(pad.ParagraphCount(), static_cast<std::int32_t>(pars.size())) << what;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p)
        ASSERT_EQ(PadLines(pad, p), model.Wrap(pars[static_cast<std::size_t>(p)]))
            << what << ", paragraph " << p << ": \"" << std::string(pars[static_cast<std::size_t>(p)].begin(), pars[static_cast<std::size_t>(p)].end()) << "\"";
    ASSERT_STORE_OK(pad.Paragraphs());
}

TEST(LayoutModel, RandomParagraphsAndWidthsWrapAsTheGreedyModel) {
    std::mt19937 rng(20261221);
    for (int round = 0; round < 60; ++round) {
        const std::int32_t width = std::uniform_int_distribution<std::int32_t>(1, 320)(rng);
        const bool hyphens = round % 2 == 1;
        auto pad = test::MakePad(width);
        pad->Font().SetSize(10);
        if (hyphens) pad->SetWordWrapChars(u"-");
        std::vector<std::u16string> pars;
        for (int p = 0; p < 6; ++p) pars.push_back(RandomParagraph(rng));
        test::LoadText(*pad, Join(pars));
        TGreedyModel model(pad->Font(), width, hyphens ? u"-" : u"");
        ExpectModelLayout(*pad, model, pars, "width " + std::to_string(width));
        if (HasFatalFailure()) return;
    }
}

// Edits inside one paragraph re-lay out only from the changed line until the breaks meet the
// old ones again; the lines must be those of a complete layout.
TEST(LayoutModel, IncrementalLayoutAfterEditsEqualsCompleteLayout) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int incremental = 0;
    for (int round = 0; round < 12; ++round) {
        const std::int32_t width = pick(30, 260);
        auto pad = test::MakePad(width);
        pad->Font().SetSize(10);
        std::vector<std::u16string> pars;
        for (int p = 0; p < 4; ++p) pars.push_back(RandomParagraph(rng) + u" " + RandomParagraph(rng));
        test::LoadText(*pad, Join(pars));
        TGreedyModel model(pad->Font(), width, u"");
        for (int edit = 0; edit < 40; ++edit) {
            const auto p = static_cast<std::size_t>(pick(0, static_cast<int>(pars.size()) - 1));
            std::u16string& par = pars[p];
            const int a = pick(0, static_cast<int>(par.size()));
            const int b = std::min(static_cast<int>(par.size()), a + (pick(0, 2) == 0 ? pick(0, 30) : pick(0, 2)));
            static const std::u16string pieces[] = {u"", u" ", u"x", u"  ", u"mmmm", u"AV", u"i i", std::u16string(40, u'W')};
            const std::u16string& insert = pieces[pick(0, 7)];
            const std::int32_t start = pad->Paragraphs().ParPtr(static_cast<std::int32_t>(p))->StartOffset;
            test::ReplaceText(*pad, start + a, start + b, insert);
            if (pad->Paragraphs().fNoCompleteFormat) ++incremental;
            pad->UpdateAfterChange();
            par.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), insert);
            ExpectModelLayout(*pad, model, pars, "round " + std::to_string(round) + " edit " + std::to_string(edit));
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(incremental, 100);  // most edits took the incremental path
}

}  // namespace
}  // namespace kesto
