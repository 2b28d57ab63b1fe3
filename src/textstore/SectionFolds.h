#pragma once

#include <cstdint>
#include <vector>

#include "textstore/DynInfo.h"
#include "textstore/ParRecords.h"

namespace kesto {

class TParagraphsList;

// A place among the dynamic records: record Index of paragraph Par, or its start attribute
// when Index is -1.
struct TRecordPlace {
    std::int32_t Par = -1;
    std::int32_t Index = -1;
};

// The record that opens the level-Level collapsible section in force at From (Par -1 when
// none does).
TRecordPlace FindSectionOpener(TParagraphsList& List, TRecordPlace From, int Level);

// Whether a folded section holds the record at Place.
bool InsideFoldedSection(const TParagraphsList& List, TRecordPlace Place);

// Tells, paragraph after paragraph, whether a folded section spans each one, at the cost of one
// look back and then the records passed.
class TFoldedSectionScan {
public:
    // Stands at the start of paragraph Par.
    TFoldedSectionScan(const TParagraphsList& List, std::int32_t Par);
    // A folded section opened before the current paragraph goes on into it.
    bool Spanned() const;
    // On to the start of the next paragraph, past the records of this one.
    void Next();

private:
    const TParagraphsList& fList;
    std::int32_t fPar;
    std::vector<bool> fFolded;  // per collapse depth 1.. (element 0 unused): that section is folded
};

// Unfolds the level-Level section opened by the record at Opener: its marks go, and its
// paragraphs are shown again unless a fold around them or inside it still hides them.
void UnfoldSection(TParagraphsList& List, TRecordPlace Opener, int Level);

// Whether a record of the paragraph, or its start attribute, carries a fold mark.
bool HoldsFoldMark(const ParInfo* Par);

// Unfolds every folded section that holds the record at Place; answers whether any was.
bool UnfoldSectionsAround(TParagraphsList& List, TRecordPlace Place);

// Unfolds every folded section of the text; answers whether any was.
bool UnfoldAllSections(TParagraphsList& List);

// Before a record is taken away: the section it opens is unfolded when folded, so that no text
// stays hidden without a fold.
void UnfoldBeforeRemoving(TParagraphsList& List, TRecordPlace Place);

// The fold marks of one display line of a paragraph: the collapse levels open at its start
// and end and the deepest bar; answers whether the line shows a folded block or section.
bool LineCollapseLevels(const ParInfo* Par, const LineInfo& Line, int& StartLevel, int& EndLevel, int& BarLevel);

}  // namespace kesto
