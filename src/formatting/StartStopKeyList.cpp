#include "formatting/StartStopKeyList.h"

#include <algorithm>

#include "formatting/KeyForms.h"
#include "platform/Exceptions.h"

namespace kesto {

namespace {

// Previous and StartCheckLen of Keys[Index] from the keys before it, on the transformed texts.
void LinkToEarlier(std::vector<StartStopInfo>& Keys, std::size_t Index) {
    StartStopInfo& key = Keys[Index];
    key.Previous = -1;
    key.StartCheckLen = key.StartLen;
    for (std::size_t i = 0; i < Index; ++i) {
        const StartStopInfo& earlier = Keys[i];
        if (key.Previous == -1 && earlier.Attributes.Options == key.Attributes.Options && earlier.StartKey == key.StartKey)
            key.Previous = static_cast<std::int16_t>(i);
        if (key.StartCheckLen < earlier.StartLen && earlier.StartKey.starts_with(key.StartKey))
            key.StartCheckLen = earlier.StartLen;
    }
}

// The key copies as compared: upper-cased unless the key matches case.
void DeriveKeys(StartStopInfo& Key, TkpUpperCase UpperCaseType) {
    Key.StartKey = Key.StartKeyStr;
    Key.StopKey = Key.StopKeyStr;
    if (Key.Attributes.Options.Contains(woMatchCase)) return;
    UpperCaseText(UpperCaseType, Key.StartKey.data(), Key.StartKey.size());
    UpperCaseText(UpperCaseType, Key.StopKey.data(), Key.StopKey.size());
}

// The packed stream value ssOptions + 16 x Extra must fit 32 bits.
constexpr std::int32_t kMinExtra = INT32_MIN / 16, kMaxExtra = INT32_MAX / 16;

}  // namespace

int TStartStopKeyList::AddStartStopKey(const std::u16string& StartKey, const std::u16string& StopKey, TWordOptions Options,
                                       std::uint8_t Style, std::int32_t ContextNumber, std::int16_t Cursor, TColor Backgnd,
                                       TColor Foregnd, bool EndAtPar) {
    // The records keep key lengths and key indexes in 16 bits.
    if (StartKey.size() > static_cast<std::size_t>(kMaxKeyLength) || StopKey.size() > static_cast<std::size_t>(kMaxKeyLength))
        throw EKestopadError("Key too long");
    if (Count() >= kMaxKeyCount) throw EKestopadError("Too many keys");

    StartStopInfo key;
    key.Attributes = {Options, Style, ContextNumber, Cursor, Backgnd, Foregnd};
    key.StartKeyStr = StartKey;
    key.StopKeyStr = StopKey;
    key.StartLen = static_cast<std::int16_t>(StartKey.size());
    key.StopLen = static_cast<std::int16_t>(StopKey.size());
    if (EndAtPar) key.ssOptions.Include(ssoParStop);
    DeriveKeys(key, fUpperCaseType);

    fLongestStartKey = std::max(fLongestStartKey, key.StartLen);
    fLongestStopKey = std::max(fLongestStopKey, key.StopLen);
    if (EndAtPar) fLongestStopKey = std::max<std::int16_t>(fLongestStopKey, 2);  // a paragraph end counts 2
    fGWOpt = fGWOpt + Options * TWordOptions{woFirstParWord, woFirstNonBlank};
    if (!Options.Contains(woMatchCase)) fGWOpt.Exclude(woMatchCase);

    fKeys.push_back(std::move(key));
    LinkToEarlier(fKeys, fKeys.size() - 1);
    fDelChecked = false;
    return Count() - 1;
}

void TStartStopKeyList::Clear() {
    fGWOpt = {woMatchCase};
    fKeys.clear();
    // The longest keys describe the keys held, so a reload does not inherit old lengths.
    fLongestStartKey = 0;
    fLongestStopKey = 0;
}

void TStartStopKeyList::SetUpperCaseType(TkpUpperCase Value) {
    if (Value == fUpperCaseType) return;
    fUpperCaseType = Value;
    for (StartStopInfo& key : fKeys) DeriveKeys(key, fUpperCaseType);
    // Previous and StartCheckLen compare the copies, which may now match differently, and the
    // check flags look at their first and last characters.
    for (std::size_t i = 0; i < fKeys.size(); ++i) LinkToEarlier(fKeys, i);
    fDelChecked = false;
}

void TStartStopKeyList::LoadFromIniStrings(const TStrings* IniStrings) {
    Clear();
    if (IniStrings == nullptr) return;
    for (int i = 0; i < IniStrings->Count(); ++i) {
        std::u16string keys;
        std::int32_t n[7];  // options, style, context, cursor, background, foreground, bit 0: ends at paragraph end
        if (!ReadKeyLine(IniStrings->Get(i), 7, keys, n)) continue;
        std::u16string start, stop;
        SplitStartStop(keys, start, stop);
        AddStartStopKey(start, stop, WordOptionsOf(n[0]), static_cast<std::uint8_t>(n[1]), n[2],
                        static_cast<std::int16_t>(n[3]), n[4], n[5], (n[6] & 1) != 0);
    }
}

void TStartStopKeyList::SaveToIniStrings(TStrings* IniStrings) const {
    if (IniStrings == nullptr) return;
    IniStrings->BeginUpdate();
    try {
        IniStrings->Clear();
        for (const StartStopInfo& key : fKeys) {
            const TKeywordInfo& a = key.Attributes;
            IniStrings->Add(KeyLine(key.StartKeyStr + u'|' + key.StopKeyStr,
                                    {static_cast<std::int32_t>(a.Options.Bits()), a.Style, a.ContextNumber, a.Cursor,
                                     a.Backgnd, a.Foregnd, static_cast<std::int32_t>(key.ssOptions.Bits()), key.Scope,
                                     key.Priority}));
        }
    } catch (...) {
        IniStrings->EndUpdate();
        throw;
    }
    IniStrings->EndUpdate();
}

void TStartStopKeyList::ReadData(TValueReader& Reader) {
    Reader.ReadListBegin();
    Clear();
    while (!Reader.EndOfList()) {
        const std::u16string start = Reader.ReadString();
        const std::u16string stop = Reader.ReadString();
        const std::int32_t options = Reader.ReadInteger();
        std::int32_t n[5];  // style, context, cursor, background, foreground
        for (std::int32_t& v : n) v = Reader.ReadInteger();
        bool hasScope = false;
        std::int32_t scope = 0, priority = 0;
        if (NextIsInteger(Reader)) {  // the older form with scope and priority before the Boolean
            hasScope = true;
            scope = Reader.ReadInteger();
            priority = Reader.ReadInteger();
        }
        const bool endAtPar = Reader.ReadBoolean();
        const bool extended = (options & 0x80) != 0;
        std::int32_t packed = 0;
        if (extended) {
            hasScope = true;
            scope = Reader.ReadInteger();
            priority = Reader.ReadInteger();
            packed = Reader.ReadInteger();
        }
        const TssOptions packedOptions = SsOptionsOf(packed & 15);
        // A paragraph stop from either place counts for the longest stop key too.
        const bool parStop = endAtPar || packedOptions.Contains(ssoParStop);
        const int index = AddStartStopKey(start, stop, WordOptionsOf(options), static_cast<std::uint8_t>(n[0]), n[1],
                                          static_cast<std::int16_t>(n[2]), n[3], n[4], parStop);
        StartStopInfo& key = fKeys[static_cast<std::size_t>(index)];
        if (hasScope) {
            key.Scope = scope;
            key.Priority = priority;
        }
        if (extended) {
            key.ssOptions = packedOptions;
            if (endAtPar) key.ssOptions.Include(ssoParStop);
            key.Extra = packed >> 4;  // floor division, so that a negative Extra reads back
        }
    }
    Reader.ReadListEnd();
    fDelChecked = false;
}

void TStartStopKeyList::WriteData(TValueWriter& Writer) const {
    // Refuse before writing anything rather than store an Extra that reads back wrong.
    for (const StartStopInfo& key : fKeys)
        if (key.Extra < kMinExtra || key.Extra > kMaxExtra) throw EWriteError("Extra value out of the stream form's range");
    Writer.WriteListBegin();
    for (const StartStopInfo& key : fKeys) {
        const TKeywordInfo& a = key.Attributes;
        Writer.WriteString(key.StartKeyStr);
        Writer.WriteString(key.StopKeyStr);
        Writer.WriteInteger(static_cast<std::int32_t>(a.Options.Bits() & kWordOptionBits) + 0x80);
        for (const std::int32_t v : {std::int32_t{a.Style}, a.ContextNumber, std::int32_t{a.Cursor}, a.Backgnd, a.Foregnd})
            Writer.WriteInteger(v);
        Writer.WriteBoolean(key.ssOptions.Contains(ssoParStop));
        Writer.WriteInteger(key.Scope);
        Writer.WriteInteger(key.Priority);
        Writer.WriteInteger(static_cast<std::int32_t>(key.ssOptions.Bits() & kSsOptionBits) + 16 * key.Extra);
    }
    Writer.WriteListEnd();
}

}  // namespace kesto
