#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "formatting/Notify.h"

namespace kesto {

// The listeners of a control, told in order. A listener may leave, or others join, while they
// are being told: leaving writes nil, so no one is skipped and the pass never reads past the
// end; the list is packed when the outermost pass ends, and those who joined are told next time.
// A listener may even destroy the list's control: the pass then stops without touching it,
// and NotifyAll answers false.
class TkpNotifyList {
public:
    TkpNotifyList() = default;
    TkpNotifyList(const TkpNotifyList&) = delete;
    TkpNotifyList& operator=(const TkpNotifyList&) = delete;
    ~TkpNotifyList() { *fAlive = false; }

    void Add(IkpsNotify* Listener) { fItems.push_back(Listener); }
    void Remove(IkpsNotify* Listener);
    std::size_t Count() const { return fItems.size(); }
    bool Empty() const { return fItems.empty(); }
    IkpsNotify* Items(std::size_t Index) const { return fItems.at(Index); }

    // Answers whether the list, and with it its control, survived.
    bool NotifyAll(TComponent* Sender, TkpEvents Events);

private:
    void Pack();

    std::vector<IkpsNotify*> fItems;
    int fPassing = 0;
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

}  // namespace kesto
