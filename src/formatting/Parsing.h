#pragma once

#include <cstdint>

#include "textstore/DynInfo.h"

namespace kesto {

class IParseHost;
class TKestoNavigator;

// A record of the styling commands: active, not made by parsing.
inline bool IsFixedRecord(const DynInfoRec& rec) { return rec.IsActive() && rec.Level == -1; }

// Keywords may match where rec is in force: outside every item with a context, or (with
// ResetKeywords) inside keyword records.
bool KeywordsAllowed(const DynInfoRec& rec, bool ResetKeywords);
// Start keys may match where rec is in force: anywhere but inside a section.
bool StartKeysAllowed(const DynInfoRec& rec);
// The two records stand for the same section state (styles and colours aside).
bool SameSectionState(const DynInfoRec& a, const DynInfoRec& b);

// The section pass over Start..Stop (in practice one paragraph): writes the records that open
// and close sections, carries the state into the next paragraphs' start attributes, and stops
// where its result agrees with Expected, the state that was in force at the end before.
// Stop ends where parsing ended, never before where it was.
void ParseSections(TKestoNavigator& Start, TKestoNavigator& Stop, DynInfoRec& Expected);
void ParseSections(IParseHost& Host, TKestoNavigator& Start, TKestoNavigator& Stop, DynInfoRec& Expected);

// The keyword pass over Start..Stop of one paragraph. Each keyword written moves Start and
// Stop forward to its end when they lie before it.
void ParseKeywords(TKestoNavigator& Start, TKestoNavigator& Stop);
void ParseKeywords(IParseHost& Host, TKestoNavigator& Start, TKestoNavigator& Stop);

// The two searches of the section pass over From..To of one paragraph; only inside a pass.
bool FindStopKey(TKestoNavigator& From, TKestoNavigator& To);
bool FindStartKey(TKestoNavigator& From, TKestoNavigator& To);

// The parse host of a navigator's control; "Internal Kestopad error" when it has none.
IParseHost& ParseHostOf(const TKestoNavigator& nav);

}  // namespace kesto
