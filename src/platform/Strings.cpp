#include "platform/Strings.h"

#include "platform/Exceptions.h"

namespace kesto {

// TStrings

void TStrings::Put(int Index, const std::u16string& S) {
    if (Index < 0 || Index >= Count()) RaiseListIndexError();
    // Insert first: a list that refuses the new string keeps the old one.
    Insert(Index, S);
    Delete(Index + 1);
}

int TStrings::Add(const std::u16string& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

void TStrings::BeginUpdate() {
    if (fUpdateCount == 0) SetUpdateState(true);
    ++fUpdateCount;
}

void TStrings::EndUpdate() {
    if (fUpdateCount == 0) return;  // an unbalanced end changes nothing
    if (--fUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(const TStrings& Source) {
    if (&Source == this) return;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < Source.Count(); ++i) Add(Source.Get(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// TStringList

std::u16string TStringList::Get(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError();
    return fItems[static_cast<std::size_t>(Index)];
}

void TStringList::Insert(int Index, const std::u16string& S) {
    if (Index < 0 || Index > Count()) RaiseListIndexError();
    fItems.insert(fItems.begin() + Index, S);
}

void TStringList::Delete(int Index) {
    if (Index < 0 || Index >= Count()) RaiseListIndexError();
    fItems.erase(fItems.begin() + Index);
}

void TStringList::Put(int Index, const std::u16string& S) {
    if (Index < 0 || Index >= Count()) RaiseListIndexError();
    fItems[static_cast<std::size_t>(Index)] = S;
}

}  // namespace kesto
