#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace kesto::bench {

// Single operations timed one by one, where the spread matters as much as the total.
using Clock = std::chrono::steady_clock;

inline double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

inline double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

// The median and 99th percentile of times (µs) as the counters prefix + "median_us" and prefix + "p99_us".
inline void ReportPercentiles(benchmark::State& state, const std::string& prefix, const std::vector<double>& times) {
    state.counters[prefix + "median_us"] = Percentile(times, 0.5);
    state.counters[prefix + "p99_us"] = Percentile(times, 0.99);
}

}  // namespace kesto::bench
