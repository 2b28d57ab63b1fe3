// Dynamic styling commands: a fixed attribute laid over a range, attributes taken away, and a
// range copied out with its attributes and put back.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "control/Kestopad.h"
#include "control/ScopeGuards.h"
#include "formatting/Parsing.h"
#include "platform/Numbers.h"
#include "textstore/DynRange.h"

namespace kesto {

namespace {

// The text-with-attributes layout: a slot count, then 124-byte slots (a record image and the
// record's position relative to the text's start), then the text itself.
constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kSlotBytes = 124;
constexpr std::size_t kSlotPositionAt = 116;
constexpr std::size_t kSlotUnits = kSlotBytes / 2;
constexpr std::size_t kHeaderUnits = kHeaderBytes / 2;

void PutInt32(std::u16string& s, std::size_t byte, std::int32_t v) {
    auto* bytes = reinterpret_cast<unsigned char*>(s.data());
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes[byte + static_cast<std::size_t>(i)] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t GetInt32(const unsigned char* bytes) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t{bytes[i]} << (8 * i);
    return static_cast<std::int32_t>(u);
}

void PutSlot(std::u16string& s, std::size_t k, const DynInfoRec& rec, std::int32_t position) {
    const TDynInfoImage image = WriteDynInfoImage(rec);
    const std::size_t at = kHeaderBytes + k * kSlotBytes;
    std::memcpy(reinterpret_cast<unsigned char*>(s.data()) + at, image.data(), image.size());
    PutInt32(s, at + kSlotPositionAt, position);
}

// A plain fixed attribute with the look of Rec: no fold state, keyword data or content
// dependence comes with it.
DynInfoRec FixedCopy(DynInfoRec Rec) {
    Rec.DynOffset = 0;
    Rec.Level = -1;
    Rec.DynStyle &= static_cast<std::uint8_t>(~kDynContentDependent);
    Rec.CollpsLevel = 0;
    Rec.CollpsState = {};
    Rec.KeyIndex.fill(0);
    Rec.SetKlen(0);
    return Rec;
}

// Whether two records put the same attribute in force; all inactive ones are alike.
bool SameAttribute(const DynInfoRec& A, const DynInfoRec& B) {
    if (!A.IsActive() || !B.IsActive()) return A.IsActive() == B.IsActive();
    DynInfoRec a = A, b = B;
    a.DynOffset = b.DynOffset;
    return a == b;
}

// What the text at one end of a range put back as fixed text shows, and how it is kept, for
// parsing cannot find keys across fixed text. A keyword the range cuts, and a section whose
// start key (before the range) or stop key (after it) the range cuts, keep the look of their
// part outside as fixed text. After the range any other attribute the edit dropped goes back
// as it was, a section's record too, from which the section's stop is found; where a parsed
// key starts just at the range's end, what was in force before it goes back, and parsing
// finds the key again.
struct TRangeEnd {
    enum { Nothing, Record, FixedRest } Keep = Nothing;
    DynInfoRec Rec;
    std::int32_t Length = 0;  // a fixed rest's, outside the range
    // The record of a parsed key starting at the range's end, kept instead of Rec where the new
    // text ends in fixed text: parsing passes over the records there and would not find it.
    bool KeyFollows = false;
    DynInfoRec Key;
};

// The end at Nav, standing at the range's stop (After) or start.
TRangeEnd RangeEnd(TKestoNavigator& Nav, bool After) {
    Nav.ForgetIndexes();  // left of the records at its place
    const DynInfoRec left = Nav.DynAttr();
    Nav.RightOfDyn();
    const DynInfoRec rec = Nav.DynAttr();
    const ParInfo* par = Nav.Par();
    const std::int32_t at = Nav.ParOffset();
    const std::int32_t index = Nav.DynNb();
    // Where the run began and where a record ends it in this paragraph (-1: none of either).
    const std::int32_t began = index > 0 ? par->ParExtra->DynCodes[static_cast<std::size_t>(index - 1)].DynOffset : -1;
    const std::int32_t ends = index < ParGetDynCount(par) ? par->ParExtra->DynCodes[static_cast<std::size_t>(index)].DynOffset : -1;
    const bool parsed = rec.IsActive() && (rec.DynStyle & kDynContentDependent) != 0 && !IsFixedRecord(rec);
    const bool keyword = parsed && IsKeywordRecord(rec);
    if (parsed && began >= 0 && began < at) {
        if (!After && (keyword || at - began < rec.StartKlen)) return {TRangeEnd::FixedRest, FixedCopy(rec), at - began};
        if (After && ends >= 0 && (keyword || ends - at < rec.StopKLen)) return {TRangeEnd::FixedRest, FixedCopy(rec), ends - at};
    }
    // A record at the range's end that opens no key (a section going on) is found by no parse.
    const bool keyAtEnd = parsed && began == at && rec.StartKlen > 0;
    if (!After || (keyAtEnd && IsKeywordRecord(left))) return {};
    TRangeEnd end{TRangeEnd::Record, keyAtEnd ? left : rec, 0, keyAtEnd, rec};
    end.Rec.CollpsState.Exclude(kpdCollapsed);
    end.Rec.StartKlen = 0;
    end.Key.CollpsState.Exclude(kpdCollapsed);
    return end;
}

[[noreturn]] void RaiseDamaged(const std::string& What) { throw EKestopadError("Text with attributes damaged: " + What); }

struct TImportedSlot {
    DynInfoRec Rec;
    std::int32_t Position;
};

// Reads and checks every slot before anything is changed. Outside bytes never bring fold
// state or keyword data with them: an imported attribute is a plain fixed one.
std::vector<TImportedSlot> ReadSlots(const std::u16string& DText, std::size_t& TextStart) {
    const std::size_t bytes = DText.size() * 2;
    if (bytes < kHeaderBytes) RaiseDamaged("it is too short for its header");
    const auto* data = reinterpret_cast<const unsigned char*>(DText.data());
    const std::int32_t n = GetInt32(data);
    if (n < 1) RaiseDamaged("it announces " + std::to_string(n) + " attributes");
    if (static_cast<std::uint64_t>(n) > (bytes - kHeaderBytes) / kSlotBytes)
        RaiseDamaged("it is too short for its " + std::to_string(n) + " attributes");
    TextStart = kHeaderUnits + static_cast<std::size_t>(n) * kSlotUnits;
    const auto textLength = static_cast<std::int64_t>(DText.size() - TextStart);
    std::vector<TImportedSlot> slots;
    for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
        const unsigned char* slot = data + kHeaderBytes + k * kSlotBytes;
        TImportedSlot s{ReadDynInfoImage(std::span<const unsigned char, DynInfoImageSize>(slot, DynInfoImageSize)),
                        GetInt32(slot + kSlotPositionAt)};
        const std::int32_t previous = slots.empty() ? 0 : slots.back().Position;
        if (s.Position < previous || s.Position > textLength || (k == 0 && s.Position != 0))
            RaiseDamaged("attribute " + std::to_string(k) + " stands at " + std::to_string(s.Position) + ", outside its text or out of order");
        s.Rec = FixedCopy(s.Rec);
        slots.push_back(s);
    }
    return slots;
}

// Turns the slots' positions in Text into offsets in the text as the store keeps it: every
// break, whatever its form (CR LF, LF CR, a lone CR or LF), becomes a CR LF there, a position
// between the two units of a break goes to its start, and the text ends at a zero unit.
void ToStoredOffsets(std::u16string_view Text, std::vector<TImportedSlot>& Slots) {
    const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    std::size_t i = 0;
    std::int32_t stored = 0;
    for (TImportedSlot& slot : Slots) {
        const auto target = static_cast<std::size_t>(slot.Position);
        while (i < target && i < Text.size() && Text[i] != 0) {
            const bool pair = isBreak(Text[i]) && i + 1 < Text.size() && isBreak(Text[i + 1]) && Text[i + 1] != Text[i];
            if (pair && i + 1 == target) break;
            stored += isBreak(Text[i]) ? 2 : 1;
            i += pair ? 2 : 1;
        }
        slot.Position = stored;
    }
}

}  // namespace

