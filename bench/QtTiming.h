#pragma once

// Timing work on Qt's event loop, for the benchmarks that run beside a Qt peer.
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace kesto::bench {

struct TTimes {
    double Median = 0, P90 = 0, P99 = 0;
};

inline constexpr int kWarmUps = 3;

// Times Work Runs times, in milliseconds, after kWarmUps unmeasured runs; Prepare runs untimed
// before each.
inline TTimes Measure(const std::function<void()>& Work, int Runs, const std::function<void()>& Prepare = {}) {
    for (int i = 0; i < kWarmUps; ++i) {
        if (Prepare) Prepare();
        Work();
    }
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        if (Prepare) Prepare();
        const auto begin = std::chrono::steady_clock::now();
        Work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    return {at(0.5), at(0.9), at(0.99)};
}

// Paints what Qt has waiting, and the further paint that painting may have asked for (a widget
// asking while it paints gets an UpdateLater first), before returning.
inline void Flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

inline void Settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    Flush();
}

}  // namespace kesto::bench
