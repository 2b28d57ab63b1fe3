#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/Kestopad.h"

namespace kesto::test {

// The classes an outside tokenizer gives each line of each file, from a script run once over
// all of them: Command is run with the name of a file listing them appended; the script
// answers "FILE name", one line of classes per line, "END" for each.
std::map<std::string, std::vector<std::string>> ScriptClasses(const std::string& Command, const std::vector<std::string>& Files);
// Whether a shell command succeeds, quietly.
bool CommandWorks(const std::string& Command);
// About Count of Files, spread over the list.
std::vector<std::string> SpreadOver(const std::vector<std::string>& Files, std::size_t Count);

// A run of characters of one line where our classes and the tokenizer's differ.
struct TMismatch {
    TKestopad& pad;
    const std::vector<std::string>& theirLines;
    std::int32_t line;
    std::size_t from, to;
    const std::string& labels;  // our contexts (HilitLabels)
    const std::string& ours;    // our classes
    const std::u16string& text;
    const std::string& theirs() const { return theirLines[static_cast<std::size_t>(line)]; }
};
// The kind of a mismatch, an index of the kind names; Stop when the rest of the file is not
// compared (a difference that runs on to its end).
struct TVerdict {
    int kind;
    bool stop = false;
};

// Our classes of one line, from our labels (with Letters) and its text.
using TOurClasses = std::function<std::string(const std::string& Labels, const std::u16string& Text)>;
// Our classes a label at a time.
TOurClasses EachLabel(const std::function<char(char Label)>& OurClass);

// Every file highlighted by Highlighter and compared line by line with the tokenizer's
// classes (those in PlainToUs compared as plain text, '.'); Classify names each mismatch. A
// mismatch of the last kind (no known kind) fails the test. Prints the agreement, by the
// tokenizer's class too, and the count of each kind, and answers the counts.
std::map<int, int> CompareWithOracle(TKestoHighlighter& Highlighter, const std::vector<std::string>& Files,
                                     const std::map<std::string, std::vector<std::string>>& Theirs, std::string_view Letters,
                                     const TOurClasses& OurClasses, const std::function<TVerdict(const TMismatch&)>& Classify,
                                     std::span<const char* const> KindNames, std::string_view PlainToUs = {});

}  // namespace kesto::test
