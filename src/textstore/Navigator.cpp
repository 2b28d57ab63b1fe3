/*
 * Keeps a place in a paragraph-based text and lets it be read or moved as a flat position,
 * paragraph and offset, line, column, pixel or record index. The flat position is the base state:
 * the paragraph is looked up from it on demand, and the record and line indexes are derived from
 * paragraph and offset when first needed, with -1 for unknown. Setters carry these indexes along,
 * recompute them or drop them. Lookups by position or line guess a paragraph proportionally, then
 * share one search. The paragraph list is reached through the control, so nearly everything beyond
 * the flat position needs one.
 */
#include "textstore/Navigator.h"

#include <algorithm>
#include <limits>

#include "platform/Exceptions.h"
#include "platform/Numbers.h"
#include "textstore/CharClass.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

constexpr char16_t kCR = 13;
constexpr char16_t kLF = 10;

// Steps taken from a proportional guess before the search turns to bisection, so a skewed
// document (one huge paragraph among many short ones) never costs a linear walk.
constexpr int kGuessSteps = 16;

// The paragraph p for which neither before(p) (the target lies in an earlier paragraph) nor
// after(p) (in a later one) holds, both monotone in p: a few steps from the guess, then bisection.
template <typename Before, typename After>
std::int32_t SearchPar(std::int32_t count, std::int32_t guess, Before before, After after) {
    // A proportional guess can fall outside the list, for instance below 0 when FindPar has a
    // single paragraph, so it is pulled into range first.
    std::int32_t p = Clamp(guess, 0, count - 1);
    for (int step = 0; step < kGuessSteps; ++step) {
        if (p > 0 && before(p))
            --p;
        else if (p < count - 1 && after(p))
            ++p;
        else
            return p;
    }
    std::int32_t lo = 0;
    std::int32_t hi = count - 1;
    while (lo < hi) {
        // Rounds up so that lo = mid always makes progress: with lo 0 and hi 1, rounding down
        // would give mid 0 and could loop forever. Only before() is asked here, so the result is
        // the last paragraph that does not lie past the target.
        const std::int32_t mid = lo + (hi - lo + 1) / 2;
        if (before(mid))
            hi = mid - 1;
        else
            lo = mid;
    }
    return lo;
}

}  // namespace

TKestoNavigator::TKestoNavigator(TComponent* AKestopad) {
    if (AKestopad != nullptr) {
        fKPemo = dynamic_cast<INavigatorHost*>(AKestopad);
        if (fKPemo == nullptr) throw EKestopadError(SNotAKestopad);
        fKPemo->Navigators().push_back(this);
    }
}

