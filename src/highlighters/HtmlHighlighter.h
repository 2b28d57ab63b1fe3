#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "highlighters/ExtHighlighter.h"
#include "highlighters/HighlightInfo.h"

namespace kesto {

// An HTML element the highlighter knows: its name in upper case, whether its start tag takes
// attributes, and whether it has a closing tag.
struct HtmlElementRecord {
    std::u16string_view Element;
    bool Attributes;
    bool Complement;
};
extern const std::array<HtmlElementRecord, 106> HtmlElements;

// Colours HTML: tag brackets, tag names known and unknown, attributes and their values,
// comments, character references, SCRIPT elements and the server-side blocks "<% %>" and
// "<? ?>". A small state machine of its own finds them, its state being the context of the
// record in force, so tags, comments and scripts may span paragraphs. With XMLSyntax every tag
// name counts as known. Its keyword list only gives single tag names a look of their own;
// where it finds nothing, its sub-highlighter (the URL highlighter in the application) looks.
class THtmlHighlighter : public TCustomExtHighlighter {
public:
    // The item codes the records carry (SSBase + code - 32768): 0..105 an element (0 also on
    // brackets, attribute names and values), then these; the highlighter's own sections and
    // its sub-highlighter's are numbered after them.
    enum TItemCode { icComment = 106, icUnknownTag, icAspBlock, icCharRef, icPhpBlock, icCodeCount };
    // The states: the context of the record in force.
    enum THtmlState {
        hsText, hsTag, hsScript, hsComment, hsTagStart, hsTagName, hsUnknownTag, hsTagEnd, hsAttribute,
        hsAttributeValue, hsCharRef, hsPerlBlock, hsAspBlock,
    };

    explicit THtmlHighlighter(TComponent* AOwner = nullptr);

    // The looks; setting one assigns it.
    THighlightInfo& Bracket() { return fBracket; }
    void SetBracket(const THighlightInfo& Value) { fBracket.Assign(Value); }
    THighlightInfo& DefaultText() { return fDefaultText; }
    void SetDefaultText(const THighlightInfo& Value) { fDefaultText.Assign(Value); }  // stored only
    THighlightInfo& HtmlKeyword() { return fHtmlKeyword; }
    void SetHtmlKeyword(const THighlightInfo& Value) { fHtmlKeyword.Assign(Value); }
    THighlightInfo& HtmlTag() { return fHtmlTag; }
    void SetHtmlTag(const THighlightInfo& Value) { fHtmlTag.Assign(Value); }
    THighlightInfo& HtmlComment() { return fHtmlComment; }
    void SetHtmlComment(const THighlightInfo& Value) { fHtmlComment.Assign(Value); }
    THighlightInfo& HtmlAttribute() { return fHtmlAttribute; }
    void SetHtmlAttribute(const THighlightInfo& Value) { fHtmlAttribute.Assign(Value); }
    THighlightInfo& HtmlAttributeValue() { return fHtmlAttributeValue; }
    void SetHtmlAttributeValue(const THighlightInfo& Value) { fHtmlAttributeValue.Assign(Value); }
    THighlightInfo& PerlScript() { return fPerlScript; }
    void SetPerlScript(const THighlightInfo& Value) { fPerlScript.Assign(Value); }
    THighlightInfo& ScriptTag() { return fScriptTag; }  // stored only
    void SetScriptTag(const THighlightInfo& Value) { fScriptTag.Assign(Value); }
    THighlightInfo& ScriptContent() { return fScriptContent; }
    void SetScriptContent(const THighlightInfo& Value) { fScriptContent.Assign(Value); }
    THighlightInfo& SpecialChars() { return fSpecialChars; }
    void SetSpecialChars(const THighlightInfo& Value) { fSpecialChars.Assign(Value); }
    THighlightInfo& UnknownTag() { return fUnknownTag; }
    void SetUnknownTag(const THighlightInfo& Value) { fUnknownTag.Assign(Value); }
    // Every tag name counts as known (element 1); changing it parses nothing anew by itself.
    bool XMLSyntax() const { return fXMLSyntax; }
    void SetXMLSyntax(bool Value) { fXMLSyntax = Value; }

    // After the stored design was read: the controls parse anew.
    void Loaded() override;

    // Only the sub-highlighter's keywords: the markup is found by the section hooks.
    void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) override;
    bool ScanStart(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) override;
    bool ScanStop(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) override;

    std::int32_t SubKeywordBase(std::int32_t KeywordBase) const override {
        return KeywordBase + Keywords().Count() + icComment;
    }
    std::int32_t SubSectionBase(std::int32_t SSBase) const override { return SSBase + icCodeCount + StartStopKeys().Count(); }

private:
    // Where a record goes and what it says (the columns of the highlighter's record table).
    struct TItem {
        const THighlightInfo& Group;
        bool Nested;
        std::int32_t StartLen, StopLen;
        int Code;
        std::int32_t Context;
    };
    // Writes Item at offset At of the paragraph: nested one level inside the item in force
    // (never above the last level of the key stack), or in its place; a record standing at At
    // is overwritten.
    void PutItemRecord(ParInfo* Par, std::int32_t At, const TItem& Item, std::int32_t SSBase) const;
    // Plain text resumes at At.
    static void PutEndRecord(ParInfo* Par, std::int32_t At);

    bool StartInText(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase);
    bool StartTagName(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase);
    bool StartAttribute(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase);
    bool StopTag(TKestoNavigator& From, TKestoNavigator& To, bool Script, std::int32_t SSBase);
    bool StopScript(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase);
    bool StopBlock(TKestoNavigator& From, TKestoNavigator& To, bool Php, std::int32_t SSBase);
    bool StopComment(TKestoNavigator& From, TKestoNavigator& To);
    bool StopCharRef(TKestoNavigator& From, TKestoNavigator& To);

    // The element a tag name (upper case, without a closing tag's slash) names, or -1.
    int ElementOf(std::u16string_view Name, bool Closing) const;
    // The first keyword whose text is the name, or -1.
    int KeywordOf(std::u16string_view Name) const;

    THighlightInfo fBracket, fDefaultText, fHtmlKeyword, fHtmlTag, fHtmlComment, fHtmlAttribute, fHtmlAttributeValue,
        fPerlScript, fScriptTag, fScriptContent, fSpecialChars, fUnknownTag;
    // The look of a tag name that a keyword gives its own.
    THighlightInfo fWorkingHilit;
    bool fXMLSyntax = false;
};

}  // namespace kesto
