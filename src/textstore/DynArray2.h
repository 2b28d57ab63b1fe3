#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/Exceptions.h"

namespace kesto {

// An array of plain records kept in fixed blocks, so that growing never moves an element.
// Element i lives in block i / ElementsPerBuffer() at slot i % ElementsPerBuffer().
template <typename T>
class TDynArray2 {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit TDynArray2(std::int16_t elementsPerBuffer = static_cast<std::int16_t>(32768 / sizeof(T)))
        : fElementsPerBuffer(elementsPerBuffer) {}
    virtual ~TDynArray2() = default;
    TDynArray2(const TDynArray2&) = delete;
    TDynArray2& operator=(const TDynArray2&) = delete;

    std::int32_t Count() const { return fCount; }
    std::int32_t Capacity() const { return fCapacity; }
    std::int16_t ElementsPerBuffer() const { return fElementsPerBuffer; }

    // Keeps (v - 1) / ElementsPerBuffer() + 1 blocks, so even 0 keeps one; never fewer than
    // Count needs. New blocks hold undefined records.
    void SetCapacity(std::int32_t v) {
        v = std::max(v, fCount);
        const std::int32_t blocks = (v - 1) / fElementsPerBuffer + 1;
        const auto oldBlocks = static_cast<std::int32_t>(fList.size());
        fList.resize(static_cast<std::size_t>(blocks));
        for (std::int32_t b = oldBlocks; b < blocks; ++b)
            fList[static_cast<std::size_t>(b)].reset(new T[static_cast<std::size_t>(fElementsPerBuffer)]);
        fCapacity = blocks * fElementsPerBuffer;
    }

    // Negative counts are 0; growing past the capacity raises it; shrinking keeps the blocks.
    void SetCount(std::int32_t v) {
        v = std::max(v, 0);
        if (v == fCount) return;
        if (v > fCapacity) SetCapacity(v);
        fCount = v;
    }

    std::int32_t Add(const T& item) {
        SetCount(fCount + 1);
        *Slot(fCount - 1) = item;
        return fCount - 1;
    }

    // Raises "List index out of bounds" outside 0 .. Count - 1.
    T* ItemPtr(std::int32_t i) {
        if (i < 0 || i >= fCount) RaiseListIndexError();
        return Slot(i);
    }
    const T* ItemPtr(std::int32_t i) const { return const_cast<TDynArray2*>(this)->ItemPtr(i); }

protected:
    // Calls f on every element from `from` to the last one, walking each block with a pointer.
    template <typename F>
    void ForEachFrom(std::int32_t from, F f) {
        ForEachIn(from, fCount, f);
    }

    // Calls f on the elements from index `from` up to, not including, `to`.
    template <typename F>
    void ForEachIn(std::int32_t from, std::int32_t to, F f) {
        from = std::max(from, 0);
        to = std::min(to, fCount);
        std::int32_t block = from / fElementsPerBuffer;
        std::int32_t slot = from % fElementsPerBuffer;
        std::int32_t left = to - from;
        while (left > 0) {
            const std::int32_t n = std::min(left, fElementsPerBuffer - slot);
            T* p = fList[static_cast<std::size_t>(block)].get() + slot;
            for (T* end = p + n; p != end; ++p) f(*p);
            left -= n;
            ++block;
            slot = 0;
        }
    }

    // Moves n elements from index `from` to index `to` (both ranges below Count); the ranges
    // may overlap. Copies whole runs between block boundaries.
    void MoveElements(std::int32_t from, std::int32_t to, std::int32_t n) {
        if (n <= 0 || from == to) return;
        const std::int32_t per = fElementsPerBuffer;
        if (to > from) {
            for (std::int32_t left = n; left > 0;) {
                const std::int32_t srcEnd = from + left;
                const std::int32_t dstEnd = to + left;
                const std::int32_t k = std::min({left, (srcEnd - 1) % per + 1, (dstEnd - 1) % per + 1});
                std::memmove(Slot(dstEnd - k), Slot(srcEnd - k), static_cast<std::size_t>(k) * sizeof(T));
                left -= k;
            }
        } else {
            for (std::int32_t done = 0; done < n;) {
                const std::int32_t src = from + done;
                const std::int32_t dst = to + done;
                const std::int32_t k = std::min({n - done, per - src % per, per - dst % per});
                std::memmove(Slot(dst), Slot(src), static_cast<std::size_t>(k) * sizeof(T));
                done += k;
            }
        }
    }

private:
    T* Slot(std::int32_t i) {
        return fList[static_cast<std::size_t>(i / fElementsPerBuffer)].get() + i % fElementsPerBuffer;
    }

    std::vector<std::unique_ptr<T[]>> fList;
    std::int32_t fCount = 0;
    std::int32_t fCapacity = 0;
    const std::int16_t fElementsPerBuffer;
};

}  // namespace kesto
