/*
 * Adds items to a popup menu and records each showing.
 */
#include "platform/Menus.h"

namespace kesto {

TMenuItem& TPopupMenu::Add(const std::u16string& Caption, std::int32_t Tag) {
    // Allocated singly, so returned references survive the vector's growth.
    fItems.push_back(std::make_unique<TMenuItem>());
    TMenuItem& item = *fItems.back();
    item.Caption = Caption;
    item.Tag = Tag;
    return item;
}

void TPopupMenu::Popup(std::int32_t X, std::int32_t Y) {
    if (OnPopup) OnPopup(*this);
    PopupX = X;
    PopupY = Y;
    ++PopupCount;
}

}  // namespace kesto
