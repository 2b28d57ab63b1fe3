#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace kesto {

class TMenuItem {
public:
    std::u16string Caption;  // "-" is a separator
    std::int32_t Tag = 0;
    bool Enabled = true;
    std::function<void(TMenuItem& Sender)> OnClick;

    void Click() {
        if (Enabled && OnClick) OnClick(*this);
    }
};

// A context menu. Popup tells OnPopup first, so items can be brought up to date, then shows it.
class TPopupMenu : public TComponent {
public:
    using TComponent::TComponent;

    TMenuItem& Add(const std::u16string& Caption, std::int32_t Tag);
    int Count() const { return static_cast<int>(fItems.size()); }
    TMenuItem& Items(int Index) { return *fItems.at(static_cast<std::size_t>(Index)); }

    std::function<void(TPopupMenu& Sender)> OnPopup;
    // Shows the menu at screen point (X, Y).
    void Popup(std::int32_t X, std::int32_t Y);
    // Where the menu was shown last (a window backend shows it there for real).
    std::int32_t PopupX = 0, PopupY = 0;
    int PopupCount = 0;

private:
    std::vector<std::unique_ptr<TMenuItem>> fItems;
};

}  // namespace kesto
