#pragma once

#include <memory>

namespace kesto {

// Raises a flag (or a counter) of a control for a scope and restores it however the scope is
// left, also by an exception, unless a handler destroyed the control meanwhile: `alive` is
// the control's liveness token.
class TRaisedFlag {
public:
    TRaisedFlag(bool& flag, std::shared_ptr<bool> alive) : fFlag(flag), fAlive(std::move(alive)) { fFlag = true; }
    TRaisedFlag(const TRaisedFlag&) = delete;
    TRaisedFlag& operator=(const TRaisedFlag&) = delete;
    ~TRaisedFlag() {
        if (*fAlive) fFlag = false;
    }

private:
    bool& fFlag;
    std::shared_ptr<bool> fAlive;
};

class TRaisedCount {
public:
    TRaisedCount(int& count, std::shared_ptr<bool> alive) : fCount(count), fAlive(std::move(alive)) { ++fCount; }
    TRaisedCount(const TRaisedCount&) = delete;
    TRaisedCount& operator=(const TRaisedCount&) = delete;
    ~TRaisedCount() { Lower(); }
    // Lowers the count before the scope ends; once only.
    void Lower() {
        if (fRaised && *fAlive) --fCount;
        fRaised = false;
    }

private:
    int& fCount;
    std::shared_ptr<bool> fAlive;
    bool fRaised = true;
};

// Sets a field of a control for a scope and puts the old value back however the scope is left,
// unless a handler destroyed the control meanwhile.
template <typename T>
class TRestored {
public:
    TRestored(T& field, T value, std::shared_ptr<bool> alive) : fField(field), fOld(field), fAlive(std::move(alive)) {
        fField = value;
    }
    TRestored(const TRestored&) = delete;
    TRestored& operator=(const TRestored&) = delete;
    ~TRestored() {
        if (*fAlive) fField = fOld;
    }

private:
    T& fField;
    T fOld;
    std::shared_ptr<bool> fAlive;
};

}  // namespace kesto
