// The HTML highlighter's state machine: from the state in force (the context of the record
// there), where the next item starts or the one in force stops, and the records that say so.
#include <algorithm>
#include <string_view>

#include "formatting/PassSupport.h"
#include "highlighters/HtmlHighlighter.h"
#include "textstore/DynRange.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {

namespace {

// The item codes stand in the records' 16-bit key numbers after SSBase.
bool CodesFit(std::int32_t SSBase) { return SSBase + THtmlHighlighter::icCodeCount <= 32768; }

std::int32_t StateOf(const DynInfoRec& Rec) { return Rec.IsActive() ? Rec.Context : THtmlHighlighter::hsText; }

bool IsNameEnd(char16_t c) { return c == 0 || c == u'\t' || c == u' ' || c == u'>'; }

bool IsReferenceCharacter(char16_t c) {
    return c == u'#' || c == u'&' || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The first place of Key in Text's From..To (the paragraph's end at most), or -1.
std::int32_t Find(const char16_t* Text, std::int32_t From, std::int32_t To, std::u16string_view Key) {
    if (To - From < static_cast<std::int32_t>(Key.size())) return -1;
    const std::u16string_view window(Text + From, static_cast<std::size_t>(To - From));
    const std::size_t at = window.find(Key);
    return at == std::u16string_view::npos ? -1 : From + static_cast<std::int32_t>(at);
}

// What a search leaves behind: the pass goes on at offset At of the paragraph.
void MoveTo(TKestoNavigator& To, const ParInfo* Par, std::int32_t At) {
    To.SetPos(Par->StartOffset + At);
    StepPast(To);
}

}  // namespace

bool THtmlHighlighter::ScanStart(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    StepPast(From);
    const DynInfoRec inForce = From.DynAttr();
    if (DynSectionLevel(inForce) >= kKeyLevels - 1) return false;
    bool found = false;
    if (CodesFit(SSBase)) {
        switch (StateOf(inForce)) {
            case hsText: found = StartInText(From, To, SSBase); break;
            case hsTagStart: found = StartTagName(From, To, SSBase); break;
            case hsTag: found = StartAttribute(From, To, SSBase); break;
            default: break;
        }
    }
    // Where the markup has nothing, the highlighter's own sections and its sub-highlighter look.
    if (!found && SubHighlighter() != nullptr) return TCustomExtHighlighter::ScanStart(From, To, SSBase + icCodeCount);
    return found;
}

bool THtmlHighlighter::StartInText(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    ParInfo* par = From.Par();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset(), to = To.ParOffset();
    const char16_t* text = par->ParText;
    std::int32_t q = fo;
    while (q < to && text[q] != u'<' && text[q] != u'&') ++q;
    if (q >= to) return false;
    std::int32_t next = q + 1;
    if (text[q] == u'&') {
        PutItemRecord(par, q, {fSpecialChars, true, 1, 1, icCharRef, hsCharRef}, SSBase);
    } else if (q + 3 < len && std::u16string_view(text + q + 1, 3) == u"!--") {
        // Its start length is 3: typing just after "<!--" is inside the comment.
        PutItemRecord(par, q, {fHtmlComment, true, 3, 4, icComment, hsComment}, SSBase);
        next = q + 4;
    } else {
        PutItemRecord(par, q, {fBracket, true, 1, 1, 0, hsTagStart}, SSBase);
    }
    // Records after it were made by an earlier parse: what follows is found again.
    RemoveParsedRecords(ParseHostOf(From).IParList(), From.ParNumber(), q + 1, next);
    From.ForgetIndexes();
    MoveTo(To, par, next);
    return true;
}

