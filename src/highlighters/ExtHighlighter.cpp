/*
 * Keeps a highlighter's settings and gives the parser helpers for judging, closing and re-reading
 * the items found in text. Setters store a value and, in design mode, have the controls in
 * MemoList parse again through ReApplyKeys. Highlighters can be chained, and keys are numbered
 * through the whole chain: KeyBasesIn finds where one highlighter's numbers begin, and ItemInForce
 * and FixRange subtract such bases to get back to an index in its own lists. Keywords, sections
 * and the delimiter set are shared by these helpers, so a change to the delimiters also
 * invalidates the stored whole-word checks.
 */
#include "highlighters/ExtHighlighter.h"

#include <string>

#include "formatting/ParseHost.h"
#include "formatting/PassSupport.h"
#include "platform/Exceptions.h"
#include "platform/Utf16.h"
#include "textstore/CharClass.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

TByteSet DefaultDelimiters() {
    TByteSet dels;
    for (const std::uint8_t c : {std::uint8_t{9}, std::uint8_t{' '}, std::uint8_t{','}, std::uint8_t{'.'}, std::uint8_t{';'}})
        dels.Include(c);
    return dels;
}

}  // namespace

TCustomExtHighlighter::TCustomExtHighlighter(TComponent* AOwner)
    : TKestoHighlighter(AOwner), fDelimiters(DefaultDelimiters()) {}

TCustomExtHighlighter::~TCustomExtHighlighter() {
    // The sub-highlighter may outlive this object, so the registration made in SetSubHighlighter
    // is withdrawn; otherwise it would later notify a destroyed component.
    if (fSubHighlighter != nullptr) fSubHighlighter->RemoveFreeNotification(this);
}

// Ties the three working navigators to one host for the lifetime of this object. The destructor
// detaches them, so they are also released when a parse leaves by an exception.
TCustomExtHighlighter::TAttached::TAttached(TCustomExtHighlighter& Owner, INavigatorHost* Host) : fOwner(Owner) {
    for (TKestoNavigator* nav : {&fOwner.fNav1, &fOwner.fNav2, &fOwner.fNav3}) nav->AttachTo(Host);
}

TCustomExtHighlighter::TAttached::~TAttached() {
    for (TKestoNavigator* nav : {&fOwner.fNav1, &fOwner.fNav2, &fOwner.fNav3}) nav->Detach();
}

void TCustomExtHighlighter::SetDelimiters(const TByteSet& Value) {
    if (Value == fDelimiters) return;
    fDelimiters = Value;
    fStartStopKeys.SetDelChecked(false);  // the whole-word checks look at the delimiters
}

// Starts at 27 because SetSeparators puts 0 to 26 into each set it builds. The default set
// therefore reads as blank, comma, point and semicolon, without its tab.
std::u16string TCustomExtHighlighter::Separators() const {
    std::u16string text;
    for (int c = 27; c < 256; ++c)
        if (fDelimiters.Contains(static_cast<std::uint8_t>(c))) text += static_cast<char16_t>(c);
    return text;
}

// The text replaces the whole set apart from the control characters 0 to 26. Passing ",;" gives 0
// to 26, 44 and 59, so a blank separates words only if the text contains one.
void TCustomExtHighlighter::SetSeparators(const std::u16string& Value) {
    TByteSet dels;
    for (int c = 0; c <= 26; ++c) dels.Include(static_cast<std::uint8_t>(c));
    for (const char16_t c : Value) dels.Include(CharToAnsi(c));
    if (dels == fDelimiters) return;
    SetDelimiters(dels);
    DesignChanged();
}

// The whole new chain is walked before anything is changed, so a refused value leaves the old link
// and its notification in place.
void TCustomExtHighlighter::SetSubHighlighter(TKestoHighlighter* Value) {
    if (Value == fSubHighlighter) return;
    // Keys are numbered through the chain in 16 bits: a chain longer than that is refused.
    std::int32_t keywords = SubKeywordBase(0), sections = SubSectionBase(0);
    for (TKestoHighlighter* h = Value; h != nullptr;) {
        // Meeting this object further down would close the chain into a ring, and walks such as
        // the one in KeyBasesIn could then run without end.
        if (h == this) throw EKestopadError(SCircularHighlighting);
        const auto* ext = dynamic_cast<TCustomExtHighlighter*>(h);
        if (ext != nullptr) {
            keywords = ext->SubKeywordBase(keywords);
            sections = ext->SubSectionBase(sections);
        }
        h = ext != nullptr ? ext->fSubHighlighter : nullptr;
    }
    if (keywords > kMaxKeyCount || sections > kMaxKeyCount)
        throw EKestopadError("Too many keys in the highlighter chain: at most " + std::to_string(kMaxKeyCount) +
                             " keywords and as many sections");
    if (fSubHighlighter != nullptr) fSubHighlighter->RemoveFreeNotification(this);
    fSubHighlighter = Value;
    // Registers for the opRemove notification, on which Notification clears the pointer before it
    // can dangle.
    if (Value != nullptr) Value->FreeNotification(this);
    if (Designing()) ReApplyKeys();
}

