#include "control/Kestopad.h"

#include <algorithm>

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
    fParseWork.Cur = new TKestoNavigator(this);
    fParseWork.End = new TKestoNavigator(this);
    fParseWork.Seg = new TKestoNavigator(this);
    fParseWork.Work1 = new TKestoNavigator(this);
    fParseWork.Work2 = new TKestoNavigator(this);
}

TKestopad::~TKestopad() {
    SetHighlighter(nullptr);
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
    fStartStopKeys.SetDelChecked(false);
}

std::string TKestopad::Separators() const {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        if (fDelimiters.Contains(static_cast<std::uint8_t>(b))) bytes += static_cast<char>(b);
    return bytes;
}

void TKestopad::SetSeparators(const std::string& v) {
    TByteSet set;
    for (char c : v) set.Include(static_cast<std::uint8_t>(c));
    SetDelimiters(set);
}

void TKestopad::SetUpperCaseType(TkpUpperCase v) {
    if (v == fUpperCaseType) return;
    fUpperCaseType = v;
    fKeywords.SetUpperCaseType(v);
    fStartStopKeys.SetUpperCaseType(v);
}

void TKestopad::SetHighlighter(TKestoHighlighter* Value) {
    if (Value == fHighlighter) return;
    if (fHighlighter != nullptr) {
        auto& memos = fHighlighter->MemoList;
        memos.erase(std::remove(memos.begin(), memos.end(), static_cast<IParseHost*>(this)), memos.end());
    }
    fHighlighter = Value;
    if (fHighlighter != nullptr) fHighlighter->MemoList.push_back(this);
}

const char16_t* TKestopad::GetUpText(ParInfo* Par, std::int32_t ParNb, std::int32_t Start, std::int32_t Len) {
    if (Par == nullptr) Par = fParagraphs->ParPtr(ParNb);
    // Built afresh every time: nothing kept can go stale when the text, the upper-case type or
    // the user's procedure changes.
    fUpText.assign(Par->ParText + Start, static_cast<std::size_t>(Len));
    UpperCaseText(fUpperCaseType, fUpText.data(), fUpText.size());
    return fUpText.c_str();
}

}  // namespace kesto
