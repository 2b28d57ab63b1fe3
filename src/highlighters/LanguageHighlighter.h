#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "highlighters/ExtHighlighter.h"
#include "highlighters/HighlightInfo.h"
#include "highlighters/NumberHighlighter.h"

namespace kesto {

// The set of the given characters.
TByteSet CharacterSet(std::string_view Characters);

// One section of a language highlighter's list, as its constructor adds it (priority and
// cursor 0).
struct TSectionRow {
    const char16_t* Start;
    const char16_t* Stop;
    TssOptions ssOptions;
    std::int32_t Context;
    std::int16_t Scope;
    std::uint8_t Style;
    TColor Foregnd, Backgnd;
    TWordOptions Options;
};

// The common shape of the Pascal-family, C/C++ and SQL highlighters. Their items come in
// groups, each with a look (a THighlightInfo) that its keywords, sections or numbers take
// whenever the look changes and once the stored design has been read; single keywords may
// keep a look of their own ("ModFormats"). Numbers are marked by a number highlighter each
// owns, with the same delimiters, after the keywords.
class TLanguageHighlighter : public TCustomExtHighlighter {
public:
    ~TLanguageHighlighter() override;

    TNumberHighlighter& NumberHighlighter() { return *fNumHilit; }

    // Every keyword of a keyword group without a look of its own takes its group's (one with
    // a look of its own only loses the mark of it); then the other groups that follow the
    // design are applied.
    void Loaded() override;

    // The keywords, then the numbers (while active: an inactive highlighter adds nothing).
    void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) override;

protected:
    // Numbers are red and carry NumberContext.
    TLanguageHighlighter(TComponent* AOwner, const TByteSet& Delimiters, std::int16_t NumberContext);

    void AddSections(std::span<const TSectionRow> Rows);

    // The groups, added by the subclass's constructor once the items and the looks are set.
    // Keywords First..Last follow their group's changes bit by bit (ApplyGroupChange); once
    // loaded, those without a look of their own are given Options, the look and Context.
    void AddKeywordGroup(THighlightInfo& Look, int First, int Last, TWordOptions Options, std::int32_t Context);
    // Keywords First..Last take the whole look whenever it changes, and once loaded when
    // OnLoad (otherwise they keep what "ModFormats" gave them).
    void AddKeywordLookGroup(THighlightInfo& Look, int First, int Last, bool OnLoad);
    void AddSectionGroup(THighlightInfo& Look, std::initializer_list<int> Sections);
    void AddNumbersGroup(THighlightInfo& Look);

private:
    enum TReach { grKeywords, grKeywordLooks, grSections, grNumbers };
    struct TGroup {
        THighlightInfo* Look;
        TReach Reach;
        int First = 0, Last = -1;  // keywords
        std::vector<int> Sections;
        bool OnLoad = true;
        THighlightInfo Previous;  // keyword groups: the look their last change is measured from
        TWordOptions Options;
        std::int32_t Context = 0;
    };
    void AddGroup(TGroup Group);
    void GroupChanged(THighlightInfo* Look);

    std::vector<TGroup> fGroups;
    bool fApplyHChange = false;  // only while Loaded applies the groups
    std::unique_ptr<TNumberHighlighter> fNumHilit;
};

}  // namespace kesto
