/*
 * Sets up controls for tests and hands their state back as plain values to compare or print. Text
 * goes in by a load or by ReplaceText, and is read back as saved text, lines, attributes or looks.
 * Attributes show what the parser stored, while looks reduce them to what is painted at each
 * position.
 */
#include "support/PadFixture.h"

#include <algorithm>

#include "textstore/NavigatorEdits.h"

namespace kesto::test {

std::unique_ptr<TKestopad> MakePad(std::int32_t width, std::int32_t height, std::int32_t margins) {
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umImmediate);
    pad->SetLeftMargin(margins);
    pad->SetRightMargin(margins);
    pad->SetBounds(0, 0, width, height);
    pad->HandleNeeded();
    return pad;
}

void LoadText(TKestopad& pad, std::u16string_view text) {
    // The stream is sized in bytes, two for each UTF-16 unit, so five units make ten bytes.
    TPointerStream stream(text.data(), static_cast<std::int64_t>(text.size() * 2));
    pad.LoadFromStream(stream, false);
}

std::int32_t OutsideBreak(std::u16string_view text, std::int32_t p) {
    // Both ends are excluded before the text is read at p and p - 1. In a, CR, LF, b only position
    // 2 moves, to 1; positions 1 and 3 stay.
    const bool insideBreak = p > 0 && p < static_cast<std::int32_t>(text.size()) && text[static_cast<std::size_t>(p)] == u'\n' &&
                             text[static_cast<std::size_t>(p - 1)] == u'\r';
    return insideBreak ? p - 1 : p;
}

std::u16string SavedText(TKestopad& pad) {
    TMemoryStream stream;
    pad.SaveToStream(stream, false);
    return {reinterpret_cast<const char16_t*>(stream.Memory()), static_cast<std::size_t>(stream.Size() / 2)};
}

std::vector<LineInfo> LinesOf(TKestopad& pad, std::int32_t par) {
    TLinesList view(pad.IParList().ParPtr(par));
    std::vector<LineInfo> lines;
    for (std::int32_t i = 0; i < view.Count(); ++i) lines.push_back(view.Get(i));
    return lines;
}

TReplaced ReplaceText(TKestopad& pad, std::int32_t start, std::int32_t stop, const std::u16string& t, bool trim,
                      bool checkFormat) {
    TKestoNavigator nav1(&pad);
    TKestoNavigator nav2(&pad);
    nav1.SetPos(start);
    nav2.SetPos(stop);
    // The paragraph where the replaced range ends is noted before the store changes, because
    // moving the other navigators needs its old number.
    const std::int32_t oldStopPar = nav2.ParNumber();
    TReplaced r;
    // No length goes with the buffer, so only the closing zero of t marks its end.
    pad.IParList().InsertBuf(t.c_str(), nav1, nav2, trim, checkFormat, r.lengthChange, r.linesChange, r.removedDyn);
    MoveNavigatorsAfterEdit(pad, nav1, nav2, stop, oldStopPar);
    return r;
}

void UsePascalHighlighting(TKestopad& pad) {
    TStartStopKeyList& sections = pad.StartStopKeys();
    // The last argument says whether a section ends with its paragraph. The brace and (* comments
    // run on over paragraphs until their stop key; // has no stop key and ends with the paragraph,
    // as does a string left open.
    sections.AddStartStopKey(u"{", u"}", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), false);
    sections.AddStartStopKey(u"(*", u"*)", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), false);
    sections.AddStartStopKey(u"//", u"", {woMatchCase}, 2, 1, 0, clNone, RGB(0, 0, 128), true);
    sections.AddStartStopKey(u"'", u"'", {woMatchCase}, 0, 2, 0, clNone, RGB(128, 0, 0), true);
    for (const char16_t* word : {u"begin", u"end", u"if", u"then", u"else", u"var", u"procedure"})
        pad.Keywords().AddKeyWord(word, {woWholeWordsOnly}, 1, 1, 0, clNone, clNone);
}

std::ostream& operator<<(std::ostream& os, const TDynamicAttributes& a) {
    const auto one = [&](const DynInfoRec& r) {
        os << "{@" << r.DynOffset << " s" << int{r.DynStyle} << " l" << int{r.Level} << " c" << r.Context << " k"
           << r.StartKlen << "/" << r.StopKLen << " i";
        // Indexes are printed from 0 up to the record's level, so level 2 prints three. A negative
        // level still prints index 0, and kKeyLevels keeps the loop within the array.
        for (int l = 0; l <= std::max<int>(r.Level, 0) && l < kKeyLevels; ++l) os << (l > 0 ? "," : "") << r.KeyIndex[static_cast<std::size_t>(l)];
        if (r.CollpsLevel != 0 || !r.CollpsState.Empty()) os << " f" << int{r.CollpsLevel};
        os << "}";
    };
    os << "start ";
    one(a.start);
    os << " records";
    for (const DynInfoRec& r : a.records) one(r);
    return os;
}

TDynamicAttributes DynamicAttributes(TKestopad& pad, std::int32_t par) {
    const ParInfo* p = pad.IParList().ParPtr(par);
    TDynamicAttributes a;
    a.start = *ParGetStartDyn(p);
    // In a start attribute this field holds the share count. Cleared in the copy, it cannot make
    // equal attributes of two controls differ.
    a.start.DynOffset = 0;
    // Only an extended paragraph has records to copy; for the others the list stays empty.
    if (ParIsExtended(p)) a.records.assign(p->ParExtra->DynCodes.begin(), p->ParExtra->DynCodes.end());
    return a;
}

std::u16string ParagraphText(TKestopad& pad, std::int32_t par) {
    const ParInfo* p = pad.IParList().ParPtr(par);
    return {p->ParText, static_cast<std::size_t>(ParGetLength(p))};
}

std::vector<TLook> Looks(TKestopad& pad, std::int32_t start, std::int32_t stop) {
    std::vector<TLook> looks;
    TKestoNavigator nav(&pad);
    for (std::int32_t i = start; i < stop; ++i) {
        nav.SetPos(i);
        // The look wanted is that of the character following i, so where a record stands at i the
        // navigator goes to its right side before the attribute is read.
        nav.RightOfDyn();
        const DynInfoRec r = nav.DynAttr();
        // Only the low six bits of the style count, so 0x41 and 0x01 give the same look. All
        // inactive records give one equal look, whatever they hold.
        looks.push_back(r.IsActive() ? TLook{true, static_cast<std::uint8_t>(r.DynStyle & 0x3F), r.Backgnd, r.Foregnd, r.Context, r.Cursor}
                                     : TLook{false, 0, 0, 0, 0, 0});  // an inactive record's fields paint nothing
    }
    return looks;
}

}  // namespace kesto::test