bool THtmlHighlighter::StartTagName(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    IParseHost& host = ParseHostOf(From);
    ParInfo* par = From.Par();
    const std::int32_t parNb = From.ParNumber();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset();
    // The name is read from the next paragraph when "<" ended this one.
    if (fo >= len) return false;
    const char16_t* text = par->ParText;
    TParagraphsList& list = host.IParList();
    if (text[fo] == u'%' || text[fo] == u'?') {
        const bool php = text[fo] == u'?';
        PutItemRecord(par, fo, {php ? fPerlScript : fScriptContent, false, 1, 2, php ? icPhpBlock : icAspBlock,
                                php ? hsPerlBlock : hsAspBlock},
                      SSBase);
        RemoveParsedRecords(list, parNb, fo + 1, fo + 1);
        From.ForgetIndexes();
        MoveTo(To, par, fo + 1);
        return true;
    }
    std::int32_t end = fo;
    while (end < len && !IsNameEnd(text[end])) ++end;
    const std::int32_t n = end - fo;
    const std::u16string_view upper = n > 0 ? std::u16string_view(host.GetUpText(par, parNb, fo, n), static_cast<std::size_t>(n))
                                            : std::u16string_view();
    bool closing = false;
    int element = -1, keyword = -1;
    if (fXMLSyntax) {
        element = 1;
    } else {
        closing = !upper.empty() && upper.front() == u'/';
        const std::u16string_view name = closing ? upper.substr(1) : upper;
        element = ElementOf(name, closing);
        if (element < 0) {
            keyword = KeywordOf(name);
            if (keyword >= 0) element = 1;
        }
    }
    RemoveParsedRecords(list, parNb, fo + 1, end);
    if (element >= 0) {
        if (keyword < 0) keyword = KeywordOf(closing ? upper.substr(1) : upper);
        const THighlightInfo* group = &fHtmlKeyword;
        std::int32_t context = hsTagName;
        if (keyword >= 0) {
            const TKeywordInfo& look = Keywords().Key(keyword).BasicPart;
            fWorkingHilit.SetAltFont((look.Style & 0x20) != 0);
            fWorkingHilit.SetStyle(TFontStyles::FromBits(look.Style & 0x1F));
            fWorkingHilit.SetBackground(look.Backgnd);
            fWorkingHilit.SetForeground(look.Foregnd);
            group = &fWorkingHilit;
            context = look.ContextNumber;
        }
        PutItemRecord(par, fo, {*group, false, n, n, element, context}, SSBase);
        const bool attributes = HtmlElements[static_cast<std::size_t>(element)].Attributes && !closing;
        PutItemRecord(par, end, {attributes ? fHtmlTag : fUnknownTag, false, 0, 0, element, attributes ? hsTag : hsUnknownTag},
                      SSBase);
    } else {
        // The unknown name's record covers the rest of the tag too.
        PutItemRecord(par, fo, {fUnknownTag, false, n, 0, icUnknownTag, hsUnknownTag}, SSBase);
    }
    From.ForgetIndexes();
    MoveTo(To, par, end);
    return true;
}

bool THtmlHighlighter::StartAttribute(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    ParInfo* par = From.Par();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset(), to = To.ParOffset();
    if (len == 0) return false;
    const char16_t* text = par->ParText;
    std::int32_t e = fo;
    while (e < to && text[e] != u'=') ++e;
    if (e >= to) return false;
    // The name: back from the "=" over blanks, then over the name itself, never into what
    // this tag had before its state record (an attribute glued to the value before it is one
    // of its own), wherever the search began.
    const std::int32_t tagStart = From.DynNb() > 0 ? From.DynAttr().DynOffset : 0;
    std::int32_t j = e;
    while (j > tagStart && text[j - 1] == u' ') --j;
    while (j > tagStart && text[j - 1] != u' ') --j;
    // The value, blanks after the "=" included: quoted up to its closing quote (or the
    // paragraph end), else up to a blank or the tag's end.
    std::int32_t k = e + 1;
    while (k < len && text[k] == u' ') ++k;
    if (k < len && (text[k] == u'"' || text[k] == u'\'')) {
        const char16_t quote = text[k];
        ++k;
        while (k < len && text[k] != quote) ++k;
        if (k < len) ++k;
    } else {
        while (k < len && text[k] != u' ' && text[k] != u'>') ++k;
    }
    const DynInfoRec tag = From.DynAttr();  // the tag's state, which resumes after the value
    RemoveParsedRecords(ParseHostOf(From).IParList(), From.ParNumber(), j + 1, k);
    PutItemRecord(par, j, {fHtmlAttribute, false, e + 1 - j, e + 1 - j, 0, hsAttribute}, SSBase);
    PutItemRecord(par, e + 1, {fHtmlAttributeValue, false, k - e - 1, k - e - 1, 0, hsAttributeValue}, SSBase);
    DynInfoRec resumed = tag;
    resumed.DynOffset = k;
    TDynInfoArray& codes = par->ParExtra->DynCodes;
    codes.insert(codes.begin() + DynCountUpTo(par, k), resumed);
    From.ForgetIndexes();
    // A name reaching back before the search's start moved what the control's navigators
    // there count.
    if (j < fo) ForgetNavIndexes(ParseHostOf(From).Navigators(), par->StartOffset + j, From.ParNumber());
    MoveTo(To, par, k);
    return true;
}

bool THtmlHighlighter::ScanStop(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    StepPast(From);
    const DynInfoRec R = From.DynAttr();
    const int L = DynSectionLevel(R);
    // The item in force, numbered from SSBase: one of the highlighter's codes, else its own
    // sections' and the sub-highlighter's after them; none for what is no section.
    const bool section = R.IsActive() && L >= 0 && R.KeyIndex[static_cast<std::size_t>(L)] < 0;
    const std::int32_t code = section ? R.KeyIndex[static_cast<std::size_t>(L)] + 32768 - SSBase : -1;
    if ((!section || code >= icCodeCount) && SubHighlighter() != nullptr)
        return TCustomExtHighlighter::ScanStop(From, To, SSBase + icCodeCount);
    if (!CodesFit(SSBase)) return false;
    switch (StateOf(R)) {
        case hsTag:
        case hsUnknownTag: return StopTag(From, To, code == 0, SSBase);
        case hsScript: return code == 0 && StopScript(From, To, SSBase);
        case hsPerlBlock:
        case hsAspBlock: return StopBlock(From, To, code == icPhpBlock, SSBase);
        case hsComment: return StopComment(From, To);
        case hsCharRef: return StopCharRef(From, To);
        default: return false;
    }
}

