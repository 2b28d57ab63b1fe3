// The parsing engine against a plain reference scanner, character by character.
#include <gtest/gtest.h>

#include <random>

#include "support/ReferenceScanner.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

const std::vector<test::TRefSection> kSections = {
    {u"{", u"}", false}, {u"(*", u"*)", false}, {u"//", u"", true}, {u"'", u"'", true}};
const std::vector<test::TRefKeyword> kKeywords = {
    {u"begin", false}, {u"end", false}, {u"if", false}, {u"then", false}, {u"Var", true}, {u"x", false}};

// Builds 1 to 12 paragraphs of 0 to 24 tokens each, so empty paragraphs occur. Tokens are joined
// without separators: "(" followed by "*" forms a start key, and "x" next to "end" makes a longer
// word.
std::vector<std::u16string> RandomParagraphs(std::mt19937& rng) {
    static const std::u16string tokens[] = {u"begin", u"end", u"BEGIN", u"if", u"then", u"var", u"Var", u"x", u"xx",
                                            u" ",     u" ",   u";",     u".",  u"{",    u"}",   u"(*",  u"*)", u"(",
                                            u"*",     u")",   u"//",    u"/",  u"'",    u"'",   u"a",   u"\u00E9"};
    std::vector<std::u16string> pars(1 + rng() % 12);
    for (std::u16string& par : pars)
        for (std::size_t n = rng() % 25; n > 0; --n) par += tokens[rng() % std::size(tokens)];
    return pars;
}

TEST(ReferenceScanner, RandomTextsAgreeCharacterByCharacter) {
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        // A fresh generator for each seed lets a failing text be rebuilt from its seed alone.
        std::mt19937 rng(seed);
        const std::vector<std::u16string> pars = RandomParagraphs(rng);
        TKestopad pad;
        test::ParseWithEngine(pad, pars, kSections, kKeywords);
        // The scanner gets the control's own delimiters, so both sides split words alike.
        const std::vector<int> expected = test::ReferenceLabels(pars, kSections, kKeywords, pad.Delimiters());
        const std::vector<int> actual = test::EngineLabels(pad);
        ASSERT_EQ(actual, expected) << "seed " << seed;
        ASSERT_STORE_OK(pad.IParList(), {.DynChain = true}) << "seed " << seed;
        // A full parse must leave this mark on the last paragraph, also when the text has only
        // one.
        ASSERT_EQ(pad.IParList().fLastStartStopParsed, pad.ParagraphCount() - 1);
    }
}

}  // namespace
}  // namespace kesto
