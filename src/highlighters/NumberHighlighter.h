#pragma once

#include <utility>
#include <vector>

#include "highlighters/ExtHighlighter.h"

namespace kesto {

// Marks numbers: decimal digit runs, hexadecimal numbers written "$1F" and, with CTypeHex,
// "0x1f", each a whole word between delimiters, with the attribute of the framework's own
// fields. Whether a number may be marked depends on the item in force where it stands: its
// context must be Scope (or Priority above 0 marks them everywhere), and OnQueryHilit has the
// last word. The language highlighters own one and call it after their keywords.
class TNumberHighlighter : public TCustomExtHighlighter {
public:
    explicit TNumberHighlighter(TComponent* AOwner = nullptr);

    bool CTypeHex() const { return fCTypeHex; }
    void SetCTypeHex(bool Value);

    // The number scan over Start's paragraph (Active is not consulted).
    void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) override;

private:
    bool MayMark(const DynInfoRec& InForce);
    bool IsNumber(const char16_t* Text, std::int32_t Length) const;
    // A record this highlighter wrote over a number, numbered from KeywordBase.
    bool IsOwnNumber(const DynInfoRec& Rec, std::int32_t KeywordBase) const;
    void Commit(IParseHost& Host, std::int32_t ParNb, std::int32_t KeywordBase);

    bool fCTypeHex = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> fCandidates;  // start, end
};

}  // namespace kesto
