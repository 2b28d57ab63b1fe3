/*
 * Holds the keywords together with what the search derives from them: lengths, compared texts,
 * combined options and a search index. Edits end in Changed, which drops the index and runs
 * Prepare at once, or leaves that to the end of an update bracket. Both loaders clear the list
 * inside such a bracket and append through AddKeyWord, so a long list is prepared once rather than
 * once per key.
 */
#include "formatting/KeywordList.h"

#include <algorithm>

#include "formatting/KeyForms.h"
#include "platform/Exceptions.h"

namespace kesto {

namespace {

// The parser keeps key lengths and key indexes in 16 bits.
void CheckRoom(int Count, const std::u16string& Key) {
    // A key of exactly 32767 units passes, and so does the 32767th key, whose index is 32766.
    // Callers check before they touch the list, so a refused key leaves it unchanged.
    if (Key.size() > static_cast<std::size_t>(kMaxKeyLength)) throw EKestopadError("Key too long");
    if (Count >= kMaxKeyCount) throw EKestopadError("Too many keys");
}

}  // namespace

int TKeywordList::AddKeyWord(const std::u16string& KeyWord, TWordOptions Options, std::uint8_t Style,
                             std::int32_t ContextNumber, std::int16_t Cursor, TColor Backgnd, TColor Foregnd) {
    CheckRoom(Count(), KeyWord);
    auto key = std::make_unique<TKeyInfoLen>();
    key->BasicPart = {Options, Style, ContextNumber, Cursor, Backgnd, Foregnd};
    key->KeywordOrg = KeyWord;
    fKeyList.push_back(std::move(key));
    Changed();
    return Count() - 1;
}

std::u16string TKeywordList::Get(int Index) const { return Key(Index).KeywordOrg; }

void TKeywordList::Insert(int Index, const std::u16string& S) {
    // Index may equal Count(), which appends; Delete refuses that value.
    if (Index < 0 || Index > Count()) RaiseListIndexError();
    CheckRoom(Count(), S);
    auto key = std::make_unique<TKeyInfoLen>();
    key->KeywordOrg = S;
    fKeyList.insert(fKeyList.begin() + Index, std::move(key));
    Changed();
}

void TKeywordList::Delete(int Index) {
    if (Index < 0 || Index >= Count()) RaiseListIndexError();
    fKeyList.erase(fKeyList.begin() + Index);
    Changed();
}

void TKeywordList::Clear() {
    fKeyList.clear();
    Changed();
}

void TKeywordList::Assign(const TStrings& Source) {
    const auto* source = dynamic_cast<const TKeywordList*>(&Source);
    if (source == nullptr) {
        TStrings::Assign(Source);
        return;
    }
    // Clearing below would destroy the keys before they could be copied.
    if (source == this) return;
    TUpdateBracket bracket(*this);
    Clear();
    // Copies whole records, Scope, Priority and Extra included, without calling Changed; the end
    // of the bracket prepares them. The compared texts are then derived again with this list's own
    // upper-case type, which is not taken from the source.
    for (const auto& key : source->fKeyList) fKeyList.push_back(std::make_unique<TKeyInfoLen>(*key));
}

// Gives access to the stored record. Changing its text or options does not call Changed, so the
// derived fields and the index keep their old values until the next preparation.
TKeyInfoLen& TKeywordList::Key(int Index) {
    if (Index < 0 || Index >= Count()) RaiseListIndexError();
    return *fKeyList[static_cast<std::size_t>(Index)];
}

const TKeyInfoLen& TKeywordList::Key(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError();
    return *fKeyList[static_cast<std::size_t>(Index)];
}

void TKeywordList::SetUpperCaseType(TkpUpperCase Value) {
    if (Value == fUpperCaseType) return;
    fUpperCaseType = Value;
    Changed();
}

void TKeywordList::SetUpdateState(bool Updating) {
    if (!Updating) Prepare();
}

void TKeywordList::Changed() {
    // Dropped even inside a bracket, since its entries are positions in the list.
    fIndex.reset();
    if (!Updating()) Prepare();
}

// The reference lasts until the list changes or a call with other delimiters replaces the index.
const TKeywordIndex& TKeywordList::SearchIndex(const TByteSet& Delimiters) const {
    if (!fIndex || !(fIndex->Delimiters() == Delimiters)) fIndex = std::make_unique<TKeywordIndex>(*this, Delimiters);
    return *fIndex;
}

void TKeywordList::Prepare() {
    // An index built inside a bracket may have read compared texts that were not yet derived.
    fIndex.reset();
    // woMatchCase survives only if every key has it, which lets the keyword pass do without
    // upper-cased text; the two position options are set if at least one key has them. Keys with
    // {woMatchCase, woFirstParWord} and {} give {woFirstParWord}. An empty list gives
    // {woMatchCase}.
    fGWOptions = {woMatchCase};
    fLongestKeyword = 0;
    for (const auto& key : fKeyList) {
        key->KeyLen = static_cast<std::int32_t>(key->KeywordOrg.size());
        fLongestKeyword = std::max(fLongestKeyword, key->KeyLen);
        fGWOptions = fGWOptions + key->BasicPart.Options * TWordOptions{woFirstParWord, woFirstNonBlank};
        if (key->BasicPart.Options.Contains(woMatchCase)) {
            key->KeywordTrans = key->KeywordOrg;
        } else {
            fGWOptions.Exclude(woMatchCase);
            key->KeywordTrans = UpperCased(fUpperCaseType, key->KeywordOrg);
        }
    }
}

void TKeywordList::LoadFromIniStrings(const TStrings* IniStrings) {
    TUpdateBracket bracket(*this);
    Clear();
    // Null leaves the list empty, not as it was.
    if (IniStrings == nullptr) return;
    for (int i = 0; i < IniStrings->Count(); ++i) {
        std::u16string keyword;
        std::int32_t n[6];  // options, style, context, cursor, background, foreground
        if (!ReadKeyLine(IniStrings->Get(i), 6, keyword, n)) continue;
        // The casts keep the low bits of numbers out of range: style 300 becomes 44, cursor 40000
        // becomes -25536.
        AddKeyWord(keyword, WordOptionsOf(n[0]), static_cast<std::uint8_t>(n[1]), n[2], static_cast<std::int16_t>(n[3]),
                   n[4], n[5]);
    }
}

void TKeywordList::SaveToIniStrings(TStrings* IniStrings) const {
    if (IniStrings == nullptr) return;
    TUpdateBracket bracket(*IniStrings);
    IniStrings->Clear();
    for (const auto& key : fKeyList) {
        const TKeywordInfo& a = key->BasicPart;
        IniStrings->Add(KeyLine(key->KeywordOrg, {static_cast<std::int32_t>(a.Options.Bits()), a.Style, a.ContextNumber,
                                                  a.Cursor, a.Backgnd, a.Foregnd, key->Scope, key->Priority}));
    }
}

void TKeywordList::ReadData(TValueReader& Reader) {
    Reader.ReadListBegin();
    TUpdateBracket bracket(*this);
    // Comes after ReadListBegin, so the old keywords are still there if that raises.
    Clear();
    while (!Reader.EndOfList()) {
        const std::u16string keyword = Reader.ReadString();
        const std::int32_t options = Reader.ReadInteger();
        std::int32_t n[5];  // style, context, cursor, background, foreground
        for (std::int32_t& v : n) v = Reader.ReadInteger();
        std::int32_t scope = 0, priority = 0, extra = 0;
        // Bit 7 of the options, above the five word options, says that three more integers follow.
        // Without it, the type of the next value decides: an integer is a scope, while a string is
        // the next keyword.
        if ((options & 0x80) != 0) {  // the extended form
            scope = Reader.ReadInteger();
            priority = Reader.ReadInteger();
            extra = Reader.ReadInteger();
        } else if (NextIsInteger(Reader)) {  // the older form with scope and priority
            scope = Reader.ReadInteger();
            priority = Reader.ReadInteger();
        }
        const int index = AddKeyWord(keyword, WordOptionsOf(options), static_cast<std::uint8_t>(n[0]), n[1],
                                     static_cast<std::int16_t>(n[2]), n[3], n[4]);
        // AddKeyWord takes no scope, priority or extra number. Nothing derived depends on them, so
        // they can be set afterwards without calling Changed.
        TKeyInfoLen& key = Key(index);
        key.Scope = scope;
        key.Priority = priority;
        key.Extra = extra;
    }
    Reader.ReadListEnd();
}

void TKeywordList::WriteData(TValueWriter& Writer) const {
    Writer.WriteListBegin();
    for (const auto& key : fKeyList) {
        const TKeywordInfo& a = key->BasicPart;
        Writer.WriteString(key->KeywordOrg);
        // The mask keeps bit 7 free so that adding 0x80 sets it: woWholeWordsOnly alone, 2, is
        // written as 130.
        Writer.WriteInteger(static_cast<std::int32_t>(a.Options.Bits() & kWordOptionBits) + 0x80);
        // The order must match the one in which ReadData takes them.
        for (const std::int32_t v : {std::int32_t{a.Style}, a.ContextNumber, std::int32_t{a.Cursor}, a.Backgnd, a.Foregnd,
                                     key->Scope, key->Priority, key->Extra})
            Writer.WriteInteger(v);
    }
    Writer.WriteListEnd();
}

}  // namespace kesto
