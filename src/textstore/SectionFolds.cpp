// Folding the collapsible dynamic sections: their records carry the marks, their paragraphs
// after the opening one are hidden.
#include "textstore/SectionFolds.h"

#include "textstore/Navigator.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

const dInfoCollpsStates kFoldedOpener{kpdCollapsible, kpdCollapsed};

DynInfoRec& RecordAt(const TParagraphsList& List, TRecordPlace Place) { return DynInForce(List.ParPtr(Place.Par), Place.Index + 1); }

// One record back, from a start attribute to the last record of the paragraph before.
bool StepBack(const TParagraphsList& List, TRecordPlace& Place) {
    if (Place.Index >= 0) {
        --Place.Index;
        return true;
    }
    if (Place.Par == 0) return false;
    --Place.Par;
    Place.Index = ParGetDynCount(List.ParPtr(Place.Par)) - 1;
    return true;
}

// The next record of a paragraph after Place, across paragraphs; false at the text end.
bool StepForward(const TParagraphsList& List, TRecordPlace& Place) {
    for (std::int32_t p = Place.Par, i = Place.Index + 1; p < List.Count(); ++p, i = 0) {
        if (i < ParGetDynCount(List.ParPtr(p))) {
            Place = {p, i};
            return true;
        }
    }
    return false;
}

void SetFolded(DynInfoRec& rec, bool on) {
    if (&rec != &NullDyn) rec.CollpsState.Set(kpdCollapsed, on);
}

// Marks a paragraph's start attribute at the given depth; a copy shared with other paragraphs,
// which may lie outside the section, is first made the paragraph's own.
void SetStartFolded(ParInfo* par, int Level, bool on) {
    DynInfoRec* start = ParGetStartDyn(par);
    if (DynCollapseLevel(*start) != Level || start->CollpsState.Contains(kpdCollapsed) == on) return;
    if (start->DynOffset > 1) ParSetStartDyn(par, start, true);
    SetFolded(*ParGetStartDyn(par), on);
}

}  // namespace

TRecordPlace FindSectionOpener(TParagraphsList& List, TRecordPlace From, int Level) {
    TRecordPlace at = From;
    while (DynCollapseLevel(RecordAt(List, at)) >= Level)
        if (!StepBack(List, at)) return {};
    if (!StepForward(List, at)) return {};
    return DynCollapseLevel(RecordAt(List, at)) >= Level ? at : TRecordPlace{};
}

bool InsideFoldedSection(const TParagraphsList& List, TRecordPlace Place) {
    // Walking back, each record no deeper than every one after it belongs to a section that
    // holds Place; the records of its own depth carry its mark.
    int depth = DynCollapseLevel(RecordAt(List, Place));
    while (depth > 0) {
        const DynInfoRec& rec = RecordAt(List, Place);
        const int d = DynCollapseLevel(rec);
        if (d <= depth) {
            if (d > 0 && rec.CollpsState.Contains(kpdCollapsed)) return true;
            depth = d;
        }
        if (!StepBack(List, Place)) break;
    }
    return false;
}

bool TParagraphsList::InFoldedSection(std::int32_t ParNb) const { return InsideFoldedSection(*this, {ParNb, -1}); }

TFoldedSectionScan::TFoldedSectionScan(const TParagraphsList& List, std::int32_t Par) : fList(List), fPar(Par) {
    // The nearest record of each depth on the way back tells whether that section is folded.
    TRecordPlace at{Par, -1};
    int depth = DynCollapseLevel(RecordAt(List, at));
    fFolded.assign(static_cast<std::size_t>(depth) + 1, false);
    while (depth > 0) {
        const DynInfoRec& rec = RecordAt(List, at);
        const int d = DynCollapseLevel(rec);
        if (d <= depth) {
            if (d > 0) fFolded[static_cast<std::size_t>(d)] = rec.CollpsState.Contains(kpdCollapsed);
            depth = d;
        }
        if (!StepBack(List, at)) break;
    }
}

bool TFoldedSectionScan::Spanned() const {
    for (std::size_t d = 1; d < fFolded.size(); ++d)
        if (fFolded[d]) return true;
    return false;
}

void TFoldedSectionScan::Next() {
    const ParInfo* par = fList.ParPtr(fPar);
    for (std::int32_t i = 0; i < ParGetDynCount(par); ++i) {
        const DynInfoRec& rec = par->ParExtra->DynCodes[static_cast<std::size_t>(i)];
        const auto d = static_cast<std::size_t>(DynCollapseLevel(rec));
        fFolded.resize(d + 1, false);
        if (d > 0) fFolded[d] = rec.CollpsState.Contains(kpdCollapsed);
    }
    ++fPar;
}

