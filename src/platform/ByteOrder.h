/*
 * Builds wider values from narrower ones, byte by byte, so the host's byte order and alignment do
 * not matter. PutLE32 of 0x11223344 stores 44 33 22 11.
 */
#pragma once

#include <cstdint>

namespace kesto {

// Little-endian access to byte images of stored and exchanged formats.

inline void PutLE16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutLE32(std::uint8_t* p, std::uint32_t v) {
    PutLE16(p, static_cast<std::uint16_t>(v));
    PutLE16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

inline void PutLE64(std::uint8_t* p, std::uint64_t v) {
    PutLE32(p, static_cast<std::uint32_t>(v));
    PutLE32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

inline std::uint16_t GetLE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The upper half is widened before the shift; as a promoted int, 0x8000 << 16 would not fit.
inline std::uint32_t GetLE32(const std::uint8_t* p) { return GetLE16(p) | (std::uint32_t{GetLE16(p + 2)} << 16); }

inline std::uint64_t GetLE64(const std::uint8_t* p) { return GetLE32(p) | (std::uint64_t{GetLE32(p + 4)} << 32); }

}  // namespace kesto
