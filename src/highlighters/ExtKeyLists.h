#pragma once

#include <cstdint>
#include <string>

#include "formatting/KeywordList.h"
#include "formatting/StartStopKeyList.h"

namespace kesto {

// The keyword list of the language highlighters: each keyword also has a scope (the context in
// which it may appear) and a priority (which lets it open over items of lower priority).
class TExtKeywordList : public TKeywordList {
public:
    int AddExtKeyWord(const std::u16string& KeyWord, TWordOptions Options, std::uint8_t Style, std::int32_t ContextNumber,
                      std::int16_t Scope, std::int16_t Priority, std::int16_t Cursor, TColor Backgnd, TColor Foregnd);
    // Lines as saving writes them: six numbers, then scope and priority when anything follows.
    void LoadFromIniStrings(const TStrings* IniStrings) override;
};

// The section list of the language highlighters: scope, priority and all the section options.
class TExtStartStopList : public TStartStopKeyList {
public:
    int AddExStartStopKey(const std::u16string& StartKey, const std::u16string& StopKey, TWordOptions Options,
                          std::uint8_t Style, std::int32_t ContextNumber, std::int16_t Scope, std::int16_t Priority,
                          std::int16_t Cursor, TColor Backgnd, TColor Foregnd, TssOptions ssOptions);
    // Lines as saving writes them: six numbers, the section options, scope and priority. An
    // older line ends after the seventh value, which then only says whether the section stops
    // at the paragraph end.
    void LoadFromIniStrings(const TStrings* IniStrings) override;
};

}  // namespace kesto
