/*
 * Turns the parse result of a paragraph into a string with one letter per character, so that tests
 * can compare highlighting as plain text. The label functions walk the characters and the
 * attribute records side by side, which needs the records in order of offset, and they read what
 * the last parse left without starting one. PadWithText prepares such a parsed control; it keeps a
 * pointer to the caller's highlighter.
 */
#include "HilitLabels.h"

#include <string_view>

#include "support/PadFixture.h"

namespace kesto::test {

std::string ContextLabels(TKestopad& pad, std::int32_t par) {
    const ParInfo* p = pad.IParList().ParPtr(par);
    const std::int32_t len = ParGetLength(p);
    std::string out;
    std::int32_t next = 0;
    // Covers the characters before the first record, such as a comment's second line.
    const DynInfoRec* inForce = ParGetStartDyn(p);
    for (std::int32_t i = 0; i < len; ++i) {
        // Several records may share an offset; the last one wins.
        while (next < ParGetDynCount(p) && p->ParExtra->DynCodes[static_cast<std::size_t>(next)].DynOffset <= i)
            inForce = &p->ParExtra->DynCodes[static_cast<std::size_t>(next++)];
        if (!inForce->IsActive()) {
            out += '.';
            continue;
        }
        switch (inForce->Context) {
            case 0: out += 'p'; break;
            case 1: out += 'k'; break;
            case 2: case 8: out += 's'; break;
            case 3: out += 'c'; break;
            case 4: out += 'd'; break;
            case 5: out += 'n'; break;
            case 6: out += 'A'; break;
            case 7: out += 'a'; break;
            case 9: out += 'y'; break;
            // Contexts above 9 keep their last digit, so 12 shows as '2'.
            default: out += static_cast<char>('0' + inForce->Context % 10);
        }
    }
    return out;
}

std::string HtmlLabels(TKestopad& pad, std::int32_t par) {
    const ParInfo* p = pad.IParList().ParPtr(par);
    std::string out;
    std::int32_t next = 0;
    const DynInfoRec* inForce = ParGetStartDyn(p);
    for (std::int32_t i = 0; i < ParGetLength(p); ++i) {
        while (next < ParGetDynCount(p) && p->ParExtra->DynCodes[static_cast<std::size_t>(next)].DynOffset <= i)
            inForce = &p->ParExtra->DynCodes[static_cast<std::size_t>(next++)];
        const std::int32_t context = inForce->IsActive() ? inForce->Context : 0;
        if (context >= 0 && context <= 12)
            out += std::string_view(".tscbnueavrpx")[static_cast<std::size_t>(context)];
        else
            out += context >= 1024 && context < 1040 ? 'U' : '?';
    }
    return out;
}

std::vector<std::string> AllHtmlLabels(TKestopad& pad) {
    std::vector<std::string> all;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) all.push_back(HtmlLabels(pad, p));
    return all;
}

std::vector<std::string> AllContextLabels(TKestopad& pad) {
    std::vector<std::string> all;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) all.push_back(ContextLabels(pad, p));
    return all;
}

std::unique_ptr<TKestopad> PadWithText(TKestoHighlighter& highlighter, const std::u16string& text) {
    auto pad = MakePad(600, 200);
    // With the control's own keys off, the labels come from the highlighter alone.
    pad->SetApplyKeyWords(false);
    pad->SetApplyStartStopKeys(false);
    pad->SetHighlighter(&highlighter);
    LoadText(*pad, text);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    return pad;
}

}  // namespace kesto::test