void TCustomExtHighlighter::SetActive(bool Value) {
    if (Value == fActive) return;
    fActive = Value;
    if (Designing()) ReApplyKeys();
}

void TCustomExtHighlighter::SetAltFont(bool Value) {
    if (Value == fAltFont) return;
    fAltFont = Value;
    DesignChanged();
}

void TCustomExtHighlighter::SetBackground(TColor Value) {
    if (Value == fBackgnd) return;
    fBackgnd = Value;
    DesignChanged();
}

void TCustomExtHighlighter::SetForeground(TColor Value) {
    if (Value == fForegnd) return;
    fForegnd = Value;
    DesignChanged();
}

void TCustomExtHighlighter::SetStyle(TFontStyles Value) {
    if (Value == fStyle) return;
    fStyle = Value;
    DesignChanged();
}

void TCustomExtHighlighter::SetPriority(std::int32_t Value) {
    if (Value == fPriority) return;
    fPriority = Value;
    DesignChanged();
}

void TCustomExtHighlighter::SetScope(std::int32_t Value) {
    if (Value == fScope) return;
    fScope = Value;
    DesignChanged();
}

// Properties arriving from a stream would each cause a full parse, hence the test for loading.
// Outside design mode the setters leave the parsed text as it is.
void TCustomExtHighlighter::DesignChanged() {
    if (Designing() && !Loading()) ReApplyKeys();
}

void TCustomExtHighlighter::ReApplyKeys() {
    // A control may leave the list while it parses anew (a handler of its own): go by a copy.
    const std::vector<IParseHost*> controls = MemoList;
    for (IParseHost* control : controls) control->ReApplyKeywords();
}

void TCustomExtHighlighter::Loaded() { SetComponentState(ComponentState() - TComponentState{csLoading, csReading}); }

void TCustomExtHighlighter::Notification(TComponent* AComponent, TOperation Operation) {
    TKestoHighlighter::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == fSubHighlighter) fSubHighlighter = nullptr;
}

// The host's own keys are numbered first, then those of each highlighter in chain order. With 10
// host keywords the first highlighter starts at 10; if its SubKeywordBase(10) gives 107, the next
// starts at 107. A highlighter that cannot be reached gets default bases.
TKeyBases KeyBasesIn(IParseHost& Host, const TKestoHighlighter& Highlighter) {
    TKeyBases bases{Host.Keywords().Count(), Host.StartStopKeys().Count()};
    for (const TKestoHighlighter* h = Host.Highlighter(); h != nullptr;) {
        if (h == &Highlighter) return bases;
        const auto* ext = dynamic_cast<const TCustomExtHighlighter*>(h);
        if (ext == nullptr) break;
        bases = {ext->SubKeywordBase(bases.Keyword), ext->SubSectionBase(bases.Section)};
        h = ext->SubHighlighter();
    }
    return {};
}

// A record holds a keyword as a number from 0 up and a section as its chain-wide number minus
// 32768. With SSBase 5, section 2 is stored as -32761, and -32761 + 32768 - 5 gives 2 again.
// Sections outside this highlighter's own range keep the default priority.
TCustomExtHighlighter::TItemInForce TCustomExtHighlighter::ItemInForce(const DynInfoRec& Rec, std::int32_t SSBase) const {
    TItemInForce item;
    item.Active = Rec.IsActive();
    if (!item.Active) return item;
    item.Context = Rec.Context;
    item.Level = DynSectionLevel(Rec);
    if (item.Level < 0) return item;
    const std::int32_t k = Rec.KeyIndex[static_cast<std::size_t>(item.Level)];
    if (k >= 0) {
        item.Priority = kTopPriority;
    } else if (SSBase >= 0) {
        const std::int32_t j = k + 32768 - SSBase;
        if (j >= 0 && j < fStartStopKeys.Count()) item.Priority = fStartStopKeys.Key(j).Priority;
    }
    return item;
}

