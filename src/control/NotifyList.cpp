#include "control/NotifyList.h"

#include <algorithm>

namespace kesto {

void TkpNotifyList::Remove(IkpsNotify* Listener) {
    for (IkpsNotify*& item : fItems)
        if (item == Listener) item = nullptr;
    if (fPassing == 0) fItems.erase(std::remove(fItems.begin(), fItems.end(), nullptr), fItems.end());
}

void TkpNotifyList::NotifyAll(TComponent* Sender, TkpEvents Events) {
    struct TPass {
        TkpNotifyList& list;
        explicit TPass(TkpNotifyList& l) : list(l) { ++list.fPassing; }
        ~TPass() {
            if (--list.fPassing == 0)
                list.fItems.erase(std::remove(list.fItems.begin(), list.fItems.end(), nullptr), list.fItems.end());
        }
    } pass(*this);
    const std::size_t count = fItems.size();  // those who join now are told next time
    for (std::size_t i = 0; i < count; ++i)
        if (IkpsNotify* listener = fItems[i]) listener->Notify(Sender, Events);
}

}  // namespace kesto
