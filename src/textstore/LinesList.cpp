#include "textstore/LinesList.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace kesto {

void TLinesList::SetPar(ParInfo* par) {
    LLPar = par;
    fFirstLine = par != nullptr && !ParIsExtended(par) ? ParGetFirstLine(par) : LineInfo{};
}

void TLinesList::SetCount(std::int32_t n) {
    n = std::max(n, 1);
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
    if (!ParIsExtended(LLPar)) return fFirstLine;
    if (i == 0) return LLPar->ParExtra->FirstLine;
    return LLPar->ParExtra->Lines[static_cast<std::size_t>(i - 1)];
}

LineInfo TLinesList::Get(std::int32_t i) const { return const_cast<TLinesList*>(this)->Slot(i); }

void TLinesList::Put(std::int32_t i, const LineInfo& line) { Slot(i) = line; }

}  // namespace kesto