void TKestopad::SetDynStyle(TKestoNavigator& Start, TKestoNavigator& Stop, TFontStyles Style, bool ContentDependant,
                            std::int32_t Context, std::int16_t Cursor, TColor Backgnd, TColor Foregnd, bool Collapsible) {
    DynInfoRec rec;
    rec.DynStyle = static_cast<std::uint8_t>(Style.Bits() & 0x3F) | (ContentDependant ? kDynContentDependent : 0);
    rec.Level = -1;
    if (Collapsible) rec.CollpsState.Include(kpdCollapsible);
    rec.Backgnd = Backgnd;
    rec.Foregnd = Foregnd;
    rec.Context = Context;
    rec.Cursor = Cursor;
    // Between a CR and its LF there is no character to hold a record: the range takes the
    // whole break, as an edit does.
    TKestoNavigator& first = Start.Pos() <= Stop.Pos() ? Start : Stop;
    TKestoNavigator& last = &first == &Start ? Stop : Start;
    if (first.ParOffset() > ParGetLength(first.Par())) first.SetParOffset(ParGetLength(first.Par()));
    if (last.ParOffset() > ParGetLength(last.Par())) last.SetPos(last.Pos() + 1);
    const std::int32_t low = first.Pos();
    const std::int32_t highPar = last.ParNumber();
    ApplyDynRange(*fParagraphs, Start, Stop, rec, true, true);
    ForgetNavIndexes(fNavigators, low, highPar);
    if (fLockedCount == 0) UpdateAfterChange();
}

