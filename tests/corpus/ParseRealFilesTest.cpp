// Real Free Pascal sources parsed by the engine agree with the reference scanner everywhere.
#include <gtest/gtest.h>

#include "support/CorpusFiles.h"
#include "support/ReferenceScanner.h"
#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

// Compares the engine's parse of real Pascal sources with a simple reference scanner, character by
// character. Files are chosen by extension, split into paragraphs by the control's own loader, and
// handed to both scanners with the same sections and keywords. Each scanner yields one label per
// character, and the two lists must match.
std::vector<std::string> PascalFiles(std::size_t most) {
    std::vector<std::string> files;
    for (const std::string& name : test::CorpusFiles()) {
        const auto dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        // The comparison is case-sensitive, so names ending in ".PAS" are passed over.
        if ((ext == ".pas" || ext == ".pp" || ext == ".inc") && files.size() < most) files.push_back(name);
    }
    return files;
}

std::vector<std::u16string> ParagraphsOf(const std::string& bytes) {
    TParagraphsList list;
    TPointerStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    TkpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(stream, tfBytes, u' ', false, lineBreak, nullptr, 300);
    // The texts are returned as strings of their own, so the list can go away here.
    return test::ParagraphTexts(list);
}

TEST(ParseRealFiles, PascalSourcesAgreeWithTheReference) {
    const std::vector<std::string> files = PascalFiles(25);
    ASSERT_GE(files.size(), 10u) << "the corpus list (KESTO_CORPUS/files.txt) has too few Pascal files";
    const std::vector<test::TRefSection> sections = {
        {u"{", u"}", false}, {u"(*", u"*)", false}, {u"//", u"", true}, {u"'", u"'", true}};
    std::vector<test::TRefKeyword> keywords;
    for (const char16_t* w : {u"begin", u"end", u"if", u"then", u"else", u"var", u"const", u"type", u"procedure",
                              u"function", u"unit", u"interface", u"implementation", u"uses", u"for", u"to", u"do",
                              u"while", u"repeat", u"until", u"case", u"of", u"record", u"class", u"string", u"nil"})
        keywords.push_back({w, false});
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        const std::vector<std::u16string> pars = ParagraphsOf(test::ReadFile(name));
        // A new control for each file, so no parse state carries over from the one before.
        TKestopad pad;
        test::ParseWithEngine(pad, pars, sections, keywords);
        // Takes the delimiters from the control, so that both sides split words at the same
        // characters.
        const std::vector<int> expected = test::ReferenceLabels(pars, sections, keywords, pad.Delimiters());
        const std::vector<int> actual = test::EngineLabels(pad);
        ASSERT_EQ(actual.size(), expected.size());
        // Compared one by one so that the first difference stops the test and names its position.
        // The size check above keeps the index valid for both lists.
        for (std::size_t i = 0; i < actual.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "character " << i;
        ASSERT_STORE_OK(pad.IParList(), {.DynChain = true});
    }
}

}  // namespace
}  // namespace kesto
