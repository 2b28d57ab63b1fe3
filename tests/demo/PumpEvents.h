#pragma once

#include <QCoreApplication>

#include <chrono>
#include <functional>

namespace kesto::test {

// Runs Qt's events until Done says so or ten seconds have passed; answers Done.
inline bool Pump(const std::function<bool()>& Done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Done() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

}  // namespace kesto::test