bool THtmlHighlighter::StopTag(TKestoNavigator& From, TKestoNavigator& To, bool Script, std::int32_t SSBase) {
    ParInfo* par = From.Par();
    const std::int32_t fo = From.ParOffset(), to = To.ParOffset();
    const std::int32_t q = Find(par->ParText, fo, to, u">");
    if (q < 0) return false;
    PutItemRecord(par, q, {fBracket, false, 1, 2, 0, hsTagEnd}, SSBase);
    RemoveParsedRecords(ParseHostOf(From).IParList(), From.ParNumber(), q + 1, q + 1);
    if (Script)
        PutItemRecord(par, q + 1, {fScriptContent, true, 0, 10, 0, hsScript}, SSBase);
    else
        PutEndRecord(par, q + 1);
    From.ForgetIndexes();
    MoveTo(To, par, q + 1);
    return true;
}

bool THtmlHighlighter::StopScript(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    IParseHost& host = ParseHostOf(From);
    ParInfo* par = From.Par();
    const std::int32_t parNb = From.ParNumber();
    const std::int32_t len = ParGetLength(par);
    static constexpr std::u16string_view kClose = u"</SCRIPT>";
    const std::int32_t ws = std::max(0, From.ParOffset() - 8);
    const std::int32_t we = std::min(len, To.ParOffset() + 9);
    if (we - ws < static_cast<std::int32_t>(kClose.size())) return false;
    const std::int32_t at = Find(host.GetUpText(par, parNb, ws, we - ws), 0, we - ws, kClose);
    if (at < 0) return false;
    const std::int32_t p = ws + at;
    RemoveParsedRecords(host.IParList(), parNb, p + 1, p + 9);
    PutItemRecord(par, p, {fBracket, true, 9, 9, 0, hsTagEnd}, SSBase);
    PutItemRecord(par, p + 1, {fHtmlKeyword, true, 7, 7, 0, hsTagEnd}, SSBase);
    PutItemRecord(par, p + 8, {fBracket, true, 1, 1, 0, hsTagEnd}, SSBase);
    PutEndRecord(par, p + 9);
    From.ForgetIndexes();
    MoveTo(To, par, p + 9);
    return true;
}

bool THtmlHighlighter::StopBlock(TKestoNavigator& From, TKestoNavigator& To, bool Php, std::int32_t SSBase) {
    ParInfo* par = From.Par();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t at = Find(par->ParText, std::max(0, From.ParOffset() - 2), std::min(len, To.ParOffset() + 2), Php ? u"?>" : u"%>");
    if (at < 0) return false;
    const std::int32_t q = at + 1;  // its ">"
    RemoveParsedRecords(ParseHostOf(From).IParList(), From.ParNumber(), q + 1, q + 1);
    PutItemRecord(par, q, {fBracket, false, 1, 2, 0, hsTagEnd}, SSBase);
    PutEndRecord(par, q + 1);
    From.ForgetIndexes();
    MoveTo(To, par, q + 1);
    return true;
}

bool THtmlHighlighter::StopComment(TKestoNavigator& From, TKestoNavigator& To) {
    ParInfo* par = From.Par();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset();
    const std::int32_t at = Find(par->ParText, std::max(0, fo - 3), std::min(len, To.ParOffset() + 3), u"-->");
    if (at < 0) return false;
    const std::int32_t q = at + 3;
    RemoveParsedRecords(ParseHostOf(From).IParList(), From.ParNumber(), fo + 1, q);
    PutEndRecord(par, q);
    From.ForgetIndexes();
    MoveTo(To, par, q);
    return true;
}

bool THtmlHighlighter::StopCharRef(TKestoNavigator& From, TKestoNavigator& To) {
    ParInfo* par = From.Par();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t fo = From.ParOffset(), to = To.ParOffset();
    const char16_t* text = par->ParText;
    std::int32_t end = fo;
    if (fo == 0 || text[fo - 1] != u';') {
        while (end < to && IsReferenceCharacter(text[end])) ++end;
        if (end == to && to != len) return false;  // the name may go on
        if (end < len && text[end] == u';') ++end;
    }
    RemoveParsedRecords(ParseHostOf(From).IParList(), From.ParNumber(), fo + 1, end);
    PutEndRecord(par, end);
    From.ForgetIndexes();
    MoveTo(To, par, end);
    return true;
}

}  // namespace kesto