void UnfoldSection(TParagraphsList& List, TRecordPlace Opener, int Level) {
    const std::int32_t S = Opener.Par;
    // A folded section around this one still hides all of it but the opening paragraph.
    const bool foldedAround = Level > 1 && InsideFoldedSection(List, {S, Opener.Index - 1});
    int nested = 0;  // depth of a folded section inside that keeps its text hidden, 0 for none
    bool ended = false;
    // Answers whether the section goes on after rec.
    const auto pass = [&](DynInfoRec& rec) {
        const int d = DynCollapseLevel(rec);
        if (d < Level) return false;
        if (nested > 0 && d < nested) nested = 0;
        if (d == Level)
            SetFolded(rec, false);
        else if (nested == 0 && rec.CollpsState == kFoldedOpener)
            nested = d;
        return true;
    };
    const auto walkRecords = [&](std::int32_t p, std::int32_t from) {
        ParInfo* par = List.ParPtr(p);
        for (std::int32_t i = from; i < ParGetDynCount(par) && !ended; ++i)
            ended = !pass(par->ParExtra->DynCodes[static_cast<std::size_t>(i)]);
    };

    SetFolded(RecordAt(List, Opener), false);
    walkRecords(S, Opener.Index + 1);
    List.SettleOffsets(S);  // the line numbers written below are exact ones, also inside a batch
    std::int32_t line = List.ParPtr(S)->StartLine + ParShownLines(List.ParPtr(S));
    std::int32_t change = 0;
    std::int32_t last = S;
    for (std::int32_t p = S + 1; p < List.Count() && !ended; ++p) {
        List.SettleOffsets(p);
        ParInfo* par = List.ParPtr(p);
        SetStartFolded(par, Level, false);
        const std::int32_t shownBefore = ParShownLines(par);
        const std::int32_t hiddenBefore = ParHiddenLines(par);
        if (par->ParState.Contains(kppHidden) && nested == 0 && !foldedAround &&
            !ParIsCollapsedUpTo(par, ParOuterStartLevel(par)))
            par->ParState.Exclude(kppHidden);
        par->StartLine = line;
        line += ParShownLines(par);
        change += ParShownLines(par) - shownBefore;
        List.AddHiddenLines(p, ParHiddenLines(par) - hiddenBefore);
        last = p;
        walkRecords(p, 0);
    }
    List.ExtendMods(S, 0, last);
    List.ShiftVisibleLines(last + 1, change);
}

bool HoldsFoldMark(const ParInfo* Par) {
    if (ParGetStartDyn(Par)->CollpsState.Contains(kpdCollapsed)) return true;
    for (std::int32_t i = 0; i < ParGetDynCount(Par); ++i)
        if (Par->ParExtra->DynCodes[static_cast<std::size_t>(i)].CollpsState.Contains(kpdCollapsed)) return true;
    return false;
}

bool UnfoldSectionsAround(TParagraphsList& List, TRecordPlace Place) {
    bool any = false;
    for (int level = DynCollapseLevel(RecordAt(List, Place)); level >= 1; --level) {
        const TRecordPlace opener = FindSectionOpener(List, Place, level);
        if (opener.Par < 0 || !RecordAt(List, opener).CollpsState.Contains(kpdCollapsed)) continue;
        UnfoldSection(List, opener, level);
        any = true;
    }
    return any;
}

bool UnfoldAllSections(TParagraphsList& List) {
    bool any = false;
    for (std::int32_t p = 0; p < List.Count(); ++p) {
        for (std::int32_t i = 0; i < ParGetDynCount(List.ParPtr(p)); ++i) {
            const DynInfoRec& rec = List.ParPtr(p)->ParExtra->DynCodes[static_cast<std::size_t>(i)];
            if (rec.CollpsState == kFoldedOpener && DynCollapseLevel(rec) > 0) {
                UnfoldSection(List, {p, i}, DynCollapseLevel(rec));
                any = true;
            }
        }
    }
    return any;
}

void UnfoldBeforeRemoving(TParagraphsList& List, TRecordPlace Place) {
    const DynInfoRec& rec = RecordAt(List, Place);
    if (rec.CollpsState == kFoldedOpener && DynCollapseLevel(rec) > 0) UnfoldSection(List, Place, DynCollapseLevel(rec));
}

// ---- The navigator's operations.

namespace {

// Keeps the control's update lock for the duration of a fold.
class THostUpdate {
public:
    explicit THostUpdate(INavigatorHost& host) : fHost(host) { fHost.BeginUpdate(); }
    ~THostUpdate() { fHost.EndUpdate(); }
    THostUpdate(const THostUpdate&) = delete;
    THostUpdate& operator=(const THostUpdate&) = delete;

private:
    INavigatorHost& fHost;
};

// Whether the depth-K section opened at Opener closes in the same paragraph, or runs to the end
// of the text from the last one: folding it would hide nothing.
bool EndsWhereItOpens(const TParagraphsList& List, TRecordPlace Opener, int K) {
    if (Opener.Par == List.Count() - 1) return true;
    const ParInfo* par = List.ParPtr(Opener.Par);
    for (std::int32_t i = Opener.Index + 1; i < ParGetDynCount(par); ++i)
        if (DynCollapseLevel(par->ParExtra->DynCodes[static_cast<std::size_t>(i)]) < K) return true;
    return false;
}

}  // namespace

