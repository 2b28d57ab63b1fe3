#pragma once

#include <string>
#include <vector>

#include "formatting/KeyOptions.h"
#include "platform/Exceptions.h"
#include "platform/Sets.h"
#include "platform/Strings.h"
#include "platform/TaggedValues.h"

namespace kesto {

// One section definition: from a start key to its stop key.
struct StartStopInfo {
    TKeywordInfo Attributes;
    std::u16string StartKey, StopKey;        // as compared: upper-cased unless woMatchCase
    std::int16_t StartLen = 0, StopLen = 0;  // StopLen may be 0
    // The longest StartLen among this key and the keys added before it whose start key begins
    // with this one's.
    std::int16_t StartCheckLen = 0;
    std::u16string StartKeyStr, StopKeyStr;  // as supplied
    std::int32_t Scope = 0, Priority = 0, Extra = 0;
    // The first key added before this one with the same options and start key; -1 when none.
    std::int16_t Previous = -1;
    TssOptions ssOptions;
    // Whole-word checks at each end of each key, valid while the list's DelChecked is true.
    bool StartRightCheck = false, StartLeftCheck = false, StopRightCheck = false, StopLeftCheck = false;
};

// The section definitions of a control or highlighter, in matching priority order.
class TStartStopKeyList {
public:
    // Appends a definition and answers its index. Raises EKestopadError ("Key too long", "Too
    // many keys") for what would not fit the 16-bit record fields.
    int AddStartStopKey(const std::u16string& StartKey, const std::u16string& StopKey, TWordOptions Options,
                        std::uint8_t Style, std::int32_t ContextNumber, std::int16_t Cursor, TColor Backgnd, TColor Foregnd,
                        bool EndAtPar);
    void Clear();

    int Count() const { return static_cast<int>(fKeys.size()); }
    // Index errors raise "List index out of bounds".
    StartStopInfo& Key(int Index) {
        if (Index < 0 || Index >= Count()) RaiseListIndexError();
        return fKeys[static_cast<std::size_t>(Index)];
    }
    const StartStopInfo& Key(int Index) const { return const_cast<TStartStopKeyList*>(this)->Key(Index); }
    const std::vector<StartStopInfo>& Keys() const { return fKeys; }

    TkpUpperCase UpperCaseType() const { return fUpperCaseType; }
    void SetUpperCaseType(TkpUpperCase Value);
    std::int16_t LongestStartKey() const { return fLongestStartKey; }
    std::int16_t LongestStopKey() const { return fLongestStopKey; }
    TWordOptions GlobalWordOptions() const { return fGWOpt; }
    bool DelChecked() const { return fDelChecked; }
    void SetDelChecked(bool Value) { fDelChecked = Value; }

    // Text form: one "start|stop=options,style,context,cursor,background,foreground,ssoptions,
    // scope,priority," line each. Loading clears first.
    virtual void LoadFromIniStrings(const TStrings* IniStrings);
    virtual void SaveToIniStrings(TStrings* IniStrings) const;
    // Component-stream form (property "Keys").
    void ReadData(TValueReader& Reader);
    void WriteData(TValueWriter& Writer) const;

    virtual ~TStartStopKeyList() = default;

private:
    std::vector<StartStopInfo> fKeys;
    TkpUpperCase fUpperCaseType = kpuAscii;
    TWordOptions fGWOpt{woMatchCase};
    std::int16_t fLongestStartKey = 0, fLongestStopKey = 0;
    bool fDelChecked = false;
};

}  // namespace kesto
