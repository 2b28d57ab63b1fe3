#pragma once

// The one walk over a paragraph's styles: which dynamic record is in force at a place, and
// the static style that the format codes before it leave. Layout, painting, caret placement,
// navigators, the parsing passes, the writers and the printer all read styles through it.

#include <cstdint>

#include "platform/FontStyles.h"
#include "textstore/ParRecords.h"
#include "textstore/StyleCodes.h"

namespace kesto {

// How many of a paragraph's records start before offset: the records a place has passed,
// as navigators and line starts count them (a record at the offset itself is still ahead).
std::int32_t DynCountBefore(const ParInfo* par, std::int32_t offset);
// How many start at or before offset: the records in force for the character there.
std::int32_t DynCountUpTo(const ParInfo* par, std::int32_t offset);
// The record in force once `passed` records are passed: the last of them, else the
// paragraph's start attribute.
DynInfoRec& DynInForce(const ParInfo* par, std::int32_t passed);
// The record in force for the character at offset.
inline DynInfoRec& DynInForceAt(const ParInfo* par, std::int32_t offset) { return DynInForce(par, DynCountUpTo(par, offset)); }

// A paragraph's dynamic records walked forward from a place.
class TRecordCursor {
public:
    TRecordCursor() = default;
    // Stands after the first `passed` records (clamped to those there are). Layout makes
    // two for every paragraph, and most have no records: those cost a test.
    TRecordCursor(const ParInfo* par, std::int32_t passed) {
        if (ParIsExtended(par)) Enter(par, passed);
    }

    std::int32_t Passed() const { return fPassed; }
    const DynInfoRec& InForce() const { return *fInForce; }
    // Where the next record starts; INT32_MAX when none is left.
    std::int32_t NextOffset() const { return fNext; }
    // Whether a record not passed yet starts at or before k.
    bool Due(std::int32_t k) const { return fNext <= k; }
    // Passes the records that start at or before k; answers whether any did.
    bool PassUpTo(std::int32_t k) {
        if (k < fNext) return false;
        PassFrom(k);
        return true;
    }

private:
    void Enter(const ParInfo* par, std::int32_t passed);
    void PassFrom(std::int32_t k);

    const TDynInfoArray* fCodes = nullptr;  // null for a compact paragraph
    std::int32_t fPassed = 0;
    const DynInfoRec* fInForce = &NullDyn;
    std::int32_t fNext = INT32_MAX;
};

// The look of a paragraph's text as a walk goes through its characters: the static style
// (toggled by the format codes passed, when static formatting is on) and the record in force.
//
// A walk reaches each character before it passes it: Reach(k) brings in the records that
// start at or before k, Pass(k) toggles the style when the character at k is a code. Runs of
// one look: after Reach(k) and passing the codes at k, RunEnd(k, limit) is where the look
// changes next, and the characters k..RunEnd - 1 all show in Style() under InForce().
class TStyleCursor {
public:
    TStyleCursor(const ParInfo* par, bool staticFormat, std::int32_t passed, TFontStyles style)
        : fText(par->ParText), fLength(ParGetLength(par)), fStaticFormat(staticFormat), fRecords(par, passed), fStyle(style) {}
    // At the start of a display line, from what the layout kept there.
    static TStyleCursor AtLine(const ParInfo* par, const LineInfo& line, bool staticFormat) {
        return TStyleCursor(par, staticFormat, static_cast<std::int32_t>(line.StartDynNb), line.StartAttrib);
    }

    TFontStyles Style() const { return fStyle; }
    std::int32_t Passed() const { return fRecords.Passed(); }
    const DynInfoRec& InForce() const { return fRecords.InForce(); }
    // Whether a record not passed yet starts at or before k.
    bool RecordDue(std::int32_t k) const { return fRecords.Due(k); }
    bool IsCode(char16_t c) const { return fStaticFormat && IsFormatCode(c); }

    // The walk reaches character k; answers whether a record took effect.
    bool Reach(std::int32_t k) { return fRecords.PassUpTo(k); }
    // The walk passes character k; answers whether it was a format code (which toggled the style).
    bool Pass(std::int32_t k) {
        if (k >= fLength || !IsCode(fText[k])) return false;
        ToggleStyleCode(fStyle, fText[k]);
        return true;
    }
    // Walks from character `from` (reached already or not) to `to`: every character between
    // reached and passed, then `to` reached.
    void WalkTo(std::int32_t from, std::int32_t to) {
        for (std::int32_t k = from; k < to; ++k) {
            Reach(k);
            Pass(k);
        }
        Reach(to);
    }
    // Where the run of one look that starts at k (below limit and the paragraph's length)
    // ends: at the next record or format code after k, at limit at the latest.
    std::int32_t RunEnd(std::int32_t k, std::int32_t limit) const;

private:
    const char16_t* fText;
    std::int32_t fLength;
    bool fStaticFormat;
    TRecordCursor fRecords;
    TFontStyles fStyle;
};

}  // namespace kesto
