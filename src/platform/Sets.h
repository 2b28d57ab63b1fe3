#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kesto {

// A set of the members 0 .. N-1 of E (an enumeration or an integer type), one bit per member
// in member order, packed into (N + 7) / 8 bytes. Bit k of byte k / 8 is member k, so the
// numeric value of a set of up to 64 members matches its stored form.
// Packed so it may stand in packed records; its bytes need no alignment anyway.
template <typename E, int N>
class [[gnu::packed]] TSet {
    static_assert(N > 0 && N <= 256);
    static constexpr int kBytes = (N + 7) / 8;

public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members) {
        for (E m : members) Include(m);
    }

    // Members from a numeric value (bit k = member k); bits beyond N are dropped.
    static constexpr TSet FromBits(std::uint64_t bits) {
        static_assert(N <= 64);
        TSet s;
        for (int i = 0; i < kBytes; ++i) s.fBytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        s.Trim();
        return s;
    }
    constexpr std::uint64_t Bits() const {
        static_assert(N <= 64);
        std::uint64_t bits = 0;
        for (int i = 0; i < kBytes; ++i) bits |= std::uint64_t{fBytes[i]} << (8 * i);
        return bits;
    }

    constexpr bool Contains(E m) const {
        const int i = Index(m);
        return i >= 0 && i < N && (fBytes[i >> 3] >> (i & 7) & 1) != 0;
    }
    constexpr void Include(E m) {
        const int i = Index(m);
        if (i >= 0 && i < N) fBytes[i >> 3] = static_cast<std::uint8_t>(fBytes[i >> 3] | (1u << (i & 7)));
    }
    constexpr void Exclude(E m) {
        const int i = Index(m);
        if (i >= 0 && i < N) fBytes[i >> 3] = static_cast<std::uint8_t>(fBytes[i >> 3] & ~(1u << (i & 7)));
    }
    constexpr void Toggle(E m) {
        if (Contains(m)) Exclude(m); else Include(m);
    }
    constexpr void Set(E m, bool on) {
        if (on) Include(m); else Exclude(m);
    }

    constexpr bool Empty() const {
        for (std::uint8_t b : fBytes)
            if (b != 0) return false;
        return true;
    }

    friend constexpr TSet operator+(TSet a, const TSet& b) {
        for (int i = 0; i < kBytes; ++i) a.fBytes[i] = static_cast<std::uint8_t>(a.fBytes[i] | b.fBytes[i]);
        return a;
    }
    friend constexpr TSet operator-(TSet a, const TSet& b) {
        for (int i = 0; i < kBytes; ++i) a.fBytes[i] = static_cast<std::uint8_t>(a.fBytes[i] & ~b.fBytes[i]);
        return a;
    }
    friend constexpr TSet operator*(TSet a, const TSet& b) {
        for (int i = 0; i < kBytes; ++i) a.fBytes[i] = static_cast<std::uint8_t>(a.fBytes[i] & b.fBytes[i]);
        return a;
    }
    friend constexpr bool operator==(const TSet&, const TSet&) = default;

private:
    static constexpr int Index(E m) { return static_cast<int>(m); }
    constexpr void Trim() {
        if constexpr (N % 8 != 0) fBytes[kBytes - 1] = static_cast<std::uint8_t>(fBytes[kBytes - 1] & ((1u << (N % 8)) - 1));
    }

    std::array<std::uint8_t, kBytes> fBytes{};
};

// A set of 256 byte values, as used for delimiters.
using TByteSet = TSet<std::uint8_t, 256>;

}  // namespace kesto
