#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formatting/KeyOptions.h"
#include "formatting/KeywordIndex.h"
#include "platform/Strings.h"
#include "platform/TaggedValues.h"

namespace kesto {

// One keyword.
struct TKeyInfoLen {
    TKeywordInfo BasicPart;
    std::u16string KeywordOrg;    // as supplied
    std::u16string KeywordTrans;  // as compared: upper-cased unless woMatchCase
    std::int32_t KeyLen = 0;      // length of KeywordOrg
    std::int32_t Scope = 0, Priority = 0, Extra = 0;  // for the extended highlighters
};

// The keywords of a control or highlighter, in matching priority order; its strings are the
// keywords as supplied. Derived fields are valid outside update brackets.
class TKeywordList : public TStrings {
public:
    TKeywordList() = default;
    ~TKeywordList() override = default;

    // Appends a keyword and answers its index. Raises EKestopadError ("Key too long", "Too many
    // keys") for what would not fit the 16-bit record fields.
    int AddKeyWord(const std::u16string& KeyWord, TWordOptions Options, std::uint8_t Style, std::int32_t ContextNumber,
                   std::int16_t Cursor, TColor Backgnd, TColor Foregnd);

    int Count() const override { return static_cast<int>(fKeyList.size()); }
    std::u16string Get(int Index) const override;
    // A keyword with no options, style, context or cursor and no colours.
    void Insert(int Index, const std::u16string& S) override;
    void Delete(int Index) override;
    void Clear() override;
    void Assign(const TStrings& Source) override;

    const std::vector<std::unique_ptr<TKeyInfoLen>>& KeyList() const { return fKeyList; }
    TKeyInfoLen& Key(int Index);
    const TKeyInfoLen& Key(int Index) const;
    TKeywordInfo GetKeyInfo(int Index) const { return Key(Index).BasicPart; }

    TkpUpperCase UpperCaseType() const { return fUpperCaseType; }
    void SetUpperCaseType(TkpUpperCase Value);
    TWordOptions GlobalWordOptions() const { return fGWOptions; }
    std::int32_t LongestKeyword() const { return fLongestKeyword; }
    // The lookup of the keyword pass, kept until the list or the delimiters change.
    const TKeywordIndex& SearchIndex(const TByteSet& Delimiters) const;
    bool ResetKeywords = false;  // the keyword pass may re-match inside keyword records

    // Text form: one "keyword=options,style,context,cursor,background,foreground,scope,priority,"
    // line each. Loading clears first; a bad number raises EConvertError and keeps the
    // keywords read before it.
    virtual void LoadFromIniStrings(const TStrings* IniStrings);
    virtual void SaveToIniStrings(TStrings* IniStrings) const;
    // Component-stream form (property "Strings").
    void ReadData(TValueReader& Reader);
    void WriteData(TValueWriter& Writer) const;

protected:
    void SetUpdateState(bool Updating) override;

private:
    void Prepare();
    void Changed();  // prepares unless inside an update bracket

    std::vector<std::unique_ptr<TKeyInfoLen>> fKeyList;
    TWordOptions fGWOptions{woMatchCase};
    TkpUpperCase fUpperCaseType = kpuAscii;
    std::int32_t fLongestKeyword = 0;
    mutable std::unique_ptr<TKeywordIndex> fIndex;  // dropped by every preparation
};

}  // namespace kesto
