/*
 * Implements the string list operations that need only a few primitives, and a plain list kept in
 * a vector. The base class works through the virtual Count, Get, Insert, Delete and Clear, so a
 * derived list that supplies those gets the rest. Bulk changes run inside a counted update
 * bracket, which is closed on failure too, or the list would count as updating for good.
 */
#include "platform/Strings.h"

#include "platform/Exceptions.h"

namespace kesto {

// TStrings

void TStrings::Put(int Index, const std::u16string& S) {
    if (Index < 0 || Index >= Count()) RaiseListIndexError();
    // Insert first: a list that refuses the new string keeps the old one.
    Insert(Index, S);
    // The insertion moved the old string up by one.
    Delete(Index + 1);
}

int TStrings::Add(const std::u16string& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

std::u16string TStrings::GetText() const {
    std::u16string text;
    for (int i = 0; i < Count(); ++i) text += Get(i) + u"\r\n";
    return text;
}

void TStrings::SetText(const std::u16string& Value) {
    BeginUpdate();
    try {
        Clear();
        std::u16string line;
        for (std::size_t i = 0; i < Value.size(); ++i) {
            const char16_t c = Value[i];
            if (c != u'\r' && c != u'\n') {
                line += c;
                continue;
            }
            // Two different break characters in a row are one break, two equal ones are two: CR LF
            // ends one line, LF LF ends two.
            if (i + 1 < Value.size() && Value[i + 1] != c && (Value[i + 1] == u'\r' || Value[i + 1] == u'\n')) ++i;
            Add(line);
            line.clear();
        }
        // Text that ends in a break adds no empty last line, so "a" CR LF gives one string.
        if (!line.empty()) Add(line);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(const std::u16string& S) const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i) == S) return i;
    return -1;
}

void TStrings::BeginUpdate() {
    // Called before the count goes up: if it throws, no bracket is open and no EndUpdate is owed.
    if (fUpdateCount == 0) SetUpdateState(true);
    ++fUpdateCount;
}

void TStrings::EndUpdate() {
    if (fUpdateCount == 0) return;  // an unbalanced end changes nothing
    if (--fUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(const TStrings& Source) {
    // Clear would empty the source as well.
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
