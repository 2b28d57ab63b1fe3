/*
 * Reads and writes paragraph records that exist in two forms, a compact one and one with a
 * heap-allocated extra record. Setters keep a record compact while the new value fits and
 * otherwise go through ParMakeExtra, which carries over what the compact form implied. The getters
 * answer for both forms, so callers need not know which one they hold. Setters here do not turn an
 * extended record back; ReleasePar does that while freeing it. The block functions combine the
 * level bits, the marks and the extra record's counts to tell where folds start and end.
 */
#include "textstore/ParRecords.h"

#include <algorithm>

#include "textstore/TextBuffer.h"

namespace kesto {

void ParMakeExtra(ParInfo* par) {
    if (ParIsExtended(par)) return;
    // Compact and ParExtra share storage, so the words are copied before the pointer overwrites
    // them.
    const ParCompactWords words = par->Compact;
    auto* extra = new ParExtraInfo;
    extra->ParLength = words.ParLength;
    extra->FirstLine = CompactFirstLine(words.ParLength, words.LineWidth);
    // A compact record has level 1 at most, so a mark stands for exactly one block.
    extra->StartBlockCount = par->BlockState.Contains(kpbStartBlock) ? 1 : 0;
    extra->StopBlockCount = par->BlockState.Contains(kpbEndBlock) ? 1 : 0;
    par->ParExtra = extra;
    par->ParState.Include(kppHasExtra);
}

// The form is tested before kppHasExtra is cleared, since afterwards ParExtra could no longer be
// told from the compact words.
void ReleasePar(ParInfo* par) {
    if (par->ParState.Contains(kppOwnTextBuffer)) FreeTextBuffer(par->ParText);
    par->ParText = nullptr;
    if (ParIsExtended(par)) {
        DynRelease(par->ParExtra->StartDynAttrib);
        delete par->ParExtra;
    }
    par->ParState.Exclude(kppHasExtra);
    par->ParState.Exclude(kppOwnTextBuffer);
    par->Compact = ParCompactWords{0, 0};
}

std::int32_t ParGetLength(const ParInfo* par) {
    return ParIsExtended(par) ? par->ParExtra->ParLength : par->Compact.ParLength;
}

void ParSetLength(ParInfo* par, std::int32_t n) {
    // An extended record stays extended even when the new length would fit; 65534 still fits a
    // compact one, 65535 does not.
    if (!ParIsExtended(par) && n >= 0 && n <= kMaxCompactLength) {
        par->Compact.ParLength = static_cast<std::uint16_t>(n);
        return;
    }
    ParMakeExtra(par);
    par->ParExtra->ParLength = n;
}

std::int32_t ParGetDynCount(const ParInfo* par) {
    return ParIsExtended(par) ? static_cast<std::int32_t>(par->ParExtra->DynCodes.size()) : 0;
}

void ParSetDynCount(ParInfo* par, std::int32_t n) {
    n = std::max(n, 0);
    // Without an extra record there are no dynamic records to remove, so none is allocated just to
    // hold zero.
    if (n == 0 && !ParIsExtended(par)) return;
    ParMakeExtra(par);
    par->ParExtra->DynCodes.resize(static_cast<std::size_t>(n));
}

DynInfoRec* ParGetStartDyn(const ParInfo* par) {
    return ParIsExtended(par) ? par->ParExtra->StartDynAttrib : &NullDyn;
}

void ParSetStartDyn(ParInfo* par, DynInfoRec* rec, bool clone) {
    DynInfoRec* fresh = &NullDyn;
    if (rec != nullptr && rec->IsActive()) {
        ParMakeExtra(par);
        if (clone) {
            fresh = DynClone(*rec);
        } else {
            fresh = rec;
            // In a shared start attribute DynOffset serves as the share count, not as a text
            // position.
            ++fresh->DynOffset;
        }
    } else if (!ParIsExtended(par)) {
        return;  // a compact record has no start attribute to drop
    }
    // The new share is taken before the old one is dropped: rec may be the current one.
    DynInfoRec* old = par->ParExtra->StartDynAttrib;
    // A null or inactive rec arrives here with fresh still at NullDyn, which keeps StartDynAttrib
    // from ever being null.
    par->ParExtra->StartDynAttrib = fresh;
    DynRelease(old);
}

std::int32_t ParGetLineCount(const ParInfo* par) {
    return ParIsExtended(par) ? static_cast<std::int32_t>(par->ParExtra->Lines.size()) + 1 : 1;
}

TFontStyles ParGetStartAttrib(const ParInfo* par) {
    return ParIsExtended(par) ? par->ParExtra->FirstLine.StartAttrib : TFontStyles{};
}

void ParSetStartAttrib(ParInfo* par, TFontStyles s) {
    if (s.Empty() && !ParIsExtended(par)) return;
    ParMakeExtra(par);
    par->ParExtra->FirstLine.StartAttrib = s;
}

TColor ParGetForegnd(const ParInfo* par) { return ParIsExtended(par) ? par->ParExtra->Foregnd : -1; }

TColor ParGetBackgnd(const ParInfo* par) { return ParIsExtended(par) ? par->ParExtra->Backgnd : -1; }

LineInfo ParGetFirstLine(const ParInfo* par) {
    if (ParIsExtended(par)) return par->ParExtra->FirstLine;
    return CompactFirstLine(par->Compact.ParLength, par->Compact.LineWidth);
}

// The comparison uses the stored length, so the length has to be set first: a line whose Stop
// differs from it forces the extended form.
void ParSetFirstLine(ParInfo* par, const LineInfo& line) {
    if (!ParIsExtended(par)) {
        const std::int32_t length = par->Compact.ParLength;
        const bool fitsWidth = line.LineWidth >= 0 && line.LineWidth <= kMaxCompactWidth;
        LineInfo asCompact = CompactFirstLine(length, line.LineWidth);
        // With length 10, a JustifyStart of 12 is matched and the record stays compact, reading
        // back as 10; a JustifyStart of 4 becomes 10 here, differs, and forces the extended form.
        asCompact.JustifyStart = std::max(line.JustifyStart, length);  // any value past the end means none
        if (fitsWidth && line == asCompact) {
            par->Compact.LineWidth = static_cast<std::uint16_t>(line.LineWidth);
            return;
        }
        ParMakeExtra(par);
    }
    par->ParExtra->FirstLine = line;
}

bool ParIsLevelCollapsed(const ParInfo* par, int level) {
    if (level <= 0) return false;
    if (level == 1) return par->BlockState.Contains(kpbCollapsed);
    // Level 1 has its own bit in BlockState, so the set starts at level 2: level 5 is member 3.
    return ParIsExtended(par) && par->ParExtra->BlocksCollapsed.Contains(level - 2);
}

void ParSetLevelCollapsed(ParInfo* par, int level, bool on) {
    if (level <= 0) return;
    if (level == 1) {
        par->BlockState.Set(kpbCollapsed, on);
        return;
    }
    ParMakeExtra(par);
    par->ParExtra->BlocksCollapsed.Set(level - 2, on);
}

bool ParIsCollapsedUpTo(const ParInfo* par, int level) {
    if (level >= 1 && par->BlockState.Contains(kpbCollapsed)) return true;
    if (level < 2 || !ParIsExtended(par)) return false;
    // Covers levels 2 to level: for level 3 the mask is binary 11, members 0 and 1. The cap keeps
    // the shift within the 64-bit word.
    const std::uint64_t mask = level - 1 >= 32 ? 0xFFFFFFFFu : (std::uint64_t{1} << (level - 1)) - 1;
    return (par->ParExtra->BlocksCollapsed.Bits() & mask) != 0;
}

namespace {

// Gives the level outside the blocks that the mark says start or end here, or the paragraph's own
// level without the mark. At level 3 with a count of 2 the answer is 1.
int OuterLevel(const ParInfo* par, TBlockState mark, std::uint8_t ParExtraInfo::*count) {
    const int level = ParGetLevel(par);
    if (!par->BlockState.Contains(mark)) return level;
    if (level == 1) return 0;
    return level - (ParIsExtended(par) ? par->ParExtra->*count : 1);
}

// Takes the level from BlockState, so the level bits must be up to date first. At level 3 an outer
// level of 1 sets the mark and a count of 2; an outer level of 3 clears both.
void SetBlocks(ParInfo* par, int outer, TBlockState mark, std::uint8_t ParExtraInfo::*count) {
    const int level = ParGetLevel(par);
    const bool starts = outer < level;
    par->BlockState.Set(mark, starts);
    if (ParIsExtended(par)) par->ParExtra->*count = static_cast<std::uint8_t>(starts ? level - outer : 0);
}

}  // namespace

int ParOuterStartLevel(const ParInfo* par) { return OuterLevel(par, kpbStartBlock, &ParExtraInfo::StartBlockCount); }

int ParOuterEndLevel(const ParInfo* par) { return OuterLevel(par, kpbEndBlock, &ParExtraInfo::StopBlockCount); }

void ParSetStartBlocks(ParInfo* par, int outer) { SetBlocks(par, outer, kpbStartBlock, &ParExtraInfo::StartBlockCount); }

void ParSetEndBlocks(ParInfo* par, int outer) { SetBlocks(par, outer, kpbEndBlock, &ParExtraInfo::StopBlockCount); }

bool ParIsFoldedStart(const ParInfo* par) {
    if (par->ParState.Contains(kppHidden)) return false;
    // Only blocks that start here count: with outer level 1 and level 3, levels 2 and 3 are
    // tested. A fold begun in an earlier paragraph does not make this one a start.
    for (int level = ParOuterStartLevel(par) + 1; level <= ParGetLevel(par); ++level)
        if (ParIsLevelCollapsed(par, level)) return true;
    return false;
}

std::int32_t ParShownLines(const ParInfo* par) {
    if (par->ParState.Contains(kppHidden)) return 0;
    return ParIsFoldedStart(par) ? 1 : ParGetLineCount(par);
}

void MakeOwnTextBuffer(ParInfo* par) {
    if (par->ParState.Contains(kppOwnTextBuffer)) return;
    const std::int32_t length = ParGetLength(par);
    char16_t* own = nullptr;
    // An empty paragraph gets a null buffer but is still marked as owner, which the release
    // accepts as having no text.
    if (length > 0) {
        own = NewTextBuffer(length + 1);
        std::copy(par->ParText, par->ParText + length, own);
        own[length] = 0;
    }
    par->ParText = own;
    par->ParState.Include(kppOwnTextBuffer);
}

}  // namespace kesto