bool TKestoNavigator::Collapse(bool DoOuterSection) {
    INavigatorHost& host = Host();
    if (host.WordWrap() || host.Alignment() != taLeftJustify) return false;
    host.ParseSectionsUpTo(ParNumber());
    const DynInfoRec A = DynAttr();
    if (DynCollapseLevel(A) <= 0) return false;
    if (!DoOuterSection && A.CollpsState != dInfoCollpsStates{kpdCollapsible}) return false;
    const int K = A.CollpsLevel;
    TParagraphsList& list = List();
    const TRecordPlace opener = FindSectionOpener(list, {fParNb, DynNb() - 1}, K);
    if (opener.Par < 0 || RecordAt(list, opener).CollpsState.Contains(kpdCollapsed)) return false;
    if (EndsWhereItOpens(list, opener, K)) return false;  // no paragraph to hide

    const THostUpdate update(host);
    const std::int32_t S = opener.Par;
    SetFolded(RecordAt(list, opener), true);
    // The records of the section's own depth carry the mark, up to the one that ends it; the
    // paragraphs ahead are parsed as the walk reaches them.
    std::int32_t last = list.Count() - 1;
    bool ended = false;
    for (std::int32_t p = S, from = opener.Index + 1; p < list.Count() && !ended; ++p, from = 0) {
        if (p > S) {
            if (p > list.fLastStartStopParsed || !list.ParPtr(p)->ParState.Contains(kppSSDone)) host.ParseSectionsUpTo(p);
            SetStartFolded(list.ParPtr(p), K, true);
        }
        ParInfo* par = list.ParPtr(p);
        for (std::int32_t i = from; i < ParGetDynCount(par); ++i) {
            DynInfoRec& rec = par->ParExtra->DynCodes[static_cast<std::size_t>(i)];
            const int d = DynCollapseLevel(rec);
            if (d < K) {
                ended = true;
                last = p;
                break;
            }
            if (d == K) SetFolded(rec, true);
        }
    }

    list.SettleOffsets(last);  // the line numbers written below are exact ones, also inside a batch
    const std::int32_t line = list.ParPtr(S)->StartLine + ParShownLines(list.ParPtr(S));
    std::int32_t hidden = 0;
    for (std::int32_t p = S + 1; p <= last; ++p) {
        ParInfo* par = list.ParPtr(p);
        const std::int32_t shown = ParShownLines(par);
        hidden += shown;
        par->ParState.Include(kppHidden);
        list.AddHiddenLines(p, shown);
        par->StartLine = line;
    }
    list.ExtendMods(S, 0, last);
    list.ShiftVisibleLines(last + 1, -hidden);
    return true;
}

bool TKestoNavigator::Expand(bool DoOuterSection) {
    const DynInfoRec A = DynAttr();
    if (DynCollapseLevel(A) <= 0) return false;
    if (!DoOuterSection && !A.CollpsState.Contains(kpdCollapsible)) return false;
    TParagraphsList& list = List();
    const TRecordPlace opener = FindSectionOpener(list, {ParNumber(), DynNb() - 1}, A.CollpsLevel);
    if (opener.Par < 0 || !RecordAt(list, opener).CollpsState.Contains(kpdCollapsed)) return false;
    const THostUpdate update(Host());
    UnfoldSection(list, opener, A.CollpsLevel);
    return true;
}

bool TKestoNavigator::ExpandAllLevels() {
    if (DynCollapseLevel(DynAttr()) <= 0) return false;
    const THostUpdate update(Host());
    return UnfoldSectionsAround(List(), {ParNumber(), DynNb() - 1});
}

bool LineCollapseLevels(const ParInfo* Par, const LineInfo& Line, int& StartLevel, int& EndLevel, int& BarLevel) {
    const int V = ParGetLevel(Par);
    if (V > 0) {
        StartLevel = ParOuterStartLevel(Par);
        EndLevel = ParOuterEndLevel(Par);
        BarLevel = V;
        for (int i = 1; i <= V; ++i) {
            if (ParIsLevelCollapsed(Par, i)) {
                BarLevel = i;
                EndLevel = std::min(EndLevel, i);
                return true;
            }
        }
        return false;
    }
    const std::int32_t first = static_cast<std::int32_t>(Line.StartDynNb);
    const DynInfoRec& before = DynInForce(Par, first);
    BarLevel = DynCollapseLevel(before);
    StartLevel = EndLevel = BarLevel;
    bool folded = false;
    for (std::int32_t i = first; i < ParGetDynCount(Par); ++i) {
        const DynInfoRec& rec = Par->ParExtra->DynCodes[static_cast<std::size_t>(i)];
        if (rec.DynOffset > Line.Stop) break;
        EndLevel = DynCollapseLevel(rec);
        if (EndLevel > BarLevel) {
            BarLevel = EndLevel;
            if (rec.CollpsState.Contains(kpdCollapsed)) {
                folded = true;
                break;
            }
        }
    }
    if (StartLevel >= EndLevel) BarLevel = StartLevel;
    return folded;
}

bool TKestoNavigator::GetCollapseLevels(int& StartLevel, int& EndLevel, int& BarLevel) {
    ParInfo* par = Par();
    return LineCollapseLevels(par, ParGetLevel(par) > 0 ? LineInfo{} : NavLines().Get(ParLine()), StartLevel, EndLevel, BarLevel);
}

}  // namespace kesto
