// The extents of comments, directives and strings on a few hundred real Free Pascal files,
// compared with an independent tokenizer: Pygments' Delphi lexer (Debian's python3-pygments,
// a test tool only). Every place where the two differ is put into one of the kinds listed
// below, each a known difference of rules; a place of no known kind fails the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HilitLabels.h"
#include "PascalSources.h"
#include "highlighters/OOPHighlighter.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// The kinds of difference, with what explains each.
enum TKind {
    kStringPastLineEnd,   // Pygments runs an unterminated string on into the next lines;
                          // Pascal strings end with their line (the rest of the file is not compared)
    kHexCharCode,         // #$0D: Pygments takes it as one character code; here "#" is a code of
                          // decimal digits only, and "$0D" a number after it
    kLoneHash,            // a "#" without digits: a character code of its own here, an error there
    kInsideProperty,      // comments and strings inside a property declaration: here sections of
                          // scope 0 open only in plain text, so the declaration runs to its ";"
    kUnterminatedComment, // a comment never closed runs to the end here; Pygments takes its brace
                          // as an error and reads on as code (the rest is not compared)
    kOther,
};
const char* const kKindNames[] = {
    "string past its line end (Pygments)", "#$ hexadecimal character code", "lone #",
    "comment or string inside a property declaration", "comment never closed", "other",
};

// One class per character: '.' code, 'c' comment, 'd' directive, 's' string; from the records.
std::string OurClasses(const std::string& labels) {
    std::string out = labels;
    for (char& c : out) c = c == 'c' || c == 'd' || c == 's' ? c : '.';
    return out;
}

struct TFileClasses {
    std::vector<std::string> lines;
};

// Pygments' classes of every file, read from the script in one run.
std::map<std::string, TFileClasses> PygmentsClasses(const std::vector<std::string>& files) {
    const std::filesystem::path list = std::filesystem::temp_directory_path() / ("kesto-pygments-" + std::to_string(::getpid()));
    {
        std::ofstream out(list);
        for (const std::string& f : files) out << f << '\n';
    }
    std::map<std::string, TFileClasses> result;
    const std::string command = std::string(KESTO_PYTHON3) + " " + KESTO_PYGMENTS_SCRIPT + " " + list.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::string line, current;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (line.rfind("FILE ", 0) == 0)
            current = line.substr(5);
        else if (line != "END")
            result[current].lines.push_back(line);
        line.clear();
    }
    ::pclose(pipe);
    std::filesystem::remove(list);
    return result;
}

bool PygmentsPresent() {
    const std::string command = std::string(KESTO_PYTHON3) + " -c 'import pygments.lexers.pascal' 2>/dev/null";
    return KESTO_PYTHON3[0] != '\0' && std::system(command.c_str()) == 0;
}

TEST(PygmentsOracle, CommentsDirectivesAndStringsAgreeBeyondTheKnownDifferences) {
    if (!PygmentsPresent()) GTEST_SKIP() << "Pygments' Delphi lexer (python3-pygments) is not installed: the oracle is skipped";
    const std::vector<std::string> all = test::PascalSourceFiles();
    if (all.empty()) GTEST_SKIP() << "no Pascal sources: KESTO_CORPUS names the corpus folder";
    std::vector<std::string> files;
    for (std::size_t i = 0; i < all.size() && files.size() < 300; i += std::max<std::size_t>(1, all.size() / 300))
        files.push_back(all[i]);
    const std::map<std::string, TFileClasses> theirs = PygmentsClasses(files);
    ASSERT_EQ(theirs.size(), files.size()) << "the script did not answer for every file";

    std::map<TKind, int> counts;
    std::int64_t characters = 0, agreeing = 0;
    int filesAgreeing = 0;
    TOOPHighlighter highlighter;
    for (const std::string& file : files) {
        const std::vector<std::string>& pyg = theirs.at(file).lines;
        auto pad = test::PadWithText(highlighter, test::BytesAsText(test::ReadFile(file)));
        ASSERT_EQ(pad->ParagraphCount(), static_cast<std::int32_t>(pyg.size())) << file;
        bool differs = false, stop = false;
        for (std::int32_t p = 0; p < pad->ParagraphCount() && !stop; ++p) {
            const std::string labels = test::ContextLabels(*pad, p);
            const std::string ours = OurClasses(labels);
            const std::string& py = pyg[static_cast<std::size_t>(p)];
            ASSERT_EQ(ours.size(), py.size()) << file << ", line " << p + 1;
            const std::u16string text = test::ParagraphText(*pad, p);
            characters += static_cast<std::int64_t>(ours.size());
            for (std::size_t i = 0; i < ours.size() && !stop;) {
                if (ours[i] == py[i]) {
                    ++agreeing;
                    ++i;
                    continue;
                }
                std::size_t end = i;
                while (end < ours.size() && ours[end] != py[end]) ++end;
                TKind kind = kOther;
                const bool stringGoesOn = p > 0 && i == 0 && py[0] == 's' && !pyg[static_cast<std::size_t>(p - 1)].empty() &&
                                          pyg[static_cast<std::size_t>(p - 1)].back() == 's';
                if (stringGoesOn || (py[i] == 's' && i == 0 && p > 0 && pyg[static_cast<std::size_t>(p - 1)].empty())) {
                    kind = kStringPastLineEnd;
                    stop = true;
                } else if (labels[i] == 'p') {
                    kind = kInsideProperty;
                } else if (text[i] == u'$' && i > 0 && text[i - 1] == u'#' && py[i] == 's') {
                    kind = kHexCharCode;
                } else if (text[i] == u'#' && ours[i] == 's' && end == i + 1) {
                    kind = kLoneHash;
                } else if (ours[i] == 'c' && py[i] == '.') {
                    // Whether our comment runs to the end of the file.
                    const DynInfoRec& last = *ParGetStartDyn(pad->IParList().ParPtr(pad->ParagraphCount() - 1));
                    if (last.IsActive() && last.Context == 3) {
                        kind = kUnterminatedComment;
                        stop = true;
                    }
                }
                if (kind == kOther)
                    ADD_FAILURE() << file << ", line " << p + 1 << ", columns " << i + 1 << ".." << end << ": ours " << ours
                                  << "\n pygments " << py;
                ++counts[kind];
                differs = true;
                i = end;
            }
        }
        if (!differs) ++filesAgreeing;
    }
    std::printf("%zu files, %lld characters: %d files agree throughout, %.4f%% of the characters compared agree\n",
                files.size(), static_cast<long long>(characters), filesAgreeing, 100.0 * static_cast<double>(agreeing) / static_cast<double>(characters));
    for (const auto& [kind, n] : counts) std::printf("  %6d  %s\n", n, kKindNames[kind]);
    EXPECT_EQ(counts[kOther], 0);
}

}  // namespace
}  // namespace kesto
