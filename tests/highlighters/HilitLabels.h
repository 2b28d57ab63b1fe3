#pragma once

#include <string>
#include <vector>

#include "control/Kestopad.h"

namespace kesto::test {

// The contexts the Pascal highlighter gives its items, one letter per character of a
// paragraph: '.' plain, 'p' inside a property declaration (context 0), 'k' Pascal keyword,
// 's' string or character code, 'c' comment, 'd' directive, 'n' number, 'A' asm block,
// 'a' assembler keyword, 'y' symbol; other contexts as '0' + context.
std::string ContextLabels(TKestopad& pad, std::int32_t par);
// Every paragraph's labels, one string each.
std::vector<std::string> AllContextLabels(TKestopad& pad);

// A headless control parsing at once, with the given text (paragraphs split at line breaks).
std::unique_ptr<TKestopad> PadWithText(TKestoHighlighter& highlighter, const std::u16string& text);

}  // namespace kesto::test
