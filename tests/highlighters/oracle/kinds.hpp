// One line for each kind of difference from clang's raw lexer that the oracle test knows.
#define SPLICED(x) \
  ((x) + 1)
#define COMMENTED 1 /* a comment
  closed here */ + 2
const char* raw = R"(a)";
const wchar_t* wide = L"w";
auto text = "abc"s;
char quote = 'x;
int million = 1'000;
unsigned u = 10u;
double f = 1.5e3;
int hex = 0X1F;
int sum = x+1;
int dollar = $FF;
