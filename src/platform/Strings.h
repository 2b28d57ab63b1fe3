#pragma once

#include <string>
#include <vector>

namespace kesto {

// An ordered list of UTF-16 strings. Derived lists store their strings their own way; bulk
// changes go between BeginUpdate and EndUpdate, which tell the list through SetUpdateState
// (true at the outermost begin, false at the last end).
class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    // Index errors raise "List index out of bounds".
    virtual std::u16string Get(int Index) const = 0;
    virtual void Insert(int Index, const std::u16string& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;
    virtual void Put(int Index, const std::u16string& S);
    // Answers the index of the added string.
    virtual int Add(const std::u16string& S);
    // The strings, each followed by CR LF; setting it splits at CR LF, LF CR, CR or LF.
    virtual std::u16string GetText() const;
    virtual void SetText(const std::u16string& Value);
    int IndexOf(const std::u16string& S) const;
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return fUpdateCount > 0; }

    // Replaces the contents with Source's strings, one Add each, inside one update bracket.
    virtual void Assign(const TStrings& Source);

protected:
    virtual void SetUpdateState(bool /*Updating*/) {}

private:
    int fUpdateCount = 0;
};

// A plain list of strings.
class TStringList : public TStrings {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::u16string> items) : fItems(items) {}

    int Count() const override { return static_cast<int>(fItems.size()); }
    std::u16string Get(int Index) const override;
    void Insert(int Index, const std::u16string& S) override;
    void Delete(int Index) override;
    void Clear() override { fItems.clear(); }
    void Put(int Index, const std::u16string& S) override;

private:
    std::vector<std::u16string> fItems;
};

}  // namespace kesto
