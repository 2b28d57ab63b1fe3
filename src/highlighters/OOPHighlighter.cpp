/*
 * Sets up the highlighting of Pascal source with embedded assembler blocks: the word and section
 * tables, the looks of their groups, and the decisions the tables alone can't express. The
 * constructor adds keywords and sections first, then ties the looks to them by index, so the order
 * of each table must match the index constants. Contexts link the parts: the asm section gives
 * context 6, which is the scope of the assembler words and of a second set of strings and
 * comments. AcceptKeyword turns down words out of place, StopSection ends a character code after
 * its digits, and OnQueryHilit limits the numbers.
 */
#include "highlighters/OOPHighlighter.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "formatting/KeyForms.h"
#include "formatting/PassSupport.h"
#include "textstore/ParagraphsList.h"

namespace kesto {

namespace {

// One bit each, so styles can be combined by adding them up.
constexpr std::uint8_t kBold = 1, kItalic = 2, kUnderline = 4;
constexpr TColor kNone = -1;
// The keyword list is three ranges in a row, Pascal words, assembler words and symbols, so each
// range ends just before the next one's first index.
constexpr int kLastPascalKeyword = TOOPHighlighter::kFirstAsmKeyword - 1;
constexpr int kLastAsmKeyword = TOOPHighlighter::kFirstSymbol - 1;
// Pascal keywords that count only inside a property declaration.
constexpr int kFirstPropertyClause = 79;
constexpr int kAsmKeyword = TOOPHighlighter::kFirstAsmKeyword;
// The contexts the highlighter gives its items.
constexpr std::int32_t kPascalWordContext = 1, kAsmWordContext = 7, kSymbolContext = 9, kNumberContext = 5;
// Used in two roles that must agree: the context the asm section gives, and the scope of the items
// that count inside it.
constexpr std::int32_t kAsmBlockContext = 6;

// A word's position is its keyword index. The six from "implements" (79) to "write" (84) must stay
// together at the end, because AcceptKeyword knows them by that range; a word inserted before them
// moves kFirstPropertyClause too.
const char16_t* const kPascalWords[] = {
    u"and", u"array", u"as", u"automated", u"begin", u"case", u"class", u"const", u"constructor", u"default",
    u"destructor", u"dispinterface", u"div", u"do", u"downto", u"dynamic", u"else", u"end", u"except", u"exports",
    u"far", u"file", u"finalization", u"finally", u"for", u"function", u"goto", u"if", u"implementation", u"in",
    u"inherited", u"initialization", u"inline", u"interface", u"is", u"label", u"library", u"mod", u"message", u"nil",
    u"not", u"object", u"of", u"on", u"or", u"out", u"overload", u"override", u"packed", u"private",
    u"procedure", u"program", u"property", u"protected", u"public", u"published", u"raise", u"record", u"register",
    u"repeat", u"resourcestring", u"set", u"shl", u"shr", u"string", u"then", u"threadvar", u"to", u"try", u"type",
    u"unit", u"until", u"uses", u"var", u"virtual", u"while", u"with", u"xor", u"absolute", u"implements", u"index",
    u"nodefault", u"read", u"stored", u"write"};

// "ASM" must stay first, as kAsmKeyword is the index of the first entry. Words such as END, AND
// and SHL are in the Pascal list as well; these entries differ by their scope, the asm block.
const char16_t* const kAsmWords[] = {
    u"ASM", u"END", u"AAA", u"AAS", u"AAD", u"AAM", u"ADC", u"ADD", u"AND", u"BOUND", u"BSF", u"BSR", u"BT", u"BTC",
    u"BTR", u"BTS", u"CALL", u"CMP", u"CBW", u"CWD", u"CDQ", u"CWDE", u"CLC", u"CLD", u"CLI", u"CMC", u"CMPSB",
    u"CMPSD", u"CMPSW", u"DAA", u"DAS", u"DEC", u"DIV", u"ENTER", u"HLT", u"IDIV", u"IMUL", u"IN", u"INC", u"INSB",
    u"INSW", u"INSD", u"INT", u"INTO", u"IRET", u"IRETD", u"JA", u"JAE", u"JBE", u"JC", u"JE", u"JCXZ", u"JG", u"JGE",
    u"JMP", u"JO", u"JNA", u"JNO", u"JB", u"JNAE", u"JNB", u"JNC", u"JZ", u"JNE", u"JNZ", u"JNBE", u"JS", u"JNS",
    u"JP", u"JPE", u"JNP", u"JPO", u"JL", u"JNGE", u"JNL", u"JLE", u"JNG", u"JNLE", u"JECXZ", u"LAHF", u"LEA",
    u"LEAVE", u"LDS", u"LES", u"LFS", u"LGS", u"LODSB", u"LODSW", u"LODSD", u"LOOP", u"LOCK", u"REP", u"REPE",
    u"REPZ", u"REPNE", u"REPNZ", u"SEGES", u"SEGCS", u"SEGSS", u"SEGDS", u"SEGFS", u"SEGGS", u"LOOPE", u"LOOPZ",
    u"LOOPNE", u"LOOPNZ", u"LOOPD", u"LOOPDE", u"LOOPDZ", u"LOOPDNE", u"LOOPDNZ", u"MOV", u"MOVSX", u"MOVZX",
    u"MOVSB", u"MOVSW", u"MOVSD", u"MUL", u"NEG", u"NOP", u"NOT", u"OR", u"OUT", u"OUTSB", u"OUTSW", u"OUTSD", u"POP",
    u"POPF", u"POPA", u"POPAD", u"POPFD", u"PUSH", u"PUSHF", u"PUSHA", u"PUSHAD", u"PUSHFD", u"RET", u"RETN", u"RETF",
    u"SUB", u"SBB", u"RCL", u"RCR", u"ROL", u"ROR", u"SAL", u"SHL", u"SAR", u"SHR", u"SHLD", u"SHRD", u"SAHF",
    u"SCASB", u"SCASW", u"SCASD", u"STC", u"STD", u"STI", u"STOSB", u"STOSW", u"STOSD", u"TEST", u"WAIT", u"XCHG",
    u"XLAT", u"XOR"};

const char16_t* const kSymbols[] = {u"(", u")", u",", u".", u";", u":", u"=", u"[", u"]", u"<", u">", u"+", u"-", u"*", u"^"};

// These checks catch a word added or lost, but not two words swapped: the order has to be kept by
// hand.
static_assert(std::size(kPascalWords) == TOOPHighlighter::kFirstAsmKeyword);
static_assert(std::size(kAsmWords) == TOOPHighlighter::kFirstSymbol - TOOPHighlighter::kFirstAsmKeyword);
static_assert(std::size(kSymbols) == TOOPHighlighter::kKeywordCount - TOOPHighlighter::kFirstSymbol);

// In list order: the directive "{$" comes before "{", so that a directive is taken as one;
// sections 7 to 11 repeat the strings and comments for inside an asm block (scope 6).
const TSectionRow kSections[] = {
    {u"property", u";", {}, 0, 0, 0, kNone, kNone, {woWholeWordsOnly}},
    {u"'", u"'", {ssoParStop}, 2, 0, kItalic, clBlack, clSilver, {}},
    {u"#", u"", {ssoParStop}, 2, 0, kItalic, clBlack, clSilver, {}},
    {u"//", u"", {ssoParStop}, 3, 0, kItalic, clBlue, kNone, {}},
    {u"{$", u"}", {}, 4, 0, kItalic, clWhite, clTeal, {}},
    {u"{", u"}", {}, 3, 0, kItalic, clNavy, kNone, {}},
    {u"(*", u"*)", {}, 3, 0, kItalic, clGreen, kNone, {}},
    {u"'", u"'", {ssoParStop}, 8, kAsmBlockContext, kItalic, clBlack, clSilver, {}},
    {u"//", u"", {ssoParStop}, 3, kAsmBlockContext, kItalic, clBlue, kNone, {}},
    {u"{$", u"}", {}, 4, kAsmBlockContext, kItalic, clWhite, clTeal, {}},
    {u"{", u"}", {}, 3, kAsmBlockContext, kItalic, clNavy, kNone, {}},
    {u"(*", u"*)", {}, 3, kAsmBlockContext, kItalic, clGreen, kNone, {}},
    {u"asm", u"end", {}, kAsmBlockContext, 0, kUnderline, clPurple, kNone, {woWholeWordsOnly}},
};
// ssAsm is the last section, so its index plus one is the number of rows.
static_assert(std::size(kSections) == TOOPHighlighter::ssAsm + 1);

// Tab, blank and the punctuation of Pascal.
constexpr std::string_view kPascalDelimiters = "\t \"'()*+,-./:;<=>[]^{}";

}  // namespace

void TOOPKeywordList::ReadFormats(TValueReader& Reader) {
    std::vector<std::int32_t> values;
    Reader.ReadListBegin();
    while (!Reader.EndOfList()) values.push_back(Reader.ReadInteger());
    Reader.ReadListEnd();
    TUpdateBracket bracket(fKeywords);
    constexpr std::size_t kFields = 6;  // options, style, context, cursor, background, foreground
    // Records carry no index here: the first six values belong to keyword 0, the next six to
    // keyword 1. With 15 values two keywords are set and three values are left over; records
    // beyond the last keyword are ignored.
    for (std::size_t at = 0, k = 0; at + kFields <= values.size() && static_cast<int>(k) < fKeywords.Count(); at += kFields, ++k) {
        const std::int32_t* v = values.data() + at;
        // Each keyword read is marked as having its own look, so Loaded keeps what was read for
        // the words of the keyword groups.
        fKeywords.Key(static_cast<int>(k)).BasicPart = {
            WordOptionsOf(v[0]), static_cast<std::uint8_t>((v[1] & 0x3F) | kIndividualMark), v[2],
            static_cast<std::int16_t>(std::clamp<std::int32_t>(v[3], INT16_MIN, INT16_MAX)), v[4], v[5]};
    }
}

TOOPHighlighter::TOOPHighlighter(TComponent* AOwner)
    : TLanguageHighlighter(AOwner, CharacterSet(kPascalDelimiters), kNumberContext), fKeywordsOvr(Keywords()) {
    // Accept is passed by reference and left as it came in for keywords AcceptKeyword has no rule
    // for.
    OnKeyword = [this](TComponent*, TKestoNavigator* StartKey, TKestoNavigator*, int KIndex, bool& Accept) {
        AcceptKeyword(StartKey, KIndex, Accept);
    };
    AddKeywords();
    AddSections(kSections);

    // SetLook takes the background before the foreground, the reverse of the rows in kSections:
    // strings are clSilver, clBlack here and clBlack, clSilver there. For the sections listed in a
    // group, Loaded puts these looks in place of the rows' own.
    fKeywordsOOP.SetLook({fsBold}, kNone, kNone);
    fKeywordsASM.SetLook({fsBold}, clYellow, kNone);
    fSymbols.SetLook({}, kNone, kNone);
    fASMHighlight.SetLook({}, kNone, clPurple);
    fStrings.SetLook({fsItalic}, clSilver, clBlack);
    fCommentSingleLine.SetLook({fsItalic}, kNone, clBlue);
    fDirectives.SetLook({fsItalic}, clTeal, clWhite);
    fCommentBrace.SetLook({fsItalic}, kNone, clNavy);
    fCommentParAst.SetLook({fsItalic}, kNone, clGreen);
    fProperties.SetLook({}, kNone, kNone);
    fNumbers.SetLook({}, kNone, clRed);
    // From here on a change of a look reaches its items, so items and looks must be complete by
    // now.
    AddKeywordGroup(fKeywordsOOP, 0, kLastPascalKeyword, {woWholeWordsOnly}, kPascalWordContext);
    AddKeywordGroup(fKeywordsASM, kFirstAsmKeyword, kLastAsmKeyword, {woWholeWordsOnly}, kAsmWordContext);
    // The symbols keep what "ModFormats" gave them.
    AddKeywordLookGroup(fSymbols, kFirstSymbol, kKeywordCount - 1, false);
    AddSectionGroup(fASMHighlight, {ssAsm});
    AddSectionGroup(fStrings, {ssString, ssCharCode});
    AddSectionGroup(fCommentSingleLine, {ssSingleLine, ssAsmSingleLine});
    AddSectionGroup(fDirectives, {ssDirective, ssAsmDirective});
    AddSectionGroup(fCommentBrace, {ssBrace, ssAsmBrace});
    AddSectionGroup(fCommentParAst, {ssParAst, ssAsmParAst});
    AddSectionGroup(fProperties, {ssProperty});
    AddNumbersGroup(fNumbers);

    // Numbers in plain code and inside asm blocks only.
    NumberHighlighter().OnQueryHilit = [](TComponent*, std::int16_t Scope, bool& DoHilit) {
        // Replaces the answer the number highlighter worked out from its scope and priority. Scope
        // is the context in force: 0 where no item is active, but also inside a property
        // declaration, whose row has context 0; strings (2) and comments (3) are refused.
        DoHilit = Scope == 0 || Scope == kAsmBlockContext;
    };
}

TOOPHighlighter::~TOOPHighlighter() = default;

// The three loops must run in this order, since the index ranges of the groups and of
// AcceptKeyword count on Pascal words first, then assembler words, then symbols.
void TOOPHighlighter::AddKeywords() {
    TExtKeywordList& keywords = Keywords();
    TUpdateBracket bracket(keywords);
    for (const char16_t* word : kPascalWords)
        keywords.AddExtKeyWord(word, {woWholeWordsOnly}, kBold, kPascalWordContext, 0, 0, 0, kNone, kNone);
    // The scope is the asm block's context, so "mov" in plain Pascal code is not meant to match.
    for (const char16_t* word : kAsmWords)
        keywords.AddExtKeyWord(word, {woWholeWordsOnly}, kBold, kAsmWordContext, kAsmBlockContext, 0, 0, clYellow, kNone);
    for (const char16_t* symbol : kSymbols) keywords.AddExtKeyWord(symbol, {}, 0, kSymbolContext, 0, 0, 0, kNone, kNone);
}

// For the property words the test asks only for some section in force. The property row is the one
// section with context 0, which is also the scope of the Pascal words. For ASM the record in force
// must begin at the word itself: with a block opened at offset 4, "asm" at 4 is accepted, and a
// second one at 20 in the same block is refused.
void TOOPHighlighter::AcceptKeyword(TKestoNavigator* StartKey, int KIndex, bool& Accept) {
    if (KIndex >= kFirstPropertyClause && KIndex <= kLastPascalKeyword) {
        // read, write, index and the rest are keywords only in a property declaration.
        Accept = DynSectionLevel(StartKey->DynAttr()) >= 0;
    } else if (KIndex == kAsmKeyword) {
        // ASM only as the start of the asm block itself.
        Accept = StartKey->DynNb() > 0 && StartKey->DynAttr().DynOffset == StartKey->ParOffset();
    }
}

// Symbols fall to the assembler group as well. Their initial look differs from its bold on yellow,
// so WriteModFormats stores them, and they get their look back from there rather than from Loaded.
const THighlightInfo* TOOPHighlighter::KeywordGroup(int Index) const {
    return Index <= kLastPascalKeyword ? &fKeywordsOOP : &fKeywordsASM;
}

// Only the character code needs its own rule: its row has an empty stop text, and its end depends
// on the digits that follow. False means that no end was found within the stretch From to To.
bool TOOPHighlighter::StopSection(TKestoNavigator& From, TKestoNavigator& To, int j, std::int32_t SSBase) {
    if (j != ssCharCode) return TCustomExtHighlighter::StopSection(From, To, j, SSBase);
    const ParInfo* par = From.Par();
    const std::int32_t len = ParGetLength(par);
    const std::int32_t to = To.ParOffset();
    std::int32_t q = From.ParOffset();
    // If From still stands on the "#", the digit loop would stop at once and close the section at
    // its own start. If From is already further on, the scan continues from there.
    if (From.DynNb() > 0) q = std::max(q, From.DynAttr().DynOffset + 1);  // after the "#" itself
    while (q < len && par->ParText[q] >= u'0' && par->ParText[q] <= u'9') ++q;
    // Digits beyond the stretch: the code goes on. A line break ends it as any other
    // character would.
    if (q > to || (q == len && to < len)) return false;
    // q is the first position after the digits: for "#13+" with the "#" at 0 it is 3, so the code
    // covers offsets 0 to 2 and the "+" is left outside.
    CloseSectionAt(From, To, q, q);
    return true;
}

}  // namespace kesto