void TKestopad::SetDynStyle(std::int32_t Start, std::int32_t Stop, TFontStyles Style, bool ContentDependant,
                            std::int32_t Context, std::int16_t Cursor, TColor Backgnd, TColor Foregnd, bool Collapsible) {
    if (Stop < Start) std::swap(Start, Stop);
    ftmpnav1->SetPos(Clamp(Start, 0, CharCount()));
    ftmpnav2->SetPos(Clamp(Stop, 0, CharCount()));
    SetDynStyle(*ftmpnav1, *ftmpnav2, Style, ContentDependant, Context, Cursor, Backgnd, Foregnd, Collapsible);
}

void TKestopad::ClearStyle(std::int32_t Pos) {
    ftmpnav1->SetPos(Clamp(Pos, 0, CharCount()));
    if (!ftmpnav1->DynAttr().IsActive()) return;
    BeginUpdate();
    ftmpnav1->ExpandAllLevels();  // no text stays hidden behind a section whose records go
    ftmpnav2->Assign(*ftmpnav1);
    ftmpnav1->BackToDyn(0);
    if (ftmpnav2->ForwardToDyn(CharCount()))
        ftmpnav2->RightOfDyn();
    else
        ftmpnav2->SetPos(CharCount());
    const std::int32_t from = ftmpnav1->Pos();
    ApplyDynRange(*fParagraphs, *ftmpnav1, *ftmpnav2, NullDyn, false, true);
    ForgetNavIndexes(fNavigators, from, ftmpnav2->ParNumber());
    EndUpdate();
}

