#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Colors.h"
#include "platform/Sets.h"

namespace kesto {

enum dInfoCollpsState { kpdCollapsible, kpdCollapsed };
using dInfoCollpsStates = TSet<dInfoCollpsState, 2>;

// DynStyle bits beyond the six style bits.
inline constexpr std::uint8_t kDynContentDependent = 0x40;
inline constexpr std::uint8_t kDynActive = 0x80;

inline constexpr int kKeyLevels = 16;

// One dynamic attribute record: from DynOffset on, its attribute is in force until the next
// record or the paragraph end. As a paragraph's start attribute, DynOffset is the number of
// paragraphs sharing the record. A default record equals NullDyn.
struct DynInfoRec {
    std::int32_t DynOffset = 0;
    std::uint8_t DynStyle = 0;
    std::int8_t Level = 0;
    std::int8_t CollpsLevel = 0;
    dInfoCollpsStates CollpsState;
    TColor Backgnd = -1;
    TColor Foregnd = -1;
    std::int32_t Context = 0;
    std::int16_t Cursor = 0;
    std::array<std::int16_t, kKeyLevels> KeyIndex{};
    std::uint16_t StartKlen = 0;
    std::uint16_t StopKLen = 0;

    // StartKlen and StopKLen seen as one 32-bit value, StartKlen in the low half.
    std::uint32_t Klen() const { return StartKlen | (std::uint32_t{StopKLen} << 16); }
    void SetKlen(std::uint32_t v) {
        StartKlen = static_cast<std::uint16_t>(v);
        StopKLen = static_cast<std::uint16_t>(v >> 16);
    }

    bool IsActive() const { return (DynStyle & kDynActive) != 0; }

    friend bool operator==(const DynInfoRec&, const DynInfoRec&) = default;
};

using TDynInfoArray = std::vector<DynInfoRec>;

// StartKlen and StopKLen are 16-bit. A reach that does not fit is stored as the largest value,
// which reads as "at least this far": an edit any distance past such a record goes back to it.
inline constexpr std::uint16_t kLongestKeyLength = 65535;

// Every key length written into a record goes through this.
constexpr std::uint16_t KeyLength16(std::int64_t length) {
    return length <= 0 ? 0 : length >= kLongestKeyLength ? kLongestKeyLength : static_cast<std::uint16_t>(length);
}

// Whether a change `distance` characters from a record can touch a key reaching keyLength.
constexpr bool KeyReaches(std::uint16_t keyLength, std::int64_t distance) {
    return keyLength == kLongestKeyLength || distance <= keyLength;
}

// The shared "no attribute" record: never freed, never written.
extern DynInfoRec NullDyn;

// Level for a record made by section parsing (both top bits set), else -1.
inline int DynSectionLevel(const DynInfoRec& rec) { return rec.DynStyle >= 192 ? rec.Level : -1; }

// A keyword's record, as opposed to a section's: keyed, its own level's index a keyword's.
inline bool IsKeywordRecord(const DynInfoRec& rec) {
    return (rec.DynStyle & (kDynActive | kDynContentDependent)) == (kDynActive | kDynContentDependent) && rec.Level >= 0 &&
           rec.Level < kKeyLevels && rec.KeyIndex[static_cast<std::size_t>(rec.Level)] >= 0;
}

// CollpsLevel of an active record, else 0.
inline int DynCollapseLevel(const DynInfoRec& rec) { return rec.IsActive() ? rec.CollpsLevel : 0; }

// A heap copy of rec with a sharing count of 1.
DynInfoRec* DynClone(const DynInfoRec& rec);

// Drops one share of a heap copy and frees it with the last; null and NullDyn are left alone.
void DynRelease(DynInfoRec* rec);

// The 58-byte little-endian image of a record carried by stored and exchanged formats:
// DynOffset 0, DynStyle 4, Level 5, CollpsLevel 6, CollpsState 7, Backgnd 8, Foregnd 12,
// Context 16, Cursor 20, KeyIndex 22 (16 x 16 bits), StartKlen 54, StopKLen 56.
inline constexpr std::size_t DynInfoImageSize = 58;
using TDynInfoImage = std::array<std::uint8_t, DynInfoImageSize>;

TDynInfoImage WriteDynInfoImage(const DynInfoRec& rec);
DynInfoRec ReadDynInfoImage(std::span<const std::uint8_t, DynInfoImageSize> image);

}  // namespace kesto
