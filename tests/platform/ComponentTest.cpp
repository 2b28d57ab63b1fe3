#include <gtest/gtest.h>

#include <vector>

#include "platform/Component.h"

namespace kesto {
namespace {

// Records what it is told, and drops its reference to a component that goes away.
class TWatcher : public TComponent {
public:
    using TComponent::TComponent;
    TComponent* fLinked = nullptr;
    std::vector<TOperation> fTold;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        fTold.push_back(Operation);
        if (Operation == opRemove && AComponent == fLinked) fLinked = nullptr;
    }
};

TEST(Component, OwnerFreesWhatItOwns) {
    int alive = 0;
    struct TCounted : TComponent {
        int& fAlive;
        TCounted(TComponent* owner, int& a) : TComponent(owner), fAlive(a) { ++fAlive; }
        ~TCounted() override { --fAlive; }
    };
    {
        TWatcher owner;
        new TCounted(&owner, alive);
        auto* second = new TCounted(&owner, alive);
        EXPECT_EQ(owner.ComponentCount(), 2);
        delete second;  // leaves its owner's list
        EXPECT_EQ(owner.ComponentCount(), 1);
        EXPECT_EQ(owner.fTold, (std::vector<TOperation>{opInsert, opInsert, opRemove}));
    }
    EXPECT_EQ(alive, 0);
}

TEST(Component, FreeNotificationTellsEitherSide) {
    TWatcher watcher;
    {
        TComponent control;
        watcher.fLinked = &control;
        control.FreeNotification(&watcher);
    }
    EXPECT_EQ(watcher.fLinked, nullptr);

    auto* early = new TWatcher;
    TComponent control;
    control.FreeNotification(early);
    delete early;  // the control must not tell a component that is gone
}

}  // namespace
}  // namespace kesto
