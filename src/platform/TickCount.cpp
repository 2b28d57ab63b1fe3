/*
 * Answers the time in milliseconds from the installed source, or from the steady clock when there
 * is none, through one atomic pointer.
 */
#include "platform/TickCount.h"

#include <atomic>
#include <chrono>

namespace kesto {

namespace {

std::atomic<TTickSource*> gTickSource{nullptr};

}  // namespace

std::uint32_t GetTickCount() {
    if (TTickSource* source = gTickSource.load(std::memory_order_acquire)) return source->Now();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Keeps the low 32 bits: 4294967301 ms gives 5.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

TTickSource* SetTickSource(TTickSource* source) { return gTickSource.exchange(source, std::memory_order_acq_rel); }

}  // namespace kesto
