#pragma once

#include "highlighters/HighlightInfo.h"
#include "highlighters/LanguageHighlighter.h"

namespace kesto {

// Colours C and C++ source: reserved words (case-sensitive, whole words), strings, character
// literals, line and block comments, preprocessor directives and (through a number highlighter
// of its own, which knows "0x") numbers. A "#" opens a directive only as the first non-blank
// character of its line, and the directive's colour then covers the line from its start; a
// quote after an odd run of backslashes does not end a string or a character literal. Each
// group of items has its look; single keywords may differ from their group ("ModFormats").
class TCPPHighlighter : public TLanguageHighlighter {
public:
    static constexpr int kKeywordCount = 97;
    // Sections, in list order. The character literal comes after the others, so that the
    // indexes of the older four stay as stored designs know them.
    enum TSection { ssString, ssSingleLine, ssDirective, ssMultiLine, ssCharLiteral };

    explicit TCPPHighlighter(TComponent* AOwner = nullptr);
    ~TCPPHighlighter() override;

    // The groups; setting one assigns its look, and its keywords, sections or numbers follow.
    THighlightInfo& CPPKeywords() { return fCPPKeywords; }
    void SetCPPKeywords(const THighlightInfo& Value) { fCPPKeywords.Assign(Value); }
    // Strings and character literals.
    THighlightInfo& Strings() { return fStrings; }
    void SetStrings(const THighlightInfo& Value) { fStrings.Assign(Value); }
    THighlightInfo& CommentSingleLine() { return fCommentSingleLine; }
    void SetCommentSingleLine(const THighlightInfo& Value) { fCommentSingleLine.Assign(Value); }
    THighlightInfo& Directives() { return fDirectives; }
    void SetDirectives(const THighlightInfo& Value) { fDirectives.Assign(Value); }
    THighlightInfo& CommentMultiLine() { return fCommentMultiLine; }
    void SetCommentMultiLine(const THighlightInfo& Value) { fCommentMultiLine.Assign(Value); }
    THighlightInfo& Numbers() { return fNumbers; }
    void SetNumbers(const THighlightInfo& Value) { fNumbers.Assign(Value); }

    // The framework's search, reaching a "#" after an edit in its line's leading blanks; a
    // directive opened then covers the line from its start.
    bool ScanStart(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) override;

protected:
    const THighlightInfo* KeywordGroup(int Index) const override;
    // The framework's, and past a run of backslashes after the edit: whether the quote after
    // them closes a string depends on how many they are.
    std::int32_t StretchReach(const ParInfo* Par, std::int32_t Stop) const override;

private:
    void AcceptStart(TKestoNavigator* StartKey, int KIndex, bool& Accept) const;
    void AcceptStop(TKestoNavigator* StopKey, int KIndex, bool& Accept) const;
    // The directive record that the start search opened in Par moves to the line start.
    void PullDirectiveToLineStart(ParInfo* Par, std::int32_t SSBase);

    THighlightInfo fCPPKeywords, fStrings, fCommentSingleLine, fDirectives, fCommentMultiLine, fNumbers;
};

}  // namespace kesto
