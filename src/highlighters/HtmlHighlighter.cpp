// The HTML highlighter's elements, looks and the records it writes; its state machine is in
// HtmlScan.cpp.
#include "highlighters/HtmlHighlighter.h"

#include <algorithm>

#include "formatting/PassSupport.h"
#include "textstore/DynInfo.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

// Every element takes attributes and has a closing tag but those the two flags say otherwise of.
const std::array<HtmlElementRecord, 106> HtmlElements = {{
    {u"SCRIPT", true, false}, {u"A", true, true}, {u"ADDRESS", true, true}, {u"ACRONYM", true, true},
    {u"APPLET", true, true}, {u"AREA", true, true}, {u"B", false, true}, {u"BASE", true, false},
    {u"BASEFONT", true, false}, {u"BGSOUND", true, true}, {u"BIG", true, true}, {u"BLINK", true, true},
    {u"BLOCKQUOTE", true, true}, {u"BODY", true, true}, {u"BR", false, false}, {u"BUTTON", true, true},
    {u"CAPTION", true, true}, {u"CITE", true, true}, {u"CENTER", true, true}, {u"CODE", true, true},
    {u"COL", true, true}, {u"COLGROUP", true, true}, {u"COMMENT", true, true}, {u"DD", true, true},
    {u"DEL", true, true}, {u"DFN", true, true}, {u"DIR", true, true}, {u"DIV", true, true},
    {u"DL", true, true}, {u"DT", true, true}, {u"EM", true, true}, {u"EMBED", true, true},
    {u"FIELDSET", true, true}, {u"FORM", true, true}, {u"FONT", true, true}, {u"FRAME", true, false},
    {u"FRAMESET", true, true}, {u"H1", true, true}, {u"H2", true, true}, {u"H3", true, true},
    {u"H4", true, true}, {u"H5", true, true}, {u"H6", true, true}, {u"HEAD", false, true},
    {u"HR", true, true}, {u"HTML", false, true}, {u"I", false, true}, {u"IFRAME", true, true},
    {u"ILAYER", true, true}, {u"IMG", true, false}, {u"INPUT", true, false}, {u"INS", true, true},
    {u"ISINDEX", true, true}, {u"KBD", true, true}, {u"KEYGEN", true, true}, {u"LABEL", true, true},
    {u"LAYER", true, true}, {u"LEGEND", true, true}, {u"LI", true, true}, {u"LINK", true, true},
    {u"LISTING", true, true}, {u"MAP", true, true}, {u"MARQUEE", true, true}, {u"MENU", true, true},
    {u"META", true, false}, {u"MULTICOL", true, true}, {u"NEXTID", true, true}, {u"NOBR", true, true},
    {u"NOEMBED", true, true}, {u"NOFRAMES", true, true}, {u"NOLAYER", true, true}, {u"NOSCRIPT", true, true},
    {u"OBJECT", true, true}, {u"OL", true, true}, {u"OPTION", true, true}, {u"P", true, true},
    {u"PARAM", true, true}, {u"PLAINTEXT", true, true}, {u"Q", true, true}, {u"S", false, true},
    {u"SAMP", true, true}, {u"SELECT", true, true}, {u"SOUND", true, true}, {u"SMALL", true, true},
    {u"SPACER", true, true}, {u"SPAN", true, true}, {u"STRIKE", true, true}, {u"STRONG", true, true},
    {u"STYLE", true, true}, {u"SUB", true, true}, {u"SUP", true, true}, {u"TABLE", true, true},
    {u"TBODY", true, true}, {u"TD", true, true}, {u"TEXTAREA", true, true}, {u"TFOOT", true, true},
    {u"TH", true, true}, {u"THEAD", true, true}, {u"TITLE", false, true}, {u"TR", true, true},
    {u"TT", true, true}, {u"U", false, true}, {u"UL", true, true}, {u"VAR", true, true},
    {u"WBR", true, true}, {u"!DOCTYPE", true, false},
}};

namespace {

void SetLook(THighlightInfo& Group, TFontStyles Style, TColor Background, TColor Foreground) {
    Group.SetStyle(Style);
    Group.SetBackground(Background);
    Group.SetForeground(Foreground);
}

}  // namespace

