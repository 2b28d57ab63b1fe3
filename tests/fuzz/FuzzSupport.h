#pragma once

// What every fuzz target shares: its input split into parts, small choices read from a part,
// and the properties it checks, each by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kesto {
class TKestopad;
}

namespace kesto::fuzz {

// Parts of an input stand between these bytes, which none of the forms written by the seed
// program produce.
inline constexpr std::string_view kPartMark{"\xFF\x00\xFE\x01", 4};

// The first Count parts of Data (the last one takes the rest); missing parts are empty.
std::vector<std::string_view> SplitParts(const std::uint8_t* Data, std::size_t Size, std::size_t Count);
std::string JoinParts(const std::vector<std::string>& Parts);

// Small numbers read one after another from a part; zeros once it is used up, so that every
// input means something.
class TChoices {
public:
    explicit TChoices(std::string_view Bytes) : fBytes(Bytes) {}
    std::uint8_t Byte();
    std::uint16_t Word();
    bool Flag() { return (Byte() & 1) != 0; }
    // 0 .. Count - 1; 0 when Count is 0.
    std::uint32_t Below(std::uint32_t Count);
    bool Done() const { return fAt >= fBytes.size(); }

private:
    std::string_view fBytes;
    std::size_t fAt = 0;
};

// UTF-8 bytes as text; malformed ones become U+FFFD.
std::u16string TextOf(std::string_view Utf8);
// Bytes taken two at a time as UTF-16 code units, low byte first; an odd last byte is dropped.
std::u16string UnitsOf(std::string_view Bytes);
std::string BytesOf(std::u16string_view Units);

// Whether the named check runs. KESTO_FUZZ_PENDING (a comma-separated list) names checks that
// wait for a fault to be mended elsewhere; scripts/fuzz.sh sets it from tests/fuzz/pending.
bool Checking(std::string_view Check);

// Reports a broken property and aborts, so that the fuzzer keeps the input that broke it.
[[noreturn]] void Broken(std::string_view Check, const std::string& Detail);

// Detail makes the report, only when it is needed.
template <class TDetail>
void Require(bool Holds, std::string_view Check, TDetail&& Detail) {
    if (!Holds) Broken(Check, Detail());
}

// The control's own consistency check and the store's bookkeeping rules.
void RequireConsistent(TKestopad& Pad, const std::string& When);

// Text shown in a report: UTF-8, with control characters escaped.
std::string Shown(std::u16string_view Text);

}  // namespace kesto::fuzz
