#pragma once

#include <cstdint>
#include <vector>

#include "platform/FontStyles.h"
#include "platform/Sets.h"
#include "textstore/DynInfo.h"

namespace kesto {

enum TParState {
    kppHasExtra,       // extended form: ParExtra is valid
    kppOwnTextBuffer,  // ParText belongs to this paragraph alone (else it points into a load buffer)
    kppFormatted,      // display lines are up to date
    kppSSDone,         // section parsing done
    kppKeywDone,       // keyword parsing done
    kppParseAll,       // the next edit re-parses the whole paragraph
    kppNoWrap,         // never wrapped
    kppHidden,         // inside a collapsed block or section
};
using TParStates = TSet<TParState, 8>;

// Bits 0-4 hold the block level (0..31); the rest are marks.
enum TBlockState {
    kpbLevel1,
    kpbLevel2,
    kpbLevel4,
    kpbLevel8,
    kpbLevel16,
    kpbCollapsed,   // the level-1 block is collapsed here
    kpbEndBlock,    // one or more blocks end here
    kpbStartBlock,  // one or more blocks start here
};
using TBlockStates = TSet<TBlockState, 8>;

inline constexpr int kMaxBlockLevel = 31;

// One display line of a paragraph.
struct LineInfo {
    std::int32_t Start = 0;         // first character of the line
    std::int32_t Stop = 0;          // just past its last character
    std::int32_t LineWidth = 0;     // pixels
    std::int32_t TotalWidth = 0;    // pixels of the line's horizontal extent
    std::int32_t TotalColumns = 0;  // display columns
    std::int32_t Spaces = 0;        // blanks stretched by justification
    std::int32_t JustifyStart = 0;  // blanks stretch from here; >= Stop means none
    std::uint32_t StartDynNb = 0;   // dynamic records of the paragraph before the line start
    TFontStyles StartAttrib;        // static style at the line start
    bool Hidden = false;

    friend bool operator==(const LineInfo&, const LineInfo&) = default;
};

// Line 0 as a compact paragraph of this length and width stands for it.
constexpr LineInfo CompactFirstLine(std::int32_t length, std::int32_t width) {
    LineInfo line;
    line.Stop = length;
    line.LineWidth = width;
    line.TotalWidth = width;
    line.TotalColumns = length;
    line.JustifyStart = length;
    return line;
}

// What a paragraph needs beyond the compact record.
struct ParExtraInfo {
    TColor Foregnd = -1;
    TColor Backgnd = -1;
    std::int32_t ParLength = 0;
    LineInfo FirstLine;
    DynInfoRec* StartDynAttrib = &NullDyn;  // never null
    std::vector<LineInfo> Lines;            // display lines 1 .. n-1
    TDynInfoArray DynCodes;                 // sorted by DynOffset
    TSet<int, 32> BlocksCollapsed;          // member k: the level k + 2 block is collapsed here
    std::uint8_t StartBlockCount = 0;
    std::uint8_t StopBlockCount = 0;
};

// The two words of a compact record.
struct [[gnu::packed]] ParCompactWords {
    std::uint16_t ParLength;
    std::uint16_t LineWidth;
};

// A paragraph record as stored in the paragraph array. Compact (kppHasExtra clear): one
// display line, no dynamic records, no start attribute or style, block level at most 1,
// length below 65535, width at most 65535. Otherwise ParExtra holds the rest. Read and write
// it through the Par... operations, never the variant directly.
struct [[gnu::packed]] ParInfo {
    char16_t* ParText;  // zero-terminated; may be null when the length is 0
    std::int32_t StartOffset;
    std::int32_t StartLine;
    TParStates ParState;
    TBlockStates BlockState;
    union [[gnu::packed]] {
        ParCompactWords Compact;
        ParExtraInfo* ParExtra;
    };
};

inline constexpr std::int32_t kMaxCompactLength = 65534;
inline constexpr std::int32_t kMaxCompactWidth = 65535;

inline bool ParIsExtended(const ParInfo* par) { return par->ParState.Contains(kppHasExtra); }

// Moves a compact record to the extended form; an extended one is left as it is.
void ParMakeExtra(ParInfo* par);

// Frees what a record owns (own text, start attribute share, extended record) and leaves it
// an empty compact record; text in a shared load buffer is left alone.
void ReleasePar(ParInfo* par);

std::int32_t ParGetLength(const ParInfo* par);
void ParSetLength(ParInfo* par, std::int32_t n);

std::int32_t ParGetDynCount(const ParInfo* par);
void ParSetDynCount(ParInfo* par, std::int32_t n);

DynInfoRec* ParGetStartDyn(const ParInfo* par);
// Makes rec (or NullDyn when rec is null or inactive) the start attribute: a fresh copy when
// clone is true, else a new share of rec itself, which must then be a heap copy.
void ParSetStartDyn(ParInfo* par, DynInfoRec* rec, bool clone);

std::int32_t ParGetLineCount(const ParInfo* par);

TFontStyles ParGetStartAttrib(const ParInfo* par);
void ParSetStartAttrib(ParInfo* par, TFontStyles s);

TColor ParGetForegnd(const ParInfo* par);
TColor ParGetBackgnd(const ParInfo* par);

LineInfo ParGetFirstLine(const ParInfo* par);
// Stores line 0; a compact record stays compact only when its compact view gives line back.
void ParSetFirstLine(ParInfo* par, const LineInfo& line);

inline int ParGetLevel(const ParInfo* par) { return static_cast<int>(par->BlockState.Bits() & kMaxBlockLevel); }

bool ParIsLevelCollapsed(const ParInfo* par, int level);
void ParSetLevelCollapsed(ParInfo* par, int level, bool on);
bool ParIsCollapsedUpTo(const ParInfo* par, int level);

int ParOuterStartLevel(const ParInfo* par);
int ParOuterEndLevel(const ParInfo* par);
void ParSetStartBlocks(ParInfo* par, int outer);
void ParSetEndBlocks(ParInfo* par, int outer);

// A visible paragraph where a folded block starts: it shows only its first line.
bool ParIsFoldedStart(const ParInfo* par);
// The visible lines a paragraph contributes: none when hidden, one when it is a folded start,
// else all its lines. Every count of visible lines goes by this.
std::int32_t ParShownLines(const ParInfo* par);
// The display lines a paragraph has beyond those it shows.
inline std::int32_t ParHiddenLines(const ParInfo* par) { return ParGetLineCount(par) - ParShownLines(par); }

// Gives the paragraph a text buffer of its own (a copy of the shared text), if it has none.
void MakeOwnTextBuffer(ParInfo* par);

}  // namespace kesto