void TKestopad::ClearStyleRange(std::int32_t FromRange, std::int32_t ToRange) {
    FromRange = Clamp(FromRange, 0, CharCount());
    ToRange = Clamp(ToRange, FromRange, CharCount());
    BeginUpdate();
    ftmpnav1->SetPos(FromRange);
    ftmpnav2->Assign(*ftmpnav1);
    ftmpnav2->ExpandAllLevels();
    while (ftmpnav2->Pos() < ToRange) {
        if (ftmpnav2->ForwardToDyn(ToRange)) {
            ftmpnav2->RightOfDyn();
            ftmpnav2->ExpandAllLevels();
        } else {
            ftmpnav2->SetPos(ToRange);
        }
    }
    ApplyDynRange(*fParagraphs, *ftmpnav1, *ftmpnav2, NullDyn, false, true);
    ForgetNavIndexes(fNavigators, FromRange, ftmpnav2->ParNumber());
    EndUpdate();
}

void TKestopad::TextWithAttributesRange(std::int32_t& Start, std::int32_t& Stop) {
    if (Stop < Start) std::swap(Start, Stop);
    Start = Clamp(Start, 0, CharCount());
    Stop = Clamp(Stop, 0, CharCount());
    // Ends between a CR and its LF take the whole break: half a break would come back as a
    // whole one and shift every attribute after it. An empty range stays empty, before the CR,
    // as for an edit.
    const auto insideBreak = [&](std::int32_t Pos) {
        ftmpnav1->SetPos(Pos);
        return ftmpnav1->ParOffset() > ParGetLength(ftmpnav1->Par());
    };
    const bool empty = Start == Stop;
    if (insideBreak(Start)) --Start;
    if (empty)
        Stop = Start;
    else if (insideBreak(Stop))
        ++Stop;
}

std::u16string TKestopad::DynText(std::int32_t Start, std::int32_t Stop) {
    // Clamped before anything is sized: the text copied is all there is of the range.
    TextWithAttributesRange(Start, Stop);
    if (Start == Stop) return {};
    // Slot 0 is the attribute of the range's first character: records at Start are its own,
    // those at Stop the text's after it.
    std::size_t n = 1;
    ftmpnav1->SetPos(Start);
    ftmpnav1->RightOfDyn();
    while (ftmpnav1->ForwardToDyn(Stop - 1)) {
        ftmpnav1->RightOfDyn();
        ++n;
    }
    const auto length = static_cast<std::size_t>(Stop - Start);
    std::u16string result(kHeaderUnits + n * kSlotUnits + length, u'\0');
    PutInt32(result, 0, static_cast<std::int32_t>(n));
    ftmpnav1->SetPos(Start);
    ftmpnav1->RightOfDyn();
    PutSlot(result, 0, ftmpnav1->DynAttr(), 0);
    for (std::size_t k = 1; ftmpnav1->ForwardToDyn(Stop - 1); ++k) {
        ftmpnav1->RightOfDyn();
        PutSlot(result, k, ftmpnav1->DynAttr(), ftmpnav1->Pos() - Start);
    }
    ftmpnav1->SetPos(Start);
    // The buffer has room for the terminating zero GetTextBuf writes: the string's own.
    ftmpnav1->GetTextBuf(result.data() + kHeaderUnits + n * kSlotUnits, static_cast<std::int32_t>(length));
    return result;
}

