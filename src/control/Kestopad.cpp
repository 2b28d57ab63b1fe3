#include "control/Kestopad.h"

namespace kesto {

TKestopad::TKestopad(TComponent* AOwner)
    : TComponent(AOwner),
      fParagraphs(std::make_unique<TParagraphsList>()),
      fDelimiters{9, 10, 13, ' ', '$', '%', '&', ',', '.', '/', ':', ';', '<', '=', '>'} {
    ParInfo empty{};
    empty.ParState = {kppOwnTextBuffer};
    fParagraphs->Add(empty);
    fParagraphs->fTrueLineCount = 1;
    fParagraphs->fVisibleLineCount = 1;
}

TKestopad::~TKestopad() {
    // Navigators still registered are detached and freed; their OnFree tells their owners.
    while (!fNavigators.empty()) {
        TKestoNavigator* nav = fNavigators.back();
        fNavigators.pop_back();
        nav->Detach();
        delete nav;
    }
}

void TKestopad::SetDelimiters(const TByteSet& v) {
    fDelimiters = v;
    fDelimiters.Include(10);
    fDelimiters.Include(13);
}

}  // namespace kesto
