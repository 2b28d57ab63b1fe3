#include "control/NotifyList.h"

#include <algorithm>

namespace kesto {

void TkpNotifyList::Pack() { fItems.erase(std::remove(fItems.begin(), fItems.end(), nullptr), fItems.end()); }

void TkpNotifyList::Remove(IkpsNotify* Listener) {
    for (IkpsNotify*& item : fItems)
        if (item == Listener) item = nullptr;
    if (fPassing == 0) Pack();
}

bool TkpNotifyList::NotifyAll(TComponent* Sender, TkpEvents Events) {
    // Ends the pass however the loop is left, unless a listener destroyed the list.
    struct TPass {
        TkpNotifyList& list;
        std::shared_ptr<bool> alive;
        explicit TPass(TkpNotifyList& l) : list(l), alive(l.fAlive) { ++list.fPassing; }
        ~TPass() {
            if (*alive && --list.fPassing == 0) list.Pack();
        }
    } pass(*this);
    const std::size_t count = fItems.size();  // those who join now are told next time
    for (std::size_t i = 0; i < count; ++i) {
        if (IkpsNotify* listener = fItems[i]) listener->Notify(Sender, Events);
        if (!*pass.alive) return false;
    }
    return true;
}

}  // namespace kesto