void TKestopad::SetDynText(std::int32_t Start, std::int32_t Stop, const std::u16string& DText) {
    if (DText.empty()) return;
    std::size_t textStart = 0;
    std::vector<TImportedSlot> slots = ReadSlots(DText, textStart);
    const std::u16string text = DText.substr(textStart);
    const auto alive = fAlive;

    TKestoNavigator a(this), b(this);
    a.Assign(*fSelStart);
    b.Assign(*fSelStop);
    const bool backwards = fSelLen < 0;
    BeginUpdate();
    {
        TextWithAttributesRange(Start, Stop);
        SetSelStart(Start);
        SetSelLength(Stop - Start);
        const std::int32_t p = fSelStart->Pos();
        ftmpnav1->Assign(*fSelStart);
        const TRangeEnd before = RangeEnd(*ftmpnav1, false);
        ftmpnav1->Assign(*fSelStop);
        const TRangeEnd after = RangeEnd(*ftmpnav1, true);
        {
            // The text goes in exactly as given, so that the attributes line up with it.
            const TRestored<bool> exact(fInsertExactly, true, fAlive);
            const TRestored<bool> noCheck(fNoCheckFormat, true, fAlive);
            const TRestored<bool> noStrip(fInStripCodes, true, fAlive);
            SetSelTextBuf(text.c_str());
        }
        if (!*alive) return;
        // A handler may have put in other text: no attribute reaches past what went in.
        const std::int32_t end = fSelStop->Pos();
        // Each slot's attribute runs up to the next slot's place: one whose run is empty (the
        // next stands at its place, or it lies past what went in) has nothing to lay.
        ToStoredOffsets(text, slots);
        const auto runFrom = [&](std::size_t k) { return k < slots.size() ? std::min(p + slots[k].Position, end) : end; };
        const TImportedSlot* lastLaid = nullptr;
        for (std::size_t k = 0; k < slots.size(); ++k)
            if (runFrom(k) < runFrom(k + 1)) lastLaid = &slots[k];
        // Whether the new text ends in fixed text, which parsing passes over.
        ftmpnav1->Assign(*fSelStop);
        ftmpnav1->ForgetIndexes();
        const bool endsFixed = lastLaid != nullptr ? lastLaid->Rec.IsActive() : IsFixedRecord(ftmpnav1->DynAttr());
        const bool keyKept = after.KeyFollows && endsFixed;
        const DynInfoRec& afterRec = keyKept ? after.Key : after.Rec;
        // The text after it keeps its attribute: put back where the edit dropped it, it is
        // what each slot's range restores at its end. A key's record goes back even where the
        // attribute in force there looks alike: it stands for the key that starts there.
        ftmpnav1->RightOfDyn();
        if (end < CharCount() && (keyKept || !SameAttribute(ftmpnav1->DynAttr(), afterRec))) {
            if (after.Keep == TRangeEnd::FixedRest) {
                ftmpnav2->SetPos(end + after.Length);
                ApplyDynRange(*fParagraphs, *ftmpnav1, *ftmpnav2, afterRec, true, false);
            } else if (after.Keep == TRangeEnd::Record) {
                ftmpnav1->AddDyn(afterRec);
            }
        }
        bool parsedText = false;
        for (std::size_t k = 0; k < slots.size(); ++k) {
            if (runFrom(k) >= runFrom(k + 1)) continue;
            fSelStart->SetPos(runFrom(k));
            fSelStop->SetPos(end);
            ApplyDynRange(*fParagraphs, *fSelStart, *fSelStop, slots[k].Rec, slots[k].Rec.IsActive(), false);
            parsedText = parsedText || !slots[k].Rec.IsActive();
        }
        // Text without a fixed attribute is parsed, also where the edit went into fixed text,
        // which asks for no parse.
        if (parsedText) {
            ftmpnav2->SetPos(p);
            for (std::int32_t par = ftmpnav2->ParNumber(); par <= fSelStop->ParNumber(); ++par) {
                ParInfo* info = fParagraphs->ParPtr(par);
                info->ParState = info->ParState - TParStates{kppSSDone, kppKeywDone};
            }
        }
        if (before.Keep == TRangeEnd::FixedRest) {
            fSelStart->SetPos(p - before.Length);
            fSelStop->SetPos(p);
            ApplyDynRange(*fParagraphs, *fSelStart, *fSelStop, before.Rec, true, false);
            fSelStop->SetPos(end);
        }
        fSelStart->Assign(*fSelStop);
        ForgetNavIndexes(fNavigators, p - before.Length, fSelStop->ParNumber());
        fcp = fSelStart;
        fSelLen = 0;
        const std::int32_t span = b.Pos() - a.Pos();
        if (backwards) {
            SetSelStart(b.Pos());
            SetSelLength(-span);
        } else {
            SetSelStart(a.Pos());
            SetSelLength(span);
        }
    }
    EndUpdate();
}

}  // namespace kesto
