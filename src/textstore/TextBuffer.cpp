/*
 * Keeps each text in one heap block, an eight-byte capacity followed by the characters, and hands
 * out a pointer to the characters, so the capacity query and the release both step back over the
 * header.
 */
#include "textstore/TextBuffer.h"

#include <cstddef>
#include <limits>
#include <new>

#include "platform/Exceptions.h"

namespace kesto {

namespace {

// The header keeps the text 8-byte aligned.
constexpr std::size_t kHeader = sizeof(std::int64_t);

std::byte* BlockOf(const char16_t* text) {
    return reinterpret_cast<std::byte*>(const_cast<char16_t*>(text)) - kHeader;
}

}  // namespace

char16_t* NewTextBuffer(std::int32_t capacity) {
    if (capacity < 1) RaiseInternalError();
    auto* block = static_cast<std::byte*>(::operator new(kHeader + std::size_t(capacity) * sizeof(char16_t)));
    *reinterpret_cast<std::int64_t*>(block) = capacity;
    return reinterpret_cast<char16_t*>(block + kHeader);
}

std::int32_t TextBufferCapacity(const char16_t* text) {
    if (text == nullptr) return 0;
    return static_cast<std::int32_t>(*reinterpret_cast<const std::int64_t*>(BlockOf(text)));
}

void FreeTextBuffer(char16_t* text) {
    if (text != nullptr) ::operator delete(BlockOf(text));
}

std::int32_t TextBufferSizeFor(std::int64_t length) {
    // Length 63 gives 64 and length 64 gives 66, one unit being the terminator's; the 64-bit sum
    // can exceed the 32-bit limit it is checked against.
    const std::int64_t size = length + length / 64 + 1;
    if (length < 0 || size > std::numeric_limits<std::int32_t>::max()) RaiseTextTooLong();
    return static_cast<std::int32_t>(size);
}

}  // namespace kesto
