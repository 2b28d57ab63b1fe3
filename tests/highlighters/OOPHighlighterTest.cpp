// The Pascal-family highlighter on small texts: what each character becomes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HilitLabels.h"
#include "highlighters/OOPHighlighter.h"
#include "platform/Utf16.h"

namespace kesto {
namespace {

struct TCase {
    const char* what;
    std::u16string text;
    std::vector<std::string> labels;  // one per paragraph
};

TEST(OOPHighlighter, MarksEveryKindOfItem) {
    const std::vector<TCase> cases = {
        {"keywords ignore case, whole words only", u"BEGIN Begin begin beginning", {"kkkkk.kkkkk.kkkkk.........."}},
        {"a doubled quote stays inside one string", u"s := 'it''s';", {"..yy.sssssssy"}},
        {"character codes run to the first non-digit", u"c := #13#10x;", {"..yy.ssssss.y"}},
        {"a directive is not a brace comment", u"{$IFDEF X} x", {"dddddddddd.."}},
        {"brace, parenthesis-star and line comments", u"{a} (*b*) // c", {"ccc.ccccc.cccc"}},
        {"an empty brace comment", u"{}x", {"cc."}},
        {"digits in a comment are not numbers", u"x := 42 + $1F; { 7 } y1", {"..yy.nn.y.nnny.ccccc..."}},
        {"inside asm: mnemonics, numbers and comments, no Pascal words",
         u"asm\r\n  MOV EAX, 42 // x\r\n  begin end;",
         {"aaa", "AAaaaAAAAAAnnAcccc", "AAAAAAAAaaay"}},
        {"read and write are keywords only in a property declaration",
         u"property Items: Integer read FRead write FWrite; read",
         {"kkkkkkkkppppppypppppppppkkkkpppppppkkkkkpppppppy....."}},
    };
    for (const TCase& c : cases) {
        TOOPHighlighter highlighter;
        auto pad = test::PadWithText(highlighter, c.text);
        EXPECT_EQ(test::AllContextLabels(*pad), c.labels) << c.what;
        pad->SetHighlighter(nullptr);
    }
}

}  // namespace
}  // namespace kesto
