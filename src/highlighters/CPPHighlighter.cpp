#include "highlighters/CPPHighlighter.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "formatting/KeyForms.h"
#include "formatting/PassSupport.h"
#include "textstore/DynInfo.h"
#include "textstore/ParagraphsList.h"

namespace kesto {

namespace {

constexpr std::uint8_t kBold = 1, kItalic = 2;
constexpr TColor kNone = -1;
// The contexts the highlighter gives its items.
constexpr std::int32_t kKeywordContext = 1, kStringContext = 2, kCommentContext = 3, kDirectiveContext = 4;
constexpr std::int16_t kNumberContext = 5;

// Tab, blank, the quotes and ( ) , - . / : ; < = > [ ] { }: operator characters such as * + &
// and # are not delimiters, so a keyword glued to one is not a whole word.
constexpr std::string_view kCDelimiters = "\t \"'(),-./:;<=>[]{}";

// In the order stored designs number them. "__rrti" and "__trhead" are spelt as they always
// were, so that "__rtti" and "__thread" are not keywords.
const char16_t* const kKeywords[] = {
    u"__rrti", u"__automated", u"auto", u"bool", u"break", u"case", u"catch", u"__cdecl", u"_cdecl", u"cdecl",
    u"char", u"class", u"__classid", u"__closure", u"const", u"const_cast", u"continue", u"__declspec", u"default", u"delete",
    u"__dispid", u"do", u"double", u"dynamic_cast", u"else", u"enum", u"__except", u"explicit", u"__export", u"_export",
    u"export", u"__int8", u"__int16", u"__int32", u"__int64", u"unsigned __int64", u"extern", u"false", u"__fastcall", u"_fastcall",
    u"__finally", u"float", u"for", u"friend", u"goto", u"if", u"__import", u"_import", u"__inline", u"inline",
    u"int", u"long", u"__msfastcall", u"__msreturn", u"mutable", u"namespace", u"new", u"operator", u"__pascal", u"_pascal",
    u"private", u"__property", u"protected", u"public", u"__published", u"register", u"reinterpret_cast", u"return", u"short", u"signed",
    u"sizeof", u"static_cast", u"__stdcall", u"_stdcall", u"struct", u"switch", u"template", u"this", u"__trhead", u"throw",
    u"true", u"__try", u"try", u"typedef", u"typeid", u"typename", u"union", u"unsigned", u"using", u"virtual",
    u"void", u"volatile", u"wchar_t", u"while", u"asm", u"_asm", u"__asm"};
static_assert(std::size(kKeywords) == TCPPHighlighter::kKeywordCount);

const TSectionRow kSections[] = {
    {u"\"", u"\"", {ssoParStop}, kStringContext, 0, kItalic, clBlack, clSilver, {}},
    {u"//", u"", {ssoParStop}, kCommentContext, 0, kItalic, clBlue, kNone, {}},
    {u"#", u"", {ssoParStop}, kDirectiveContext, 0, kItalic, clWhite, clTeal, {}},
    {u"/*", u"*/", {}, kCommentContext, 0, kItalic, clGreen, kNone, {}},
    {u"'", u"'", {ssoParStop}, kStringContext, 0, kItalic, clBlack, clSilver, {}},
};
static_assert(std::size(kSections) == TCPPHighlighter::ssCharLiteral + 1);

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Whether only blanks and tabs stand before Offset in the paragraph.
bool OnlyBlanksBefore(const ParInfo* Par, std::int32_t Offset) {
    for (std::int32_t i = 0; i < Offset; ++i)
        if (!IsBlank(Par->ParText[i])) return false;
    return true;
}

}  // namespace

TCPPHighlighter::TCPPHighlighter(TComponent* AOwner) : TLanguageHighlighter(AOwner, CharacterSet(kCDelimiters), kNumberContext) {
    {
        TUpdateBracket bracket(Keywords());
        for (const char16_t* word : kKeywords)
            Keywords().AddExtKeyWord(word, {woMatchCase, woWholeWordsOnly}, kBold, kKeywordContext, 0, 0, 0, kNone, kNone);
    }
    AddSections(kSections);
    OnStart = [this](TComponent*, TKestoNavigator* StartKey, TKestoNavigator*, int KIndex, bool& Accept) {
        AcceptStart(StartKey, KIndex, Accept);
    };
    OnStop = [this](TComponent*, TKestoNavigator*, TKestoNavigator* StopKey, int KIndex, bool& Accept) {
        AcceptStop(StopKey, KIndex, Accept);
    };

    fCPPKeywords.SetLook({fsBold}, kNone, kNone);
    fStrings.SetLook({fsItalic}, clSilver, clBlack);
    fCommentSingleLine.SetLook({fsItalic}, kNone, clBlue);
    fDirectives.SetLook({fsItalic}, clTeal, clWhite);
    fCommentMultiLine.SetLook({fsItalic}, kNone, clNavy);
    fNumbers.SetLook({}, kNone, clRed);
    AddKeywordGroup(fCPPKeywords, 0, kKeywordCount - 1, {woMatchCase, woWholeWordsOnly}, kKeywordContext);
    AddSectionGroup(fStrings, {ssString, ssCharLiteral});
    AddSectionGroup(fCommentSingleLine, {ssSingleLine});
    AddSectionGroup(fDirectives, {ssDirective});
    AddSectionGroup(fCommentMultiLine, {ssMultiLine});
    AddNumbersGroup(fNumbers);

    NumberHighlighter().SetCTypeHex(true);
    // Numbers in plain code only.
    NumberHighlighter().OnQueryHilit = [](TComponent*, std::int16_t Scope, bool& DoHilit) { DoHilit = Scope == 0; };
}

TCPPHighlighter::~TCPPHighlighter() = default;

const THighlightInfo* TCPPHighlighter::KeywordGroup(int /*Index*/) const { return &fCPPKeywords; }

void TCPPHighlighter::AcceptStart(TKestoNavigator* StartKey, int KIndex, bool& Accept) const {
    if (KIndex == ssDirective) Accept = OnlyBlanksBefore(StartKey->Par(), StartKey->ParOffset());
}

void TCPPHighlighter::AcceptStop(TKestoNavigator* StopKey, int KIndex, bool& Accept) const {
    if (KIndex != ssString && KIndex != ssCharLiteral) return;
    const ParInfo* par = StopKey->Par();
    const std::int32_t quote = StopKey->ParOffset() - 1;
    if (quote + 1 == ParGetLength(par)) return;  // the line ends the literal anyway
    // An odd run of backslashes escapes the quote; the opening quote bounds the run.
    std::int32_t backslashes = 0;
    while (quote - backslashes - 1 >= 0 && par->ParText[quote - backslashes - 1] == u'\\') ++backslashes;
    Accept = backslashes % 2 == 0;
}

bool TCPPHighlighter::ScanStart(TKestoNavigator& From, TKestoNavigator& To, std::int32_t SSBase) {
    StepPast(From);
    const DynInfoRec& inForce = From.DynAttr();
    if ((!inForce.IsActive() || inForce.Context == 0) && From.ParNumber() == To.ParNumber() &&
        OnlyBlanksBefore(To.Par(), To.ParOffset())) {
        const std::u16string_view text(To.Par()->ParText, static_cast<std::size_t>(ParGetLength(To.Par())));
        const std::size_t hash = text.find(u'#', static_cast<std::size_t>(To.ParOffset()));
        if (hash != std::u16string_view::npos) {
            To.SetParOffset(static_cast<std::int32_t>(hash));
            To.ForgetIndexes();
        }
    }
    if (!TCustomExtHighlighter::ScanStart(From, To, SSBase)) return false;
    PullDirectiveToLineStart(From.Par(), SSBase);
    From.ForgetIndexes();
    StepPast(To);
    return true;
}

std::int32_t TCPPHighlighter::StretchReach(const ParInfo* Par, std::int32_t Stop) const {
    std::int32_t stop = Stop;
    while (stop < ParGetLength(Par) && Par->ParText[stop] == u'\\') ++stop;
    return std::max(stop, TCustomExtHighlighter::StretchReach(Par, Stop));
}

void TCPPHighlighter::PullDirectiveToLineStart(ParInfo* Par, std::int32_t SSBase) {
    if (ParGetDynCount(Par) == 0) return;
    // Only blanks stand before a directive, so its record is the paragraph's first unless a
    // style was laid over them; that one stays where it is and so does the directive.
    DynInfoRec& first = Par->ParExtra->DynCodes.front();
    const int level = DynSectionLevel(first);
    if (level < 0 || first.KeyIndex[static_cast<std::size_t>(level)] != SSBase + ssDirective - 32768 || first.DynOffset == 0) return;
    // An edit anywhere up to the "#" parses the directive again.
    first.StartKlen = KeyLength16(std::int64_t{first.DynOffset} + 1);
    first.DynOffset = 0;
}

}  // namespace kesto
