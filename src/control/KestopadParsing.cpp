#include <algorithm>

#include "control/Kestopad.h"
#include "formatting/Parsing.h"

namespace kesto {

void TKestopad::ParseStartStopUpTo(std::int32_t ParNb) {
    TParagraphsList& list = *fParagraphs;
    ParNb = std::min(ParNb, list.Count() - 1);
    const std::int32_t parsedBefore = list.fLastStartStopParsed;
    TKestoNavigator& start = *fParseWork.Work1;
    TKestoNavigator& stop = *fParseWork.Work2;
    const auto parse = [&](std::int32_t p) {
        start.SetParNumber(p);
        stop.SetParNumber(p);
        stop.SetParOffset(ParGetLength(list.ParPtr(p)));
        // A whole paragraph is parsed: the pass expects what starts the next one.
        DynInfoRec expected = NullDyn;
        ParseSections(*this, start, stop, expected);
    };
    // The paragraph asked for is parsed even where the parsed range already covers it.
    if (ParNb <= parsedBefore && !list.ParPtr(ParNb)->ParState.Contains(kppSSDone)) parse(ParNb);
    for (std::int32_t p = parsedBefore + 1; p <= ParNb; ++p)
        if (!list.ParPtr(p)->ParState.Contains(kppSSDone)) parse(p);
    list.fLastStartStopParsed = std::max(parsedBefore, ParNb);
    start.Invalidate();
    stop.Invalidate();
}

void TKestopad::DoDynParse(std::int32_t StartPar, std::int32_t StopPar, bool SectionsOnly) {
    TParagraphsList& list = *fParagraphs;
    StopPar = std::min(StopPar, list.Count() - 1);
    ParseStartStopUpTo(StopPar);
    if (SectionsOnly) return;
    TKestoNavigator& start = *fParseWork.Cur;
    TKestoNavigator& stop = *fParseWork.End;
    // From StartPar even where layout is still pending: a paragraph before that point may lack
    // its keywords too (a locked edit, the section pass), and the flag makes the others cheap.
    for (std::int32_t p = std::max(StartPar, 0); p <= StopPar; ++p) {
        ParInfo* par = list.ParPtr(p);
        if (par->ParState.Contains(kppKeywDone)) continue;
        start.SetParNumber(p);
        stop.SetParNumber(p);
        stop.SetParOffset(ParGetLength(par));
        ParseKeywords(*this, start, stop);
        list.ParPtr(p)->ParState.Include(kppKeywDone);
    }
    start.Invalidate();
    start.SetPos(0);
    stop.Invalidate();
    stop.SetPos(0);
}

}  // namespace kesto
