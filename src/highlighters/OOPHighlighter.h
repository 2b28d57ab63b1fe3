#pragma once

#include <memory>

#include "highlighters/ExtHighlighter.h"
#include "highlighters/HighlightInfo.h"
#include "highlighters/NumberHighlighter.h"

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
class TOOPHighlighter : public TCustomExtHighlighter {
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
    TNumberHighlighter& NumberHighlighter() { return *fNumHilit; }

    // Every keyword without a look of its own takes its group's; the sections and numbers
    // follow their groups.
    void Loaded() override;

    // The keywords, then the numbers (while active).
    void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) override;

protected:
    const THighlightInfo* KeywordGroup(int Index) const override;
    // A character code ("#13") ends at its first character that is not a digit.
    bool StopSection(TKestoNavigator& From, TKestoNavigator& To, int j, std::int32_t SSBase) override;

private:
    void AddKeywords();
    void AddSections();
    void AcceptKeyword(TKestoNavigator* StartKey, int KIndex, bool& Accept);
    void GroupChanged(THighlightInfo* Group);
    // Sections take the look of their group.
    void SetSectionLook(const THighlightInfo& Group, std::initializer_list<int> Sections);

    THighlightInfo fKeywordsOOP, fKeywordsASM, fSymbols, fASMHighlight, fStrings, fCommentSingleLine, fDirectives,
        fCommentBrace, fCommentParAst, fProperties, fNumbers;
    // The keyword groups' looks before their last change, which the change is measured from.
    THighlightInfo fPreviousOOPKeywords, fPreviousASMKeywords;
    TOOPKeywordList fKeywordsOvr;
    bool fApplyHChange = false;  // only while Loaded applies the groups
    std::unique_ptr<TNumberHighlighter> fNumHilit;
};

}  // namespace kesto
