#pragma once

#include "highlighters/ExtKeyLists.h"
#include "highlighters/HighlightInfo.h"
#include "highlighters/LanguageHighlighter.h"

namespace kesto {

// Colours SQL scripts: reserved words (case-insensitive, whole words), operator characters,
// strings in double or single quotes, block comments, "--" line comments and, when
// UseSharpAsComment is set, "#" line comments, and (through a number highlighter of its own)
// numbers. Each group of items has its look; single keywords may differ from their group
// ("ModFormats").
class TSQLHighlighter : public TLanguageHighlighter {
public:
    // Keyword indexes: SQL words, then operators.
    static constexpr int kFirstOperator = 212, kKeywordCount = 220;
    // Sections, in list order.
    enum TSection { ssDoubleQuoted, ssSingleQuoted, ssBlockComment, ssSharpComment, ssLineComment };

    explicit TSQLHighlighter(TComponent* AOwner = nullptr);
    ~TSQLHighlighter() override;

    // The groups; setting one assigns its look, and its keywords, sections or numbers follow.
    THighlightInfo& SQLKeywords() { return fSQLKeywords; }
    void SetSQLKeywords(const THighlightInfo& Value) { fSQLKeywords.Assign(Value); }
    THighlightInfo& Operators() { return fOperators; }
    void SetOperators(const THighlightInfo& Value) { fOperators.Assign(Value); }
    THighlightInfo& Strings() { return fStrings; }
    void SetStrings(const THighlightInfo& Value) { fStrings.Assign(Value); }
    THighlightInfo& Comments() { return fComments; }
    void SetComments(const THighlightInfo& Value) { fComments.Assign(Value); }
    THighlightInfo& Numbers() { return fNumbers; }
    void SetNumbers(const THighlightInfo& Value) { fNumbers.Assign(Value); }

    // Whether "#" starts a comment to the end of its line (off at first).
    bool UseSharpAsComment() const { return fUseSharpAsComment; }
    void SetUseSharpAsComment(bool Value);

    // A keyword list stored with the highlighter that its parsing does not use.
    TExtKeywordList& KeywordsOvr() { return fKeywordsOvr; }

protected:
    const THighlightInfo* KeywordGroup(int Index) const override;
    // The "#" comment is not looked for while it is off.
    bool StartKeyInUse(int j) const override { return j != ssSharpComment || fUseSharpAsComment; }

private:
    THighlightInfo fSQLKeywords, fOperators, fStrings, fComments, fNumbers;
    bool fUseSharpAsComment = false;
    TExtKeywordList fKeywordsOvr;
};

}  // namespace kesto
