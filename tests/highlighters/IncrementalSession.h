#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/Kestopad.h"

namespace kesto::test {

// What random edits type, with its weight.
struct TPiece {
    const char16_t* text;
    int weight;
};

struct TIncrementalFigures {
    std::int64_t steps = 0, compared = 0, bookkeepingDiffers = 0;
};

// Random edits from Seed on Source, typed from Pieces or deleting, with Highlighter linked in
// Mode: after every edit and once all pending work is done, every paragraph's records equal,
// in what they put in force, those of a fresh control that parsed the same text at once; the
// paragraphs whose key lengths or superseded records differ are counted. Letters name the
// contexts in the failure messages (HilitLabels).
void RunIncrementalSession(TKestoHighlighter& Highlighter, std::span<const TPiece> Pieces, std::uint32_t Seed, TkpUpdateMode Mode,
                           const std::u16string& Source, int Steps, std::string_view Letters, TIncrementalFigures& Figures);
void Report(const TIncrementalFigures& Figures);

// Some hundred lines of one of Files, picked by Seed; on odd seeds from a file that holds
// Marker, from a little before where it first stands.
std::u16string SourceSlice(const std::vector<std::string>& Files, std::uint32_t Seed, std::string_view Marker);

}  // namespace kesto::test
