#pragma once

#include <string>
#include <vector>

#include "control/Kestopad.h"

namespace kesto::test {

// A plain model of what the parsing engine must find, written without its machinery:
// sections (no nesting, earliest start wins, then list order; the stop key searched from the
// end of the start key; a stop at the paragraph end with ParStop) and whole-word keywords outside
// sections (the first keyword of the list equal to the word wins).
struct TRefSection {
    std::u16string Start, Stop;
    bool ParStop;
};
struct TRefKeyword {
    std::u16string Word;
    bool MatchCase;
};

// What covers a character: kNone, a keyword index, or kSection + a section index.
inline constexpr int kNone = -1;
inline constexpr int kSection = 1000;

std::vector<int> ReferenceLabels(const std::vector<std::u16string>& paragraphs, const std::vector<TRefSection>& sections,
                                 const std::vector<TRefKeyword>& keywords, const TByteSet& delimiters);

// The same labels read from the control's records, every character of every paragraph.
std::vector<int> EngineLabels(TKestopad& pad);

// Gives the control the definitions (sections with context 1 + index, keywords with context
// 100 + index, whole words) and the text, and parses everything.
void ParseWithEngine(TKestopad& pad, const std::vector<std::u16string>& paragraphs, const std::vector<TRefSection>& sections,
                     const std::vector<TRefKeyword>& keywords);

}  // namespace kesto::test
