#pragma once

#include <cstdint>

#include "textstore/ParRecords.h"

namespace kesto {

// A view of one paragraph's display lines. Line 0 of a compact paragraph lives in the view
// (writing it changes only the view; the layout stores it with ParSetFirstLine).
class TLinesList {
public:
    explicit TLinesList(ParInfo* par = nullptr) : LLPar(par) {}

    ParInfo* Par() const { return LLPar; }
    void SetPar(ParInfo* par) {
        LLPar = par;
        fOwnFirstLine = false;
    }

    std::int32_t Count() const { return LLPar != nullptr ? ParGetLineCount(LLPar) : 0; }
    // Resizes to n lines (at least 1); more than one line extends a compact paragraph.
    void SetCount(std::int32_t n);
    // Appends a line and returns its index.
    std::int32_t Add(const LineInfo& line);

    LineInfo Get(std::int32_t i) const;
    void Put(std::int32_t i, const LineInfo& line);

    ParInfo* LLPar = nullptr;

private:
    LineInfo& Slot(std::int32_t i);

    LineInfo fFirstLine;        // line 0 of a compact paragraph once written through the view
    bool fOwnFirstLine = false;
};

}  // namespace kesto
