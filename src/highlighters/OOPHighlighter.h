#pragma once

#include "highlighters/HighlightInfo.h"
#include "highlighters/LanguageHighlighter.h"

namespace kesto {

// The older stored form of the Pascal highlighter's keyword looks: "Formats", groups of six
// numbers (options, style, context, cursor, background, foreground) for keywords 0, 1, 2 and
// on. It is read, never written.
class TOOPKeywordList {
public:
    explicit TOOPKeywordList(TExtKeywordList& Keywords) : fKeywords(Keywords) {}
    void ReadFormats(TValueReader& Reader);

private:
    TExtKeywordList& fKeywords;
};

// Colours Pascal-family source: reserved words, assembler mnemonics inside asm ... end blocks,
// punctuation, strings and character codes, the three comment forms, compiler directives,
// property declarations and (through a number highlighter of its own) numbers. Each group of
// items has its look; single keywords may differ from their group ("ModFormats").
class TOOPHighlighter : public TLanguageHighlighter {
public:
    // Keyword indexes: Pascal words, assembler words, symbols.
    static constexpr int kFirstAsmKeyword = 85, kFirstSymbol = 251, kKeywordCount = 266;
    // Sections, in list order.
    enum TSection {
        ssProperty, ssString, ssCharCode, ssSingleLine, ssDirective, ssBrace, ssParAst,
        ssAsmString, ssAsmSingleLine, ssAsmDirective, ssAsmBrace, ssAsmParAst, ssAsm,
    };

    explicit TOOPHighlighter(TComponent* AOwner = nullptr);
    ~TOOPHighlighter() override;

    // The groups; setting one assigns its look, and its keywords or sections follow.
    THighlightInfo& KeywordsOOP() { return fKeywordsOOP; }
    void SetKeywordsOOP(const THighlightInfo& Value) { fKeywordsOOP.Assign(Value); }
    THighlightInfo& KeywordsASM() { return fKeywordsASM; }
    void SetKeywordsASM(const THighlightInfo& Value) { fKeywordsASM.Assign(Value); }
    THighlightInfo& Symbols() { return fSymbols; }
    void SetSymbols(const THighlightInfo& Value) { fSymbols.Assign(Value); }
    THighlightInfo& ASMHighlight() { return fASMHighlight; }
    void SetASMHighlight(const THighlightInfo& Value) { fASMHighlight.Assign(Value); }
    THighlightInfo& Strings() { return fStrings; }
    void SetStrings(const THighlightInfo& Value) { fStrings.Assign(Value); }
    THighlightInfo& CommentSingleLine() { return fCommentSingleLine; }
    void SetCommentSingleLine(const THighlightInfo& Value) { fCommentSingleLine.Assign(Value); }
    THighlightInfo& Directives() { return fDirectives; }
    void SetDirectives(const THighlightInfo& Value) { fDirectives.Assign(Value); }
    THighlightInfo& CommentBrace() { return fCommentBrace; }
    void SetCommentBrace(const THighlightInfo& Value) { fCommentBrace.Assign(Value); }
    THighlightInfo& CommentParAst() { return fCommentParAst; }
    void SetCommentParAst(const THighlightInfo& Value) { fCommentParAst.Assign(Value); }
    THighlightInfo& Properties() { return fProperties; }
    void SetProperties(const THighlightInfo& Value) { fProperties.Assign(Value); }
    THighlightInfo& Numbers() { return fNumbers; }
    void SetNumbers(const THighlightInfo& Value) { fNumbers.Assign(Value); }

    TOOPKeywordList& KeywordsOvr() { return fKeywordsOvr; }

protected:
    const THighlightInfo* KeywordGroup(int Index) const override;
    // A character code ("#13") ends at its first character that is not a digit.
    bool StopSection(TKestoNavigator& From, TKestoNavigator& To, int j, std::int32_t SSBase) override;

private:
    void AddKeywords();
    void AcceptKeyword(TKestoNavigator* StartKey, int KIndex, bool& Accept);

    THighlightInfo fKeywordsOOP, fKeywordsASM, fSymbols, fASMHighlight, fStrings, fCommentSingleLine, fDirectives,
        fCommentBrace, fCommentParAst, fProperties, fNumbers;
    TOOPKeywordList fKeywordsOvr;
};

}  // namespace kesto
