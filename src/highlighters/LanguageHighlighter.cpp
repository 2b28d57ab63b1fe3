/*
 * Keeps the items of a language highlighter in step with the looks of their groups, and runs the
 * number scan behind the keyword scan. A subclass adds its items, then its groups; from then on a
 * changed look calls GroupChanged, which finds the group by the look's address, copies the look to
 * the group's items and reports the new design. While a design is being read such calls are
 * ignored, and Loaded applies the looks in one go, raising fApplyHChange for the groups it passes
 * through GroupChanged.
 */
#include "highlighters/LanguageHighlighter.h"

#include <algorithm>
#include <utility>

#include "formatting/KeyForms.h"

namespace kesto {

TByteSet CharacterSet(std::string_view Characters) {
    TByteSet set;
    // char may be signed: without the cast, a character above 127 could arrive as a negative
    // number.
    for (const char c : Characters) set.Include(static_cast<std::uint8_t>(c));
    return set;
}

TLanguageHighlighter::TLanguageHighlighter(TComponent* AOwner, const TByteSet& Delimiters, std::int16_t NumberContext)
    : TCustomExtHighlighter(AOwner) {
    SetDelimiters(Delimiters);
    fNumHilit = std::make_unique<TNumberHighlighter>(this);
    fNumHilit->SetDelimiters(Delimiters);
    fNumHilit->SetForeground(clRed);
    fNumHilit->SetContextNum(NumberContext);
}

TLanguageHighlighter::~TLanguageHighlighter() = default;

void TLanguageHighlighter::AddSections(std::span<const TSectionRow> Rows) {
    for (const TSectionRow& s : Rows)
        StartStopKeys().AddExStartStopKey(s.Start, s.Stop, s.Options, s.Style, s.Context, s.Scope, 0, 0, s.Backgnd, s.Foregnd,
                                          s.ssOptions);
}

void TLanguageHighlighter::AddGroup(TGroup Group) {
    // Taken before the handler is attached, so the first change is measured from the look as it
    // was set up. The group keeps only a pointer to the look, which must stay at its address as
    // long as the group is in use.
    Group.Previous.Restore(*Group.Look);
    Group.Look->OnChange = [this](THighlightInfo* Sender) { GroupChanged(Sender); };
    fGroups.push_back(std::move(Group));
}

void TLanguageHighlighter::AddKeywordGroup(THighlightInfo& Look, int First, int Last, TWordOptions Options, std::int32_t Context) {
    TGroup group{&Look, grKeywords, First, Last};
    group.Options = Options;
    group.Context = Context;
    AddGroup(std::move(group));
}

void TLanguageHighlighter::AddKeywordLookGroup(THighlightInfo& Look, int First, int Last, bool OnLoad) {
    TGroup group{&Look, grKeywordLooks, First, Last};
    group.OnLoad = OnLoad;
    AddGroup(std::move(group));
}

void TLanguageHighlighter::AddSectionGroup(THighlightInfo& Look, std::initializer_list<int> Sections) {
    TGroup group{&Look, grSections};
    group.Sections = Sections;
    AddGroup(std::move(group));
}

void TLanguageHighlighter::AddNumbersGroup(THighlightInfo& Look) { AddGroup({&Look, grNumbers}); }

void TLanguageHighlighter::GroupChanged(THighlightInfo* Look) {
    if (Loading() && !fApplyHChange) return;
    const auto found = std::find_if(fGroups.begin(), fGroups.end(), [&](const TGroup& g) { return g.Look == Look; });
    if (found == fGroups.end()) return;
    TGroup& group = *found;
    // The whole style byte is replaced here, whereas ApplyGroupChange alters only the bits that
    // changed.
    const auto takeLook = [&](TKeywordInfo& a) {
        a.Style = Look->KeyStyle();
        a.Backgnd = Look->Background();
        a.Foregnd = Look->Foreground();
    };
    switch (group.Reach) {
        case grKeywords:
            // Declined in a designer: the group has its old look back and nothing changed.
            if (!ApplyGroupChange(*Look, group.Previous, group.First, group.Last)) return;
            break;
        case grKeywordLooks:
            for (int i = group.First; i <= group.Last; ++i) takeLook(Keywords().Key(i).BasicPart);
            break;
        case grSections:
            for (const int j : group.Sections) takeLook(StartStopKeys().Key(j).Attributes);
            break;
        case grNumbers:
            fNumHilit->SetBackground(Look->Background());
            fNumHilit->SetForeground(Look->Foreground());
            fNumHilit->SetStyle(Look->Style());
            fNumHilit->SetAltFont(Look->AltFont());
            break;
    }
    DesignChanged();
}

void TLanguageHighlighter::Loaded() {
    {
        TUpdateBracket bracket(Keywords());  // options may change what a keyword is compared as
        for (TGroup& group : fGroups) {
            if (group.Reach != grKeywords) continue;
            // Changes made during loading did not reach ApplyGroupChange, so Previous is brought
            // up to date here; otherwise the next change would be measured from the look the group
            // was added with.
            group.Previous.Restore(*group.Look);
            for (int i = group.First; i <= group.Last; ++i) {
                TKeywordInfo& a = Keywords().Key(i).BasicPart;
                // The mark is used up here: style 0x81 becomes 0x01 and the colors stay, while an
                // unmarked keyword is overwritten whole, its cursor set to 0.
                if ((a.Style & kIndividualMark) != 0)
                    a.Style = static_cast<std::uint8_t>(a.Style & ~kIndividualMark);
                else
                    a = {group.Options, group.Look->KeyStyle(), group.Context, 0, group.Look->Background(), group.Look->Foreground()};
            }
        }
    }
    fApplyHChange = true;
    for (const TGroup& group : fGroups)
        if (group.Reach != grKeywords && group.OnLoad) GroupChanged(group.Look);
    fApplyHChange = false;
    TCustomExtHighlighter::Loaded();
}

void TLanguageHighlighter::ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) {
    // Numbers go last: their scan decides by the records it finds in the paragraph, and passes
    // over a word inside which an item starts.
    TCustomExtHighlighter::ScanKeywords(Start, Stop, KeywordBase);
    if (Active()) fNumHilit->ScanKeywords(Start, Stop, KeywordBase);
}

}  // namespace kesto
