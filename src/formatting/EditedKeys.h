#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formatting/KeyOptions.h"
#include "formatting/KeywordList.h"
#include "formatting/StartStopKeyList.h"

namespace kesto {

// What the keyword editor keeps of a key besides its text: its attribute, its section options
// (start-stop keys only) and, for the extended lists, its scope and priority.
struct TKeyWorkRecord {
    // A new key: context 1, no colours, nothing else.
    TKeywordInfo Attributes{{}, 0, 1, 0, -1, -1};
    TssOptions SectionOptions;
    std::int32_t Scope = 0, Priority = 0;

    friend bool operator==(const TKeyWorkRecord&, const TKeyWorkRecord&) = default;
};

// One key as the editor holds it: the keyword or start key, the stop key (empty for keywords)
// and its record.
struct TEditedKey {
    std::u16string Key, Stop;
    TKeyWorkRecord Record;

    friend bool operator==(const TEditedKey&, const TEditedKey&) = default;
};
using TEditedKeys = std::vector<TEditedKey>;

// The keys of a list, in its order.
TEditedKeys EditedKeysOf(const TKeywordList& List);
TEditedKeys EditedKeysOf(const TStartStopKeyList& List);

// Whether a key is left out of lists and files: a keyword or a start key must have a text.
inline bool IsEmptyKey(const TEditedKey& Key) { return Key.Key.empty(); }

// Makes List hold Keys in order, leaving out the empty ones. Keys that would not fit the lists'
// 16-bit fields raise EKestopadError ("Key too long", "Too many keys") before the list is
// touched.
void FillKeyList(TKeywordList& List, const TEditedKeys& Keys);
void FillKeyList(TStartStopKeyList& List, const TEditedKeys& Keys);

}  // namespace kesto
