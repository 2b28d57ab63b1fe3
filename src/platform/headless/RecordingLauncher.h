#pragma once

#include <string>
#include <vector>

#include "platform/AddressLauncher.h"

namespace kesto {

// A launcher for tests: it opens nothing and keeps what it was asked to open, the questions
// it was asked and what it told, in order. Every question gets Answer; Open answers Failure.
class TRecordingLauncher : public IAddressLauncher {
public:
    std::u16string Open(const std::u16string& Address) override {
        Opened.push_back(Address);
        return Failure;
    }
    bool Ask(const std::u16string& Question) override {
        Asked.push_back(Question);
        return Answer;
    }
    void Tell(const std::u16string& Message) override { Told.push_back(Message); }
    void Clear() {
        Opened.clear();
        Asked.clear();
        Told.clear();
    }

    std::vector<std::u16string> Opened, Asked, Told;
    bool Answer = true;
    std::u16string Failure;
};

}  // namespace kesto
