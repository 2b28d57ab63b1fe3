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

// The HTML highlighter's states, one letter per character: '.' plain text, 't' inside a tag
// with attributes, 's' script content, 'c' comment, 'b' the "<" of a tag, 'n' a known tag
// name, 'u' an unknown tag, 'e' a tag's end, 'a' attribute name, 'v' attribute value,
// 'r' character reference, 'p' and 'x' the "<?" and "<%" blocks, 'U' an address of the URL
// highlighter, '?' any other context.
std::string HtmlLabels(TKestopad& pad, std::int32_t par);
std::vector<std::string> AllHtmlLabels(TKestopad& pad);

// A headless control parsing at once, with the given text (paragraphs split at line breaks).
std::unique_ptr<TKestopad> PadWithText(TKestoHighlighter& highlighter, const std::u16string& text);

}  // namespace kesto::test