// The first option set decides, in the order tested. In "  ,begin" with the default delimiters,
// offset 3 passes woFirstParWord but fails woFirstNonBlank, as the comma is a delimiter and not a
// blank.
bool TCustomExtHighlighter::PositionAllows(TWordOptions Options, const ParInfo* Par, std::int32_t Offset) const {
    const char16_t* text = Par->ParText;
    if (Options.Contains(woStartPar)) return Offset == 0;
    if (Options.Contains(woFirstNonBlank)) {
        for (std::int32_t i = 0; i < Offset; ++i)
            if (!IsBlank(text[i])) return false;
        return true;
    }
    if (Options.Contains(woFirstParWord)) {
        for (std::int32_t i = 0; i < Offset; ++i)
            if (!IsDelimiter(text[i])) return false;
    }
    return true;
}

void TCustomExtHighlighter::CloseSectionAt(TKestoNavigator& From, TKestoNavigator& To, std::int32_t At, std::int32_t AtEnd) {
    TParagraphsList& list = ParseHostOf(From).IParList();
    const std::int32_t parNb = From.ParNumber();
    // Taken as a copy before the removal below, which can change the records that From's index
    // refers to. One level less than the current section gives the state that surrounds it.
    DynInfoRec closing = OutsideRecord(list, parNb, From.DynNb(), DynSectionLevel(From.DynAttr()) - 1);
    closing.CollpsState.Exclude(kpdCollapsed);  // a copy never brings a fold mark along
    // The copied length belongs to a start key elsewhere; no start key stands at AtEnd.
    closing.StartKlen = 0;
    RemoveParsedRecords(list, parNb, At, AtEnd);
    To.SetPos(From.Par()->StartOffset + AtEnd);
    To.ForgetIndexes();
    To.AddDyn(closing);
}

bool TCustomExtHighlighter::FixRange(TKestoNavigator& /*Start*/, TKestoNavigator& Stop, std::int32_t KeywordBase,
                                     std::int32_t SSBase) {
    const TWordOptions positional{woFirstParWord, woFirstNonBlank};
    const TWordOptions used = (fKeywords.GlobalWordOptions() + fStartStopKeys.GlobalWordOptions()) * positional;
    if (!fActive || used.Empty()) return false;
    ParInfo* par = Stop.Par();
    const std::int32_t len = ParGetLength(par);
    std::int32_t stop = Stop.ParOffset();
    if (stop >= len) return false;
    // A positional key standing after the edit may have become one, or stopped being one.
    if (ParGetDynCount(par) > 0) {
        const DynInfoRec& first = par->ParExtra->DynCodes.front();
        const int level = DynSectionLevel(first);
        // A higher level than the one in force at the stop means that this record opens an item
        // after the edit, rather than closing one.
        if (stop < first.DynOffset && DynSectionLevel(DynInForceAt(par, stop)) < level && level >= 0) {
            const std::int32_t k = first.KeyIndex[static_cast<std::size_t>(level)];
            TWordOptions options;
            if (k >= 0 && k - KeywordBase < fKeywords.Count() && k >= KeywordBase)
                options = fKeywords.Key(k - KeywordBase).BasicPart.Options;
            else if (k < 0 && k + 32768 - SSBase >= 0 && k + 32768 - SSBase < fStartStopKeys.Count())
                options = fStartStopKeys.Key(k + 32768 - SSBase).Attributes.Options;
            if (!(options * positional).Empty()) stop = first.DynOffset;
        }
    }
    // Finds where the first word begins. In "  #if" with woFirstNonBlank in use, an edit ending at
    // offset 1 is stretched to 2, so that the "#" is judged again.
    std::int32_t word = 0;
    if (used.Contains(woFirstParWord))
        while (word < len && IsDelimiter(par->ParText[word])) ++word;
    else
        while (word < len && IsBlank(par->ParText[word])) ++word;
    const bool widened = stop < word;
    if (widened) stop = word;
    if (stop != Stop.ParOffset()) {
        Stop.SetParOffset(stop);
        Stop.ForgetIndexes();
    }
    return widened;
}

}  // namespace kesto
