#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "control/Kestopad.h"

namespace kesto::test {

// What random edits type, with its weight: the characters and words that open and close a
// highlighter's items.
struct TPiece {
    const char16_t* text;
    int weight;
};

// One character per position, for the messages of a failed comparison.
using TLabeller = std::string (*)(TKestopad& pad, std::int32_t par);

struct TIncrementalFigures {
    std::int64_t steps = 0, compared = 0, bookkeepingDiffers = 0;
};

// Steps random edits (insertions of Pieces, deletions, replacements) on Source with the
// highlighter linked, in the update mode: after every edit and once all pending work is
// done, the store's rules hold and every paragraph's records put in force what those of a
// fresh control that parsed the same text at once do. Key lengths and records superseded at
// the same offset are bookkeeping that depends on the order things were parsed in: they are
// counted in Figures, not compared.
void RunIncrementalSession(TKestoHighlighter& Highlighter, const std::vector<TPiece>& Pieces, TLabeller Labels,
                           std::uint32_t Seed, TkpUpdateMode Mode, const std::u16string& Source, int Steps,
                           TIncrementalFigures& Figures);
void ReportIncremental(const TIncrementalFigures& Figures);

// Lines First .. First + Count - 1 of a file's bytes (fewer at its end), as text.
std::u16string LineSlice(const std::string& Bytes, std::size_t First, std::size_t Count);
// The number of lines of a file's bytes.
std::size_t LineCount(const std::string& Bytes);

}  // namespace kesto::test
