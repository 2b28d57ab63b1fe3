/*
 * Compares a highlighter's marks, character by character, with the classes an outside tokenizer
 * gives the same files. The script is run once over a list of files and its answer becomes a map
 * from file name to lines of classes. The comparison then loads each file into a control, turns
 * its labels into classes of the same alphabet, and joins neighbouring differences into runs that
 * the caller's function sorts into kinds. Both sides must agree on the number of lines and on each
 * line's length, or the comparison ends there with a failure.
 */
#include "OracleComparison.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "HilitLabels.h"
#include "PascalSources.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"

namespace kesto::test {

// The process id in the list's name keeps test programs running at the same time from overwriting
// each other's list.
std::map<std::string, std::vector<std::string>> ScriptClasses(const std::string& Command, const std::vector<std::string>& Files) {
    const std::filesystem::path list = std::filesystem::temp_directory_path() / ("kesto-oracle-" + std::to_string(::getpid()));
    {
        // The inner block closes the stream, so the whole list is on disk before the command reads
        // it.
        std::ofstream out(list);
        for (const std::string& f : Files) out << f << '\n';
    }
    std::map<std::string, std::vector<std::string>> result;
    FILE* pipe = ::popen((Command + " " + list.string()).c_str(), "r");
    if (pipe != nullptr) {
        std::string line, current;
        // An int, because EOF must stay distinct from every byte value.
        for (int c; (c = std::fgetc(pipe)) != EOF;) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            // The lines "FILE a.pas", "cc", "", "END" give a.pas two entries, "cc" and an empty
            // one: an empty line counts, since it stands for an empty line of the file.
            if (line.rfind("FILE ", 0) == 0)
                current = line.substr(5);
            else if (line != "END")
                result[current].push_back(line);
            line.clear();
        }
        ::pclose(pipe);
    }
    std::filesystem::remove(list);
    return result;
}

bool CommandWorks(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<std::string> SpreadOver(const std::vector<std::string>& Files, std::size_t Count) {
    std::vector<std::string> picked;
    // Ten files with Count 4 give a step of 2 and pick 0, 2, 4 and 6. With fewer files than Count
    // the quotient is 0 and the step is raised to 1, which takes them all; a Count of 0 ends the
    // loop before the division.
    for (std::size_t i = 0; i < Files.size() && picked.size() < Count; i += std::max<std::size_t>(1, Files.size() / Count))
        picked.push_back(Files[i]);
    return picked;
}

TOurClasses EachLabel(const std::function<char(char Label)>& OurClass) {
    // The function is captured by copy because the result outlives this call.
    return [OurClass](const std::string& Labels, const std::u16string&) {
        std::string ours = Labels;
        for (char& c : ours) c = OurClass(c);
        return ours;
    };
}

std::map<int, int> CompareWithOracle(TKestoHighlighter& Highlighter, const std::vector<std::string>& Files,
                                     const std::map<std::string, std::vector<std::string>>& Theirs, std::string_view Letters,
                                     const TOurClasses& OurClasses, const std::function<TVerdict(const TMismatch&)>& Classify,
                                     std::span<const char* const> KindNames, std::string_view PlainToUs) {
    // The last name is the kind for unexplained differences.
    const int other = static_cast<int>(KindNames.size()) - 1;
    std::map<int, int> counts;
    std::int64_t characters = 0, agreeing = 0;
    std::map<char, std::pair<std::int64_t, std::int64_t>> byClass;  // the tokenizer's class: agreeing, all
    int filesAgreeing = 0;
    for (const std::string& file : Files) {
        if (!Theirs.contains(file)) {
            ADD_FAILURE() << "the tokenizer did not answer for " << file;
            return counts;
        }
        const std::vector<std::string>& theirs = Theirs.at(file);
        auto pad = PadWithText(Highlighter, BytesAsText(ReadFile(file)));
        if (pad->ParagraphCount() != static_cast<std::int32_t>(theirs.size())) {
            ADD_FAILURE() << file << ": " << pad->ParagraphCount() << " lines here, " << theirs.size() << " to the tokenizer";
            return counts;
        }
        bool differs = false, stop = false;
        for (std::int32_t p = 0; p < pad->ParagraphCount() && !stop; ++p) {
            const std::string labels = ContextLabels(*pad, p, Letters);
            const std::u16string text = ParagraphText(*pad, p);
            const std::string ours = OurClasses(labels, text);
            const std::string& their = theirs[static_cast<std::size_t>(p)];
            if (ours.size() != their.size()) {
                ADD_FAILURE() << file << ", line " << p + 1 << ": " << ours.size() << " characters here, " << their.size() << " there";
                return counts;
            }
            const auto agree = [&](std::size_t i) {
                return ours[i] == (PlainToUs.find(their[i]) != std::string_view::npos ? '.' : their[i]);
            };
            // The whole line is counted here, before a verdict can stop the file. A line of 10
            // whose first difference, at 4, stops it adds 10 to the characters but 4 to the
            // agreeing ones; the lines after it add nothing.
            characters += static_cast<std::int64_t>(ours.size());
            for (std::size_t i = 0; i < ours.size(); ++i) {
                auto& [same, all] = byClass[their[i]];
                same += agree(i) ? 1 : 0;
                ++all;
            }
            for (std::size_t i = 0; i < ours.size() && !stop;) {
                if (agree(i)) {
                    ++agreeing;
                    ++i;
                    continue;
                }
                // A run lasts until the next agreeing character, even if the classes change within
                // it: "cc.." against "cccs" is one run from 2 up to 4, counted once.
                std::size_t end = i;
                while (end < ours.size() && !agree(end)) ++end;
                // The mismatch holds references to this line's variables, so Classify must not
                // keep it.
                const TVerdict verdict = Classify({*pad, theirs, p, i, end, labels, ours, text});
                if (verdict.kind == other)
                    ADD_FAILURE() << file << ", line " << p + 1 << ", columns " << i + 1 << ".." << end << ": ours   " << ours
                                  << "\n theirs " << their;
                ++counts[verdict.kind];
                stop = verdict.stop;
                differs = true;
                i = end;
            }
        }
        if (!differs) ++filesAgreeing;
        // One highlighter serves all the files, so it is unlinked before this pad goes away.
        pad->SetHighlighter(nullptr);
    }
    std::printf("%zu files, %lld characters: %d files agree throughout, %.4f%% of the characters compared agree\n", Files.size(),
                static_cast<long long>(characters), filesAgreeing,
                100.0 * static_cast<double>(agreeing) / static_cast<double>(std::max<std::int64_t>(characters, 1)));
    for (const auto& [c, n] : byClass)
        if (c != '.')
            std::printf("  '%c': %lld of %lld characters the same\n", c, static_cast<long long>(n.first), static_cast<long long>(n.second));
    std::printf("differences, by kind:\n");
    for (const auto& [kind, n] : counts) std::printf("  %6d  %s\n", n, KindNames[static_cast<std::size_t>(kind)]);
    // The lookup also adds a zero entry for this kind, after the printing; other kinds that did
    // not occur are absent from the answer.
    EXPECT_EQ(counts[other], 0);
    return counts;
}

}  // namespace kesto::test
