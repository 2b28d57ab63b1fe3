/*
 * Checks that parsing piece by piece after edits leaves the same attributes as one parse of the
 * final text. Call ParsePending on the edited control first: ParseDifference parses only the fresh
 * one and takes the other as it stands.
 */
#include "support/ParseAgreement.h"

#include <sstream>

#include "platform/Utf16.h"
#include "support/PadFixture.h"

namespace kesto::test {

void ParsePending(TKestopad& pad) {
    pad.FormatPars(0, pad.ParagraphCount() - 1, false, false);
    pad.DoDynParse(0, pad.ParagraphCount() - 1, false);
}

std::string ParseDifference(TKestopad& pad, const std::function<std::unique_ptr<TKestopad>()>& makeFresh) {
    const auto fresh = makeFresh();
    LoadText(*fresh, pad.Text());
    fresh->DoDynParse(0, fresh->ParagraphCount() - 1, false);
    // Equal counts are needed before the loop, which reads both controls by the same paragraph
    // number.
    if (fresh->ParagraphCount() != pad.ParagraphCount()) return "the fresh control has another paragraph count";
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) {
        const TDynamicAttributes edited = DynamicAttributes(pad, p), parsed = DynamicAttributes(*fresh, p);
        if (edited == parsed) continue;
        std::ostringstream out;
        std::u16string text = ParagraphText(pad, p);
        if (text.size() > 200) text = text.substr(0, 200) + u"...";
        out << "paragraph " << p << " \"" << ToUtf8(text) << "\"\n  edited: " << edited
            << "\n  fresh:  " << parsed;
        return out.str();
    }
    return {};
}

}  // namespace kesto::test
