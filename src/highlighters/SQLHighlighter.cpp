/*
 * Sets up a table-driven SQL colouring: the word, operator and section tables are loaded into the
 * lists of the base highlighter, which does the scanning. Position in a table is the item's
 * identity, so the constructor's order of adding, the header's index constants and the ranges
 * given to the look groups must agree. The groups are then tied to those ranges, so that one look
 * serves many items. After construction only the "#" comment changes here, by rewriting its start
 * key in place.
 */
#include "highlighters/SQLHighlighter.h"

#include <iterator>
#include <string_view>

#include "formatting/KeyForms.h"

namespace kesto {

namespace {

// Style bits for the tables, which hold them as plain numbers; the groups in the constructor give
// the same styles as sets.
constexpr std::uint8_t kBold = 1, kItalic = 2;
constexpr TColor kNone = -1;
// The contexts the highlighter gives its items.
constexpr std::int32_t kKeywordContext = 1, kCommentContext = 2, kStringContext = 3, kOperatorContext = 4;
// Goes to the base constructor for the numbers, while contexts 1 to 4 are handed out with the
// keywords and sections.
constexpr std::int16_t kNumberContext = 5;
// The "#" comment's start key while it is off: a character code that is not looked for.
constexpr char16_t kSharpOff = 1;

// Tab, blank, the quotes and ( ) , - . / : ; < = > [ ] { }.
constexpr std::string_view kSQLDelimiters = "\t \"'(),-./:;<=>[]{}";

// In the order stored designs number them. Four entries are two words run together, as they
// always were ("ASCASCENDING", "DISTINCT DO", "ININT", "RIGHT ROLLBACK"), so that ASC,
// ASCENDING, DISTINCT, DO, IN, INT, RIGHT and ROLLBACK are not keywords on their own.
const char16_t* const kWords[] = {
    u"ACTIVE", u"ADD", u"ALL", u"AFTER", u"ALTER", u"AND", u"ANY", u"AS", u"ASCASCENDING", u"AT",
    u"AUTO", u"AUTOINC", u"AVG", u"BASE_NAME", u"BEFORE", u"BEGIN", u"BETWEEN", u"BLOB", u"BOOLEAN", u"BOTH",
    u"BY", u"BYTES", u"CACHE", u"CAST", u"CHAR", u"CHARACTER", u"CHECK", u"CHECK_POINT_LENGTH", u"COLLATE", u"COLUMN",
    u"COMMIT", u"COMMITTED", u"COMPUTED", u"CONDITIONAL", u"CONSTRAINT", u"CONTAINING", u"COUNT", u"CREATE", u"CSTRING", u"CURRENT",
    u"CURSOR", u"DATABASE", u"DATE", u"DAY", u"DEBUG", u"DEC", u"DECIMAL", u"DECLARE", u"DEFAULT", u"DELETE",
    u"DESC", u"DESCENDING", u"DISTINCT DO", u"DOMAIN", u"DOUBLE", u"DROP", u"ELSE", u"END", u"ENTRY_POINT", u"ESCAPE",
    u"EXCEPTION", u"EXECUTE", u"EXISTS", u"EXIT", u"EXTERNAL", u"EXTRACT", u"FILE", u"FILTER", u"FLOAT", u"FOR",
    u"FOREIGN", u"FROM", u"FULL", u"FUNCTION", u"GDSCODE", u"GENERATOR", u"GEN_ID", u"GRANT", u"GROUP", u"GROUP_COMMIT_WAIT_TIME",
    u"HAVING", u"HOUR", u"IF", u"ININT", u"INACTIVE", u"INDEX", u"INNER", u"INPUT_TYPE", u"INSERT", u"INTEGER",
    u"INTO", u"IS", u"ISOLATION", u"JOIN", u"KEY", u"LONG", u"LENGTH", u"LOGFILE", u"LOWER", u"LEADING",
    u"LEFT", u"LEVEL", u"LIKE", u"LOG_BUFFER_SIZE", u"MANUAL", u"MAX", u"MAXIMUM_SEGMENT", u"MERGE", u"MESSAGE", u"MIN",
    u"MINUTE", u"MODULE_NAME", u"MONEY", u"MONTH", u"NAMES", u"NATIONAL", u"NATURAL", u"NCHAR", u"NO", u"NOT",
    u"NULL", u"NUM_LOG_BUFFERS", u"NUMERIC", u"OF", u"ON", u"ONLY", u"OPTION", u"OR", u"ORDER", u"OUTER",
    u"OUTPUT_TYPE", u"OVERFLOW", u"PAGE_SIZE", u"PAGE", u"PAGES", u"PARAMETER", u"PASSWORD", u"PLAN", u"POSITION", u"POST_EVENT",
    u"PRECISION", u"PROCEDURE", u"PROTECTED", u"PRIMARY", u"PRIVILEGES", u"RAW_PARTITIONS", u"RDB$DB_KEY", u"READ", u"REAL", u"RECORD_VERSION",
    u"REFERENCES", u"RESERV", u"RESERVING", u"RETAIN", u"RETURNING_VALUES", u"RETURNS", u"REVOKE", u"RIGHT ROLLBACK", u"SCHEMA", u"SECOND",
    u"SEGMENT", u"SELECT", u"SET", u"SHADOW", u"SHARED", u"SHOW", u"SINGULAR", u"SIZE", u"SMALLINT", u"SNAPSHOT",
    u"SOME", u"SORT", u"SQLCODE", u"STABILITY", u"STARTING", u"STARTS", u"STATISTICS", u"SUB_TYPE", u"SUBSTRING", u"SUM",
    u"SUSPEND", u"TABLE", u"THEN", u"TIME", u"TIMESTAMP", u"TIMEZONE_HOUR", u"TIMEZONE_MINUTE", u"TO", u"TRAILING", u"TRANSACTION",
    u"TRIGGER", u"TRIM", u"UNCOMMITTED", u"UNION", u"UNIQUE", u"UPDATE", u"UPPER", u"USER", u"VALUE", u"VALUES",
    u"VARCHAR", u"VARIABLE", u"VARYING", u"VIEW", u"WAIT", u"WHEN", u"WHERE", u"WHILE", u"WITH", u"WORK",
    u"WRITE", u"YEAR"};
// Words take indexes 0 to 211 and operators begin at 212. A word added or removed moves every
// operator index, and one inserted in the middle also renumbers the words after it, which stored
// designs refer to.
static_assert(std::size(kWords) == TSQLHighlighter::kFirstOperator);

const char16_t* const kOperators[] = {u"(", u")", u"[", u"]", u"/", u"-", u"^", u"+"};
// 220 - 212 = 8 operators: "(" has index 212 and "+" has 219.
static_assert(std::size(kOperators) == TSQLHighlighter::kKeywordCount - TSQLHighlighter::kFirstOperator);

// One character and its terminator, so the row has a start key of length one from the beginning,
// and switching "#" on or off need only exchange that character.
const char16_t kSharpOffKey[] = {kSharpOff, 0};
// Rows stand in the order of TSection, since the enum values are used as indexes into the list
// made from them.
const TSectionRow kSections[] = {
    {u"\"", u"\"", {ssoParStop}, kStringContext, 0, 0, clBlack, clSilver, {}},
    {u"'", u"'", {ssoParStop}, kStringContext, 0, 0, clBlack, clSilver, {}},
    {u"/*", u"*/", {}, kCommentContext, 0, kItalic, clGreen, kNone, {}},
    {kSharpOffKey, u"", {ssoParStop}, kCommentContext, 0, kItalic, clGreen, kNone, {}},
    {u"--", u"", {ssoParStop}, kCommentContext, 0, kItalic, clGreen, kNone, {}},
};
// Checks the number of rows, 4 + 1 = 5, but not their order: two rows exchanged would still
// compile and take each other's group.
static_assert(std::size(kSections) == TSQLHighlighter::ssLineComment + 1);

}  // namespace

TSQLHighlighter::TSQLHighlighter(TComponent* AOwner) : TLanguageHighlighter(AOwner, CharacterSet(kSQLDelimiters), kNumberContext) {
    {
        // Both loops share one update bracket, which closes at the inner brace, before sections
        // and groups are added.
        TUpdateBracket bracket(Keywords());
        for (const char16_t* word : kWords)
            Keywords().AddExtKeyWord(word, {woWholeWordsOnly}, kBold, kKeywordContext, 0, 0, 0, kNone, kNone);
        // Operators are added without woWholeWordsOnly, because they stand directly against other
        // text, as in "a+b", where "+" is not even among the delimiters.
        for (const char16_t* op : kOperators) Keywords().AddExtKeyWord(op, {}, kBold, kOperatorContext, 0, 0, 0, kNone, clRed);
    }
    AddSections(kSections);

    fSQLKeywords.SetLook({fsBold}, kNone, kNone);
    fOperators.SetLook({fsBold}, kNone, clRed);
    fStrings.SetLook({}, clSilver, clBlack);
    fComments.SetLook({fsItalic}, kNone, clBlue);
    fNumbers.SetLook({}, kNone, clRed);
    // Both ends of the range are included, hence the - 1: words are 0 to 211, operators 212 to
    // 219.
    AddKeywordGroup(fSQLKeywords, 0, kFirstOperator - 1, {woWholeWordsOnly}, kKeywordContext);
    AddKeywordLookGroup(fOperators, kFirstOperator, kKeywordCount - 1, true);
    AddSectionGroup(fStrings, {ssDoubleQuoted, ssSingleQuoted});
    // The "#" section belongs to the group even while it is off, so it shares the comment look
    // whenever it is switched on.
    AddSectionGroup(fComments, {ssBlockComment, ssSharpComment, ssLineComment});
    AddNumbersGroup(fNumbers);
}

TSQLHighlighter::~TSQLHighlighter() = default;

// Every keyword, operators included, is compared with the SQL words' group.
const THighlightInfo* TSQLHighlighter::KeywordGroup(int /*Index*/) const { return &fSQLKeywords; }

void TSQLHighlighter::SetUseSharpAsComment(bool Value) {
    // Setting the value it already has leaves the key alone and announces no change.
    if (Value == fUseSharpAsComment) return;
    fUseSharpAsComment = Value;
    // Taken by reference, so that the assignments below change the list's own entry.
    StartStopInfo& key = StartStopKeys().Key(ssSharpComment);
    // The start key is held in two forms, and both must change together. Only the first character
    // is written: switching on turns 1 into "#", switching off turns it back, and the length stays
    // one.
    key.StartKey[0] = key.StartKeyStr[0] = Value ? u'#' : kSharpOff;
    // Comes last, when the flag that StartKeyInUse reads and the key already agree.
    DesignChanged();
}

}  // namespace kesto