TKestoNavigator::~TKestoNavigator() {
    if (fKPemo != nullptr) {
        auto& list = fKPemo->Navigators();
        // A navigator set up through AttachTo is not in the list; the erase then removes nothing.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    fNavLines.reset();
    // Runs last, when the navigator has left the control's list and its line list is gone.
    if (OnFree) OnFree(this);
}

INavigatorHost& TKestoNavigator::Host() const {
    if (fKPemo == nullptr) RaiseInternalError();
    return *fKPemo;
}

// The paragraph pointer and number are copied as they are, so they mean something here only if
// both navigators work on the same control.
void TKestoNavigator::Assign(const TKestoNavigator& Source) {
    fPos = Source.fPos;
    fPar = Source.fPar;
    fParNb = Source.fParNb;
    fParLine = Source.fParLine;
    fOffset = Source.fOffset;
    fDynNb = Source.fDynNb;
}

void TKestoNavigator::Invalidate() {
    fPar = nullptr;
    fParNb = -1;
    fOffset = -1;
    fDynNb = -1;
    fParLine = -1;
}

void TKestoNavigator::Place(std::int32_t n, std::int32_t o, std::int32_t dynNb, std::int32_t line) {
    fPar = List().ParPtr(n);
    // Reloads the lines even for the same paragraph: NavLines trusts its list once fParLine is
    // known, so a line index passed in here must find fresh lines.
    if (fNavLines) fNavLines->SetPar(fPar);
    fParNb = n;
    fOffset = o;
    fPos = List().StartOffsetOf(fParNb) + o;
    fDynNb = dynNb;
    fParLine = line;
}

void TKestoNavigator::FindPar() {
    if (fPar != nullptr) return;
    TParagraphsList& list = List();
    const std::int32_t count = list.Count();
    const std::int32_t pos = fPos;
    const std::int32_t guess =
        list.fTextLen > 0 ? static_cast<std::int32_t>(std::int64_t{pos} * (count - 2) / list.fTextLen) : 0;
    // A paragraph owns the offsets 0 to length + 1, the last two being its CR and LF. With "ab"
    // starting at 0, position 3 still belongs to it at offset 3, and position 4 is the next
    // paragraph's start.
    const std::int32_t n = SearchPar(
        count, guess, [&](std::int32_t p) { return pos < list.StartOffsetOf(p); },
        [&](std::int32_t p) { return pos > list.StartOffsetOf(p) + ParGetLength(list.ParPtr(p)) + 1; });
    fPar = list.ParPtr(n);
    fParNb = n;
    fOffset = pos - list.StartOffsetOf(n);
    fDynNb = -1;
    fParLine = -1;
}

void TKestoNavigator::SetPos(std::int32_t v) {
    if (fKPemo != nullptr) v = Clamp(v, 0, List().fTextLen);
    const std::int32_t start = fPar != nullptr ? List().StartOffsetOf(fParNb) : 0;
    // Moving forward within the paragraph, the common case when scanning, advances the known
    // indexes from where they are instead of counting again from the paragraph start. fPos must
    // still hold the old position here, so it is stored only at the end.
    if (fPar != nullptr && v >= fPos && v <= start + ParGetLength(fPar) + 1) {
        fOffset = v - start;
        if (fDynNb >= 0) {
            TRecordCursor records(fPar, fDynNb);
            // Stops short of fOffset, so records exactly at the new position stay ahead of the
            // navigator. RightOfDyn is the call that passes those too.
            records.PassUpTo(fOffset - 1);
            fDynNb = records.Passed();
        }
        if (fParLine >= 0) {
            TLinesList& lines = NavLines();
            while (fParLine < lines.Count() - 1 && fOffset >= lines.Get(fParLine).Stop) ++fParLine;
        }
    } else {
        // Moving back or out of the paragraph drops both indexes, as they can only be advanced;
        // the paragraph itself is kept if v still lies in it.
        fDynNb = -1;
        fParLine = -1;
        if (fPar != nullptr && v >= start && v <= start + ParGetLength(fPar) + 1) {
            fOffset = v - start;
        } else {
            fPar = nullptr;
            fParNb = -1;
            fOffset = -1;
        }
    }
    fPos = v;
}

ParInfo* TKestoNavigator::Par() {
    FindPar();
    return fPar;
}

std::int32_t TKestoNavigator::ParNumber() {
    FindPar();
    return fParNb;
}

// Stands in front of any records at offset 0. n is not clamped, so callers must pass an existing
// paragraph number.
void TKestoNavigator::SetParNumber(std::int32_t n) { Place(n, 0, 0, 0); }

void TKestoNavigator::PlaceOnLine(std::int32_t n, std::int32_t l) {
    fPar = List().ParPtr(n);
    fParNb = n;
    TLinesList& lines = NavLines();
    const std::int32_t line = Clamp(l - List().StartLineOf(n), 0, lines.Count() - 1);
    // Taken as a copy because Place reloads the line list this entry comes from.
    const LineInfo info = lines.Get(line);
    Place(n, info.Start, static_cast<std::int32_t>(info.StartDynNb), line);
}

std::int32_t TKestoNavigator::ParOffset() {
    FindPar();
    return fOffset;
}

void TKestoNavigator::SetParOffset(std::int32_t o) {
    FindPar();
    // Clamped to the paragraph end, so unlike SetPos this can't reach the place between CR and LF.
    o = Clamp(o, 0, ParGetLength(fPar));
    fOffset = o;
    fPos = List().StartOffsetOf(fParNb) + o;
    if (fDynNb >= 0) fDynNb = DynCountBefore(fPar, o);
    if (fParLine >= 0) {
        // A position on a line boundary counts as the end of the earlier line.
        TLinesList& lines = NavLines();
        std::int32_t line = 0;
        while (line + 1 < lines.Count() && lines.Get(line + 1).Start < o) ++line;
        fParLine = line;
    }
}

std::int32_t TKestoNavigator::ParLine() {
    FindPar();
    if (fParLine < 0) {
        TLinesList& lines = NavLines();
        const std::int32_t count = lines.Count();
        std::int32_t line = 0;
        while (line < count - 1 && lines.Get(line).Stop <= fOffset) ++line;
        fParLine = line;
    }
    return fParLine;
}

void TKestoNavigator::SetParLine(std::int32_t l) {
    TLinesList& lines = NavLines();
    l = Clamp(l, 0, lines.Count() - 1);
    const LineInfo line = lines.Get(l);
    SetParOffset(line.Start);
    fParLine = l;  // the line asked for, even where its start ends the line before
}

std::int32_t TKestoNavigator::TrueLineNumber() {
    if (!Host().WordWrap()) return ParNumber();
    FindPar();
    return List().StartLineOf(fParNb) + ParLine();
}

void TKestoNavigator::SetTrueLineNumber(std::int32_t l) {
    TParagraphsList& list = List();
    const std::int32_t count = list.Count();
    // Folding is refused with word wrap or without left alignment, so only in this case can
    // visible and true lines differ, and here a true line is simply a paragraph. Otherwise the
    // visible start lines can serve as true ones below.
    if (!Host().WordWrap() && Host().Alignment() == taLeftJustify) {
        SetParNumber(Clamp(l, 0, count - 1));
        return;
    }
    const std::int32_t total = list.fTrueLineCount;
    l = Clamp(l, 0, total - 1);
    const std::int32_t guess = total > 0 ? static_cast<std::int32_t>(std::int64_t{count} * l / total) : 0;
    const std::int32_t n = SearchPar(
        count, guess, [&](std::int32_t p) { return l < list.StartLineOf(p); },
        [&](std::int32_t p) { return l >= list.StartLineOf(p) + ParGetLineCount(list.ParPtr(p)); });
    PlaceOnLine(n, l);
}

std::int32_t TKestoNavigator::VisibleLineNumber() {
    ParInfo* par = Par();
    const std::int32_t start = List().StartLineOf(fParNb);
    // A folded start shows its first line only: its other lines stand for that one.
    if (par->ParState.Contains(kppHidden) || ParIsFoldedStart(par)) return start;
    return start + ParLine();
}

void TKestoNavigator::SetVisibleLineNumber(std::int32_t l) {
    TParagraphsList& list = List();
    const std::int32_t count = list.Count();
    if (!Host().WordWrap() && Host().Alignment() == taLeftJustify && l >= 0 && l < count) {
        const ParInfo* par = list.ParPtr(l);
        // If paragraph l starts on line l and is not hidden, it is the answer and no search is
        // needed.
        if (!par->ParState.Contains(kppHidden) && list.StartLineOf(l) == l) {
            SetParNumber(l);
            return;
        }
    }
    const std::int32_t visible = list.fVisibleLineCount;
    l = Clamp(l, 0, visible - 1);
    const std::int32_t current = ParNumber();
    const std::int32_t currentLine = Clamp(VisibleLineNumber(), 0, visible - 1);
    std::int32_t guess = current;
    if (visible - currentLine != 0)
        guess = static_cast<std::int32_t>(current + std::int64_t{count - current} * (l - currentLine) / (visible - currentLine));
    const std::int32_t n = SearchPar(
        count, guess, [&](std::int32_t p) { return l < list.StartLineOf(p); },
        [&](std::int32_t p) { return p + 1 < count && list.StartLineOf(p + 1) <= l; });
    PlaceOnLine(n, l);
}

std::int32_t TKestoNavigator::Col() {
    const std::int32_t line = ParLine();
    return fOffset - NavLines().Get(line).Start;
}

void TKestoNavigator::SetCol(std::int32_t c) {
    const std::int32_t lineIndex = ParLine();
    const LineInfo line = NavLines().Get(lineIndex);
    // fParLine is left alone, so the column at Stop remains on this line, although ParLine worked
    // out afresh would give the next one.
    fOffset = line.Start + Clamp(c, 0, line.Stop - line.Start);
    fPos = List().StartOffsetOf(fParNb) + fOffset;
    fDynNb = -1;
}

std::int32_t TKestoNavigator::DisplayY() {
    const INavigatorHost& host = Host();
    const std::int64_t y = std::int64_t{VisibleLineNumber()} * host.LineHeightRT() + host.LineBase() - host.TopOrigin();
    return Clamp(y, INT32_MIN, INT32_MAX);
}

void TKestoNavigator::SetDisplayY(std::int32_t y) {
    const INavigatorHost& host = Host();
    // At least 1, as it is a divisor below.
    const std::int32_t height = std::max(1, host.LineHeightRT());
    const std::int64_t top = std::int64_t{y} + host.TopOrigin();
    if (top < std::int64_t{List().fVisibleLineCount} * height)
        SetVisibleLineNumber(static_cast<std::int32_t>(std::max<std::int64_t>(0, top / height)));
    else
        SetPos(List().fTextLen);
}

void TKestoNavigator::SetDisplayPos(std::int32_t x, std::int32_t y) {
    const INavigatorHost& host = Host();
    const std::int32_t height = std::max(1, host.LineHeightRT());
    const std::int64_t top = std::int64_t{y} + host.TopOrigin();
    const std::int64_t line = top >= 0 ? top / height : (top - height + 1) / height;
    if (line >= List().fVisibleLineCount) {
        SetPos(List().fTextLen);
        return;
    }
    SetVisibleLineNumber(static_cast<std::int32_t>(std::max<std::int64_t>(line, 0)));
    SetDisplayX(x);
}

bool TKestoNavigator::IsVisible() { return !Par()->ParState.Contains(kppHidden); }

char16_t TKestoNavigator::Text() {
    FindPar();
    const std::int32_t length = ParGetLength(fPar);
    if (fOffset < length) return fPar->ParText[fOffset];
    return fOffset == length ? kCR : kLF;
}

std::uint8_t TKestoNavigator::AnsiText() { return CharToAnsi(Text()); }

std::u16string TKestoNavigator::Line() {
    const LineInfo line = NavLines().Get(ParLine());
    if (line.Stop <= line.Start) return {};
    return std::u16string(fPar->ParText + line.Start, fPar->ParText + line.Stop);
}

// Looks right for the word's end first and then left from there, so on a delimiter it finds the
// word that ends just before it. With blanks as delimiters, "foo bar" gives "foo" at offset 3 and
// "bar" at 5; between two blanks the result is empty.
std::u16string TKestoNavigator::Word() {
    const TByteSet& dels = Host().Delimiters();
    FindPar();
    const std::int32_t length = ParGetLength(fPar);
    const char16_t* text = fPar->ParText;
    std::int32_t stop = std::min(fOffset, length);
    while (stop < length && !dels.Contains(CharToAnsi(text[stop]))) ++stop;
    std::int32_t start = stop;
    while (start > 0 && !dels.Contains(CharToAnsi(text[start - 1]))) --start;
    if (start == stop) return {};
    return std::u16string(text + start, text + stop);
}

TFontStyles TKestoNavigator::Style() {
    if (!List().fStaticFormat) return {};
    const LineInfo line = NavLines().Get(ParLine());
    // Styles are built up by walking from the start of the display line to the position, so the
    // cost grows with the column.
    TStyleCursor look = TStyleCursor::AtLine(fPar, line, true);
    look.WalkTo(line.Start, fOffset);
    return look.Style();
}

std::int32_t TKestoNavigator::DynNb() {
    FindPar();
    if (fDynNb < 0) fDynNb = DynCountBefore(fPar, fOffset);
    return fDynNb;
}

// n counts the records passed, so the navigator moves to the offset of record n - 1 and stands
// after it; 0 means the paragraph start. A number out of range changes nothing.
void TKestoNavigator::SetDynNb(std::int32_t n) {
    FindPar();
    const std::int32_t count = ParGetDynCount(fPar);
    if (n < 0 || n > count) return;
    SetParOffset(n == 0 ? 0 : fPar->ParExtra->DynCodes[static_cast<std::size_t>(n - 1)].DynOffset);
    // Set after SetParOffset, which may have recounted from the offset alone and so can't tell
    // apart several records at one offset.
    fDynNb = n;
}

DynInfoRec* TKestoNavigator::pDynAttr() { return &DynInForce(Par(), DynNb()); }

std::int32_t TKestoNavigator::Context() {
    const DynInfoRec* rec = pDynAttr();
    return rec->DynStyle != 0 ? rec->Context : 0;
}

TLinesList& TKestoNavigator::NavLines() {
    FindPar();
    if (!fNavLines) fNavLines = std::make_unique<TLinesList>();
    // An unknown line index also forces a reload, which is how ForgetIndexes gets changed lines
    // read again although the paragraph pointer is the same.
    if (fNavLines->LLPar != fPar || fParLine < 0) fNavLines->SetPar(fPar);
    return *fNavLines;
}

void TKestoNavigator::RightOfDyn() {
    TRecordCursor records(Par(), DynNb());
    records.PassUpTo(fOffset);
    fDynNb = records.Passed();
}

// Passes a single record, and only one exactly at the position; the position itself doesn't move.
bool TKestoNavigator::AdvanceDyn() {
    DynNb();
    if (fDynNb >= ParGetDynCount(fPar) || fPar->ParExtra->DynCodes[static_cast<std::size_t>(fDynNb)].DynOffset != fOffset)
        return false;
    ++fDynNb;
    return true;
}

// Moves to just in front of the nearest record already passed, going back through earlier
// paragraphs, if its position is at least Min. On false the position is unchanged.
bool TKestoNavigator::BackToDyn(std::int32_t Min) {
    TParagraphsList& list = List();
    std::int32_t p = ParNumber();
    std::int32_t index = DynNb();
    for (;;) {
        const ParInfo* par = list.ParPtr(p);
        if (index > 0) {
            const std::int32_t offset = par->ParExtra->DynCodes[static_cast<std::size_t>(index - 1)].DynOffset;
            if (list.StartOffsetOf(p) + offset < Min) return false;
            Place(p, offset, index - 1, -1);
            return true;
        }
        // Once this paragraph starts at or before Min, records of earlier ones would all lie
        // before Min.
        if (p == 0 || list.StartOffsetOf(p) <= Min) return false;
        --p;
        index = ParGetDynCount(list.ParPtr(p));
    }
}

// Stops in front of the next record, at Max at the latest. A record at the current position that
// has not been passed counts, so a loop must pass it, say with AdvanceDyn, or it will find the
// same one again.
bool TKestoNavigator::ForwardToDyn(std::int32_t Max) {
    TParagraphsList& list = List();
    std::int32_t p = ParNumber();
    std::int32_t index = DynNb();
    for (;;) {
        const ParInfo* par = list.ParPtr(p);
        if (index < ParGetDynCount(par)) {
            const std::int32_t offset = par->ParExtra->DynCodes[static_cast<std::size_t>(index)].DynOffset;
            if (std::int64_t{list.StartOffsetOf(p)} + offset > Max) return false;
            Place(p, offset, index, -1);
            return true;
        }
        if (p == list.Count() - 1 || std::int64_t{list.StartOffsetOf(p)} + ParGetLength(par) >= Max) return false;
        ++p;
        index = 0;
    }
}

// Ends up just after the next record, whereas ForwardToDyn stops in front of it.
bool TKestoNavigator::NextDyn() {
    if (DynNb() >= ParGetDynCount(fPar) && !ForwardToDyn(std::numeric_limits<std::int32_t>::max())) return false;
    SetDynNb(fDynNb + 1);
    return true;
}

// Undoes the last record passed. If an earlier paragraph has records at 4 and 9, BackToDyn stands
// before the one at 9, RightOfDyn makes the count 2, and SetDynNb(1) ends after the one at 4.
bool TKestoNavigator::PreviousDyn() {
    if (DynNb() == 0) {
        if (!BackToDyn(0)) return false;
        RightOfDyn();
    }
    SetDynNb(fDynNb - 1);
    return true;
}

// The record goes in at the navigator's own index and offset, whatever offset Rec carries, and the
// navigator ends up after it. Repeated calls therefore keep their order.
void TKestoNavigator::AddDyn(const DynInfoRec& Rec) {
    const std::int32_t index = DynNb();
    ParMakeExtra(fPar);
    TDynInfoArray& codes = fPar->ParExtra->DynCodes;
    auto it = codes.insert(codes.begin() + index, Rec);
    it->DynOffset = fOffset;
    fDynNb = index + 1;
}

void TKestoNavigator::RemoveDyn() {
    const std::int32_t index = DynNb();
    // There must be a record right at the position. After the erase the index stays valid, as the
    // following record slides into its place.
    if (index >= ParGetDynCount(fPar) || fPar->ParExtra->DynCodes[static_cast<std::size_t>(index)].DynOffset != fOffset)
        RaiseInternalError();
    TDynInfoArray& codes = fPar->ParExtra->DynCodes;
    codes.erase(codes.begin() + index);
    // The lines store record numbers (StartDynNb), so they must be loaded again.
    fParLine = -1;
}

// Steps back at least once, over delimiters and then over the word. In "foo bar" offset 7 leads to
// 4, and 4 leads to 0. The final step forward leaves the delimiter that ended the walk.
void TKestoNavigator::ToPreviousWord(const TByteSet& Dels) {
    if (fPos <= 0) return;
    do SetPos(fPos - 1);
    while (fPos > 0 && IsDelimiter(Dels));
    while (fPos > 0) {
        SetPos(fPos - 1);
        if (IsDelimiter(Dels)) {
            SetPos(fPos + 1);
            break;
        }
    }
}

// At a paragraph end it goes to the start of the next paragraph, or stays put in the last one.
// Elsewhere it passes the rest of the word and the delimiters after it: in "foo bar" from 1 to 4.
void TKestoNavigator::ToNextWord(const TByteSet& Dels) {
    const std::int32_t end = List().fTextLen;
    if (Text() == kCR) {
        if (ParNumber() < List().Count() - 1) SetParNumber(fParNb + 1);
        return;
    }
    while (fPos < end && !IsDelimiter(Dels)) SetPos(fPos + 1);
    while (fPos < end && IsDelimiter(Dels)) SetPos(fPos + 1);
}

void TKestoNavigator::ToEndOfWord(const TByteSet& Dels) {
    while (ParOffset() < ParLength() && !IsDelimiter(Dels)) SetPos(fPos + 1);
}

// Unlike ToPreviousWord it stays where it is at the start of a word: in "foo bar" both 5 and 4
// lead to 4. On a delimiter it first goes back to the word before, within the paragraph.
void TKestoNavigator::ToStartOfWord(const TByteSet& Dels) {
    while (ParOffset() > 0 && IsDelimiter(Dels)) SetPos(fPos - 1);
    while (fPos > 0) {
        SetPos(fPos - 1);
        if (IsDelimiter(Dels)) {
            SetPos(fPos + 1);
            break;
        }
    }
}

// Buffer needs room for one more character than is written, for the closing zero. The walk uses
// local copies, so the navigator doesn't move. With paragraphs "ab" and "c", position 1 and Len 4
// give b, CR, LF, c; a smaller Len may cut between CR and LF.
std::int32_t TKestoNavigator::GetTextBuf(char16_t* Buffer, std::int32_t Len) {
    TParagraphsList& list = List();
    Len = Clamp(Len, 0, list.fTextLen - fPos);
    std::int32_t p = ParNumber();
    std::int32_t offset = fOffset;
    std::int32_t written = 0;
    while (written < Len) {
        const ParInfo* par = list.ParPtr(p);
        const std::int32_t length = ParGetLength(par);
        if (offset < length) {
            const std::int32_t n = std::min(length - offset, Len - written);
            std::copy(par->ParText + offset, par->ParText + offset + n, Buffer + written);
            written += n;
            offset += n;
        } else if (offset == length) {
            Buffer[written++] = kCR;
            ++offset;
        } else {
            Buffer[written++] = kLF;
            ++p;
            offset = 0;
        }
    }
    Buffer[written] = 0;
    return written;
}

}  // namespace kesto
