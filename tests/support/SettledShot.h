#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include <QImage>
#include <QScreen>
#include <QWidget>

#include "support/PumpEvents.h"

namespace kesto::test {

// The widget as the X screen shows it once it has stopped changing: the same grab five times
// 50 ms apart. After five seconds of change, the last grab, with Settled false.
inline QImage SettledShot(const QWidget& Widget, bool* Settled = nullptr) {
    const auto grab = [&] {
        const QPoint at = Widget.mapToGlobal(QPoint(0, 0));
        return Widget.screen()->grabWindow(0, at.x(), at.y(), Widget.width(), Widget.height()).toImage();
    };
    QImage last = grab();
    for (int i = 0; i < 100; ++i) {
        const auto pause = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        Pump([&] { return std::chrono::steady_clock::now() >= pause; });
        QImage next = grab();
        if (next == last && i >= 4) {
            if (Settled != nullptr) *Settled = true;
            return next;
        }
        last = std::move(next);
    }
    if (Settled != nullptr) *Settled = false;
    return last;
}

// Pixels of the rectangle that differ from its most common colour: how much a part of a shot
// shows.
inline int Ink(const QImage& Shot, const QRect& Area) {
    std::map<QRgb, int> counts;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) ++counts[Shot.pixel(x, y)];
    int most = 0, total = 0;
    for (const auto& [colour, count] : counts) {
        most = std::max(most, count);
        total += count;
    }
    return total - most;
}

}  // namespace kesto::test