THtmlHighlighter::THtmlHighlighter(TComponent* AOwner) : TCustomExtHighlighter(AOwner) {
    SetLook(fBracket, {fsBold}, -1, clBlue);
    SetLook(fDefaultText, {}, -1, clWindowText);
    SetLook(fHtmlKeyword, {fsBold}, -1, clNavy);
    SetLook(fHtmlTag, {fsItalic}, -1, clGreen);
    SetLook(fHtmlComment, {fsItalic}, -1, clOlive);
    SetLook(fHtmlAttribute, {}, -1, clGreen);
    SetLook(fHtmlAttributeValue, {}, -1, clGray);
    SetLook(fPerlScript, {}, -1, clTeal);
    SetLook(fScriptTag, {fsBold}, clWindow, clPurple);
    SetLook(fScriptContent, {}, -1, clWindowText);
    fScriptContent.SetAltFont(true);
    SetLook(fSpecialChars, {}, -1, clFuchsia);
    SetLook(fUnknownTag, {}, -1, clRed);
    // The default text's look is stored, never drawn: changing it parses nothing anew.
    for (THighlightInfo* group : {&fBracket, &fHtmlKeyword, &fHtmlTag, &fHtmlComment, &fHtmlAttribute, &fHtmlAttributeValue,
                                  &fPerlScript, &fScriptTag, &fScriptContent, &fSpecialChars, &fUnknownTag})
        group->OnChange = [this](THighlightInfo*) { DesignChanged(); };
}

void THtmlHighlighter::Loaded() {
    TCustomExtHighlighter::Loaded();
    ReApplyKeys();
}

void THtmlHighlighter::ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t KeywordBase) {
    if (SubHighlighter() != nullptr) SubHighlighter()->ScanKeywords(Start, Stop, SubKeywordBase(KeywordBase));
}

int THtmlHighlighter::ElementOf(std::u16string_view Name, bool Closing) const {
    if (Name.empty()) return -1;
    for (std::size_t e = 0; e < HtmlElements.size(); ++e) {
        const std::u16string_view element = HtmlElements[e].Element;
        // The first letter before the whole name: most tags are short, and most names differ there.
        if (element.size() == Name.size() && element.front() == Name.front() && element == Name &&
            (!Closing || HtmlElements[e].Complement))
            return static_cast<int>(e);
    }
    return -1;
}

int THtmlHighlighter::KeywordOf(std::u16string_view Name) const {
    const TExtKeywordList& keywords = Keywords();
    for (int k = 0; k < keywords.Count(); ++k)
        if (keywords.Key(k).KeywordTrans == Name) return k;
    return -1;
}

void THtmlHighlighter::PutItemRecord(ParInfo* Par, std::int32_t At, const TItem& Item, std::int32_t SSBase) const {
    ParMakeExtra(Par);
    TDynInfoArray& codes = Par->ParExtra->DynCodes;
    const std::int32_t n = DynCountUpTo(Par, At);
    // The item in force keeps its reach to its own end: the record that takes it up again
    // after the nested one is a copy of it, and so are the start attributes after its line.
    const DynInfoRec& inForce = n > 0 ? codes[static_cast<std::size_t>(n - 1)] : *ParGetStartDyn(Par);
    const int L = DynSectionLevel(inForce);
    // Nested, or in the place of the item in force at its level; the key stack has no level
    // beyond the last, where a nested item takes the place of the one in force.
    const int level = std::min(Item.Nested || L < 0 ? L + 1 : L, kKeyLevels - 1);
    DynInfoRec rec;
    rec.DynOffset = At;
    rec.DynStyle = static_cast<std::uint8_t>(kKeyed | Item.Group.KeyStyle());
    if (inForce.IsActive()) {
        rec.CollpsLevel = inForce.CollpsLevel;
        rec.CollpsState = inForce.CollpsState - dInfoCollpsStates{kpdCollapsible, kpdCollapsed};
    }
    rec.Level = static_cast<std::int8_t>(level);
    for (int l = 0; l < level; ++l) rec.KeyIndex[static_cast<std::size_t>(l)] = inForce.KeyIndex[static_cast<std::size_t>(l)];
    rec.KeyIndex[static_cast<std::size_t>(level)] = static_cast<std::int16_t>(SSBase + Item.Code - 32768);
    rec.Backgnd = Item.Group.Background();
    rec.Foregnd = Item.Group.Foreground();
    rec.Context = Item.Context;
    rec.StartKlen = KeyLength16(Item.StartLen);
    rec.StopKLen = KeyLength16(Item.StopLen);
    if (n > 0 && codes[static_cast<std::size_t>(n - 1)].DynOffset == At)
        codes[static_cast<std::size_t>(n - 1)] = rec;
    else
        codes.insert(codes.begin() + n, rec);
}

void THtmlHighlighter::PutEndRecord(ParInfo* Par, std::int32_t At) {
    ParMakeExtra(Par);
    TDynInfoArray& codes = Par->ParExtra->DynCodes;
    DynInfoRec end;
    end.DynOffset = At;
    codes.insert(codes.begin() + DynCountUpTo(Par, At), end);
}

}  // namespace kesto
