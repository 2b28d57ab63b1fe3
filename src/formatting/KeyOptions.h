#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Colors.h"
#include "platform/Sets.h"

namespace kesto {

enum TWordOption { woMatchCase, woWholeWordsOnly, woFirstParWord, woFirstNonBlank, woStartPar };
using TWordOptions = TSet<TWordOption, 8>;

enum TssOption { ssoParStop, ssoDelStop, ssoCollapsible };
using TssOptions = TSet<TssOption, 8>;

enum TkpUpperCase { kpuAscii, kpuAnsi, kpuUserDefined };

// Upper-cases a zero-terminated text in place for kpuUserDefined; unassigned unless the host
// sets it (kpuAscii applies then).
using TUserUpperCaseProc = void (*)(char16_t* Text);
extern TUserUpperCaseProc UserUpperCaseProc;

// Upper-cases Length code units of Text in place with the function Kind selects; the length
// never changes. (A user procedure sees a zero-terminated copy.)
void UpperCaseText(TkpUpperCase Kind, char16_t* Text, std::size_t Length);
std::u16string UpperCased(TkpUpperCase Kind, std::u16string_view Text);

// Keys, keyword lists and key indexes are 16-bit in the records that carry them.
inline constexpr int kMaxKeyLength = 32767;
inline constexpr int kMaxKeyCount = 32767;

// The attribute part of every key (16 bytes, packed).
struct [[gnu::packed]] TKeywordInfo {
    TWordOptions Options;
    std::uint8_t Style = 0;  // bits 0-5: bold, italic, underline, strike-out, highlight, alternate font
    std::int32_t ContextNumber = 0;
    std::int16_t Cursor = 0;
    TColor Backgnd = clNone;
    TColor Foregnd = clNone;

    friend bool operator==(const TKeywordInfo&, const TKeywordInfo&) = default;
};
static_assert(sizeof(TKeywordInfo) == 16);

}  // namespace kesto
