/*
 * Fills the keyword and section lists of the language highlighters, either one key at a time or
 * from stored text lines. Both loaders empty the list, split each line into key text and numbers,
 * and pass the result to the matching add method. That method lets the base list create the entry,
 * then writes scope and priority into it through the returned index.
 */
#include "highlighters/ExtKeyLists.h"

#include "formatting/KeyForms.h"
#include "platform/Exceptions.h"

namespace kesto {

namespace {

// Two more numbers after the ones a line always has, when anything follows them.
bool ReadScopeAndPriority(std::u16string_view Rest, std::int32_t& Scope, std::int32_t& Priority) {
    // With nothing left on the line, Scope and Priority stay untouched, so callers set them to 0
    // first; the false result also marks the shorter line form.
    if (Rest.empty()) return false;
    std::int32_t n[2];
    std::u16string_view bad;
    if (!ConvertNumbers(Rest, 2, n, bad)) RaiseBadInteger(bad);
    Scope = n[0];
    Priority = n[1];
    return true;
}

// Scope and priority are 16-bit where they are given.
std::int16_t Clamp16(std::int32_t Value) {
    // Saturates instead of wrapping: a priority of 40000 becomes 32767, the top priority that
    // opens everywhere, where a plain cast would give -25536.
    return static_cast<std::int16_t>(Value < INT16_MIN ? INT16_MIN : Value > INT16_MAX ? INT16_MAX : Value);
}

}  // namespace

int TExtKeywordList::AddExtKeyWord(const std::u16string& KeyWord, TWordOptions Options, std::uint8_t Style,
                                   std::int32_t ContextNumber, std::int16_t Scope, std::int16_t Priority,
                                   std::int16_t Cursor, TColor Backgnd, TColor Foregnd) {
    const int index = AddKeyWord(KeyWord, Options, Style, ContextNumber, Cursor, Backgnd, Foregnd);
    TKeyInfoLen& key = Key(index);
    key.Scope = Scope;
    key.Priority = Priority;
    return index;
}

void TExtKeywordList::LoadFromIniStrings(const TStrings* IniStrings) {
    TUpdateBracket bracket(*this);
    Clear();
    // A null IniStrings leaves the list empty, since it has already been cleared.
    for (int i = 0; IniStrings != nullptr && i < IniStrings->Count(); ++i) {
        const std::u16string line = IniStrings->Get(i);
        std::u16string keyword;
        std::int32_t n[6];  // options, style, context, cursor, background, foreground
        std::u16string_view rest;
        if (!ReadKeyLine(line, 6, keyword, n, &rest)) continue;
        std::int32_t scope = 0, priority = 0;
        ReadScopeAndPriority(rest, scope, priority);
        // The style keeps only its low eight bits, so 256 is stored as 0, while scope, priority
        // and cursor are clamped.
        AddExtKeyWord(keyword, WordOptionsOf(n[0]), static_cast<std::uint8_t>(n[1]), n[2], Clamp16(scope),
                      Clamp16(priority), Clamp16(n[3]), n[4], n[5]);
    }
}

int TExtStartStopList::AddExStartStopKey(const std::u16string& StartKey, const std::u16string& StopKey,
                                         TWordOptions Options, std::uint8_t Style, std::int32_t ContextNumber,
                                         std::int16_t Scope, std::int16_t Priority, std::int16_t Cursor, TColor Backgnd,
                                         TColor Foregnd, TssOptions ssOptions) {
    // The base list is told only about the paragraph stop; the full option set is stored in the
    // entry below.
    const int index = AddStartStopKey(StartKey, StopKey, Options, Style, ContextNumber, Cursor, Backgnd, Foregnd,
                                      ssOptions.Contains(ssoParStop));
    StartStopInfo& key = Key(index);
    key.Scope = Scope;
    key.Priority = Priority;
    key.ssOptions = ssOptions;
    return index;
}

void TExtStartStopList::LoadFromIniStrings(const TStrings* IniStrings) {
    Clear();
    for (int i = 0; IniStrings != nullptr && i < IniStrings->Count(); ++i) {
        const std::u16string line = IniStrings->Get(i);
        std::u16string keys;
        std::int32_t n[7];  // options, style, context, cursor, background, foreground, then the seventh value
        std::u16string_view rest;
        if (!ReadKeyLine(line, 7, keys, n, &rest)) continue;
        std::int32_t scope = 0, priority = 0;
        const bool extended = ReadScopeAndPriority(rest, scope, priority);
        // The seventh value is an option set only when scope and priority follow it. On a shorter
        // line, 4 gives just ssoParStop and 0 gives no options.
        const TssOptions options = extended ? SsOptionsOf(n[6]) : n[6] != 0 ? TssOptions{ssoParStop} : TssOptions{};
        std::u16string start, stop;
        // One text field holds both keys, so it is split before the section is added.
        SplitStartStop(keys, start, stop);
        AddExStartStopKey(start, stop, WordOptionsOf(n[0]), static_cast<std::uint8_t>(n[1]), n[2], Clamp16(scope),
                          Clamp16(priority), Clamp16(n[3]), n[4], n[5], options);
    }
}

}  // namespace kesto
