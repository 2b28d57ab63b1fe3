/*
 * Builds a paragraph store record by record from given texts, and reads the text back per
 * paragraph or joined. Offsets count two characters for each paragraph end, as FlatText writes it,
 * so a StartOffset is also an index into FlatText's result.
 */
#include "support/StoreBuilder.h"

#include <algorithm>

#include "textstore/TextBuffer.h"

namespace kesto::test {

void FillStore(TParagraphsList& list, const std::vector<std::u16string>& texts) {
    list.CleanUp();
    const std::vector<std::u16string> pars = texts.empty() ? std::vector<std::u16string>{u""} : texts;
    std::int32_t offset = 0;
    std::int32_t line = 0;
    for (const std::u16string& text : pars) {
        const auto length = static_cast<std::int32_t>(text.size());
        ParInfo rec{};
        rec.ParState = {kppOwnTextBuffer};
        // An empty paragraph gets no buffer here, yet still takes one line and two places in the
        // offsets.
        if (length > 0) {
            rec.ParText = NewTextBuffer(TextBufferSizeFor(length));
            std::copy(text.begin(), text.end(), rec.ParText);
            rec.ParText[length] = 0;
        }
        ParSetLength(&rec, length);
        rec.StartOffset = offset;
        rec.StartLine = line++;
        list.Add(rec);
        offset += length + 2;
    }
    // No CR LF follows the last paragraph: "ab" and "c" start at 0 and 4, the loop ends at 7, and
    // the length is 5.
    list.fTextLen = offset - 2;
    list.fTrueLineCount = line;
    list.fVisibleLineCount = line;
}

std::vector<std::u16string> ParagraphTexts(const TParagraphsList& list) {
    std::vector<std::u16string> out;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const ParInfo* par = list.ParPtr(i);
        out.emplace_back(par->ParText, par->ParText + ParGetLength(par));
    }
    return out;
}

std::u16string FlatText(const TParagraphsList& list) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(list.fTextLen));
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        if (i > 0) text += u"\r\n";
        const ParInfo* par = list.ParPtr(i);
        text.append(par->ParText, par->ParText + ParGetLength(par));
    }
    return text;
}

}  // namespace kesto::test
