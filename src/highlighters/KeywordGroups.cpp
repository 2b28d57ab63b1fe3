// Keyword groups: the per-keyword overrides of the stored form and a group's change of look.
#include "highlighters/KeywordGroups.h"

#include <algorithm>
#include <vector>

#include "formatting/KeyForms.h"
#include "highlighters/ExtHighlighter.h"

namespace kesto {

// Null means no question is asked: ApplyGroupChange then goes straight on to the keywords.
TConfirmChangeProc ConfirmChangeProc = nullptr;

namespace {

// One stored keyword: index, options, style, context, cursor, background, foreground.
// WriteModFormats and ReadModFormats both rely on this order.
constexpr int kModFormatFields = 7;

// A stored cursor beyond 16 bits is held at the nearest limit: 40000 becomes 32767, where a bare
// cast would give -25536.
std::int16_t ClampCursor(std::int32_t Value) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(Value, INT16_MIN, INT16_MAX)); }

}  // namespace

void TCustomExtHighlighter::WriteModFormats(TValueWriter& Writer) const {
    Writer.WriteListBegin();
    for (int i = 0; i < fKeywords.Count(); ++i) {
        const THighlightInfo* group = KeywordGroup(i);
        if (group == nullptr) continue;
        const TKeywordInfo& a = fKeywords.Key(i).BasicPart;
        // Only style and colors decide: a keyword that differs from its group in options, context
        // or cursor alone is not written.
        if (a.Style == group->KeyStyle() && a.Backgnd == group->Background() && a.Foregnd == group->Foreground()) continue;
        // The mark is not stored: reading sets it again, so the stored form reads back as written.
        for (const std::int32_t v : {i, static_cast<std::int32_t>(a.Options.Bits()), static_cast<std::int32_t>(a.Style & ~kIndividualMark),
                                     a.ContextNumber, std::int32_t{a.Cursor}, a.Backgnd, a.Foregnd})
            Writer.WriteInteger(v);
    }
    Writer.WriteListEnd();
}

void TCustomExtHighlighter::ReadModFormats(TValueReader& Reader) {
    std::vector<std::int32_t> values;
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) values.push_back(Reader.ReadInteger());
    Reader.ReadListEnd();
    TUpdateBracket bracket(fKeywords);  // options may change what a keyword is compared as
    // Values at the end that don't fill a record are dropped: 16 values give two keywords, and the
    // last two are ignored.
    for (std::size_t at = 0; at + kModFormatFields <= values.size(); at += kModFormatFields) {
        const std::int32_t* v = values.data() + at;
        if (v[0] < 0 || v[0] >= fKeywords.Count()) continue;
        // Bits 6 and 7 of the stored style are cut off and the mark is set, so that Loaded does
        // not put the group's look over this one.
        fKeywords.Key(v[0]).BasicPart = {WordOptionsOf(v[1]), static_cast<std::uint8_t>((v[2] & 0x3F) | kIndividualMark), v[3],
                                         ClampCursor(v[4]), v[5], v[6]};
    }
}

bool TCustomExtHighlighter::ApplyGroupChange(THighlightInfo& Group, THighlightInfo& Previous, int First, int Last) {
    const std::uint8_t before = Previous.KeyStyle(), after = Group.KeyStyle();
    const bool backChanged = Previous.Background() != Group.Background();
    const bool foreChanged = Previous.Foreground() != Group.Foreground();
    if (before == after && !backChanged && !foreChanged) return true;
    if (Designing() && ConfirmChangeProc != nullptr &&
        !ConfirmChangeProc(std::u16string(u"Are you sure you want to change ") + (before != after ? u"the style " : u"the color ") +
                           u"of all your keywords?")) {
        Group.Restore(Previous);
        return false;
    }
    // Only the bits the group gained or lost are touched, so a keyword keeps style bits of its
    // own: when the group goes from 1 to 4, a keyword with 3 ends with 6.
    const auto added = static_cast<std::uint8_t>(after & ~before), removed = static_cast<std::uint8_t>(before & ~after);
    for (int i = std::max(First, 0); i <= Last && i < fKeywords.Count(); ++i) {
        TKeywordInfo& a = fKeywords.Key(i).BasicPart;
        a.Style = static_cast<std::uint8_t>((a.Style | added) & ~removed);
        if (backChanged) a.Backgnd = Group.Background();
        if (foreChanged) a.Foregnd = Group.Foreground();
    }
    // The next change is measured from this look.
    Previous.Restore(Group);
    return true;
}

}  // namespace kesto
