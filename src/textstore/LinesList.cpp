#include "textstore/LinesList.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace kesto {

void TLinesList::SetCount(std::int32_t n) {
    n = std::max(n, 1);
    // With n = 1, an extended paragraph goes on and resizes Lines to 0, since FirstLine holds the
    // one line.
    if (n == 1 && !ParIsExtended(LLPar)) return;
    ParMakeExtra(LLPar);
    LLPar->ParExtra->Lines.resize(static_cast<std::size_t>(n - 1));
}

std::int32_t TLinesList::Add(const LineInfo& line) {
    ParMakeExtra(LLPar);
    LLPar->ParExtra->Lines.push_back(line);
    return static_cast<std::int32_t>(LLPar->ParExtra->Lines.size());
}

LineInfo& TLinesList::Slot(std::int32_t i) {
    if (LLPar == nullptr || i < 0 || i >= Count()) RaiseListIndexError();
    if (i == 0) return LLPar->ParExtra->FirstLine;
    return LLPar->ParExtra->Lines[static_cast<std::size_t>(i - 1)];
}

LineInfo TLinesList::Get(std::int32_t i) const {
    if (LLPar != nullptr && !ParIsExtended(LLPar) && i == 0) return fOwnFirstLine ? fFirstLine : ParGetFirstLine(LLPar);
    return const_cast<TLinesList*>(this)->Slot(i);
}

void TLinesList::Put(std::int32_t i, const LineInfo& line) {
    if (LLPar != nullptr && !ParIsExtended(LLPar) && i == 0) {
        fFirstLine = line;
        fOwnFirstLine = true;
        return;
    }
    Slot(i) = line;
}

}  // namespace kesto
