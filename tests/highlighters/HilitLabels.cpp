#include "HilitLabels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Streams.h"
#include "platform/TaggedValues.h"
#include "support/PadFixture.h"

namespace kesto::test {

std::string ContextLabels(TKestopad& pad, std::int32_t par, std::string_view Letters) {
    const ParInfo* p = pad.IParList().ParPtr(par);
    const std::int32_t len = ParGetLength(p);
    std::string out;
    std::int32_t next = 0;
    const DynInfoRec* inForce = ParGetStartDyn(p);
    for (std::int32_t i = 0; i < len; ++i) {
        while (next < ParGetDynCount(p) && p->ParExtra->DynCodes[static_cast<std::size_t>(next)].DynOffset <= i)
            inForce = &p->ParExtra->DynCodes[static_cast<std::size_t>(next++)];
        const std::int32_t context = inForce->Context;
        if (!inForce->IsActive())
            out += '.';
        else if (context >= 0 && static_cast<std::size_t>(context) < Letters.size())
            out += Letters[static_cast<std::size_t>(context)];
        else if (context >= 1024 && context < 1040)
            out += 'U';
        else
            out += static_cast<char>('0' + context % 10);
    }
    return out;
}

std::vector<std::string> AllContextLabels(TKestopad& pad, std::string_view Letters) {
    std::vector<std::string> all;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) all.push_back(ContextLabels(pad, p, Letters));
    return all;
}

std::vector<std::uint8_t> ModFormatsOf(const TCustomExtHighlighter& h) {
    TMemoryStream stream;
    TValueWriter writer(stream);
    h.WriteModFormats(writer);
    const auto* bytes = static_cast<const std::uint8_t*>(stream.Memory());
    return {bytes, bytes + stream.Size()};
}

void ReadModFormats(TCustomExtHighlighter& h, const std::vector<std::uint8_t>& bytes) {
    TPointerStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    TValueReader reader(stream);
    h.ReadModFormats(reader);
}

std::vector<std::uint8_t> IntegerList(std::initializer_list<std::int32_t> values) {
    TMemoryStream stream;
    TValueWriter writer(stream);
    writer.WriteListBegin();
    for (const std::int32_t v : values) writer.WriteInteger(v);
    writer.WriteListEnd();
    const auto* bytes = static_cast<const std::uint8_t*>(stream.Memory());
    return {bytes, bytes + stream.Size()};
}

void ExpectLabels(TKestoHighlighter& Highlighter, const std::vector<TLabelCase>& Cases, std::string_view Letters) {
    for (const TLabelCase& c : Cases) {
        auto pad = PadWithText(Highlighter, c.text);
        EXPECT_EQ(AllContextLabels(*pad, Letters), c.labels) << c.what;
        pad->SetHighlighter(nullptr);
    }
}

void ExpectEditsParseAsAFreshControlDoes(TKestoHighlighter& Highlighter, const std::vector<TEditCase>& Cases) {
    for (const TEditCase& c : Cases) {
        auto pad = PadWithText(Highlighter, c.text);
        pad->SetSelStart(c.at);
        pad->SetSelLength(c.length);
        pad->SetSelText(c.typed);
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
        auto fresh = PadWithText(Highlighter, pad->Text());
        EXPECT_EQ(pad->ParagraphCount(), fresh->ParagraphCount()) << c.what;
        for (std::int32_t p = 0; p < std::min(pad->ParagraphCount(), fresh->ParagraphCount()); ++p)
            EXPECT_EQ(DynamicAttributes(*pad, p), DynamicAttributes(*fresh, p)) << c.what << ", paragraph " << p;
        pad->SetHighlighter(nullptr);
        fresh->SetHighlighter(nullptr);
    }
}

std::unique_ptr<TKestopad> PadWithText(TKestoHighlighter& highlighter, const std::u16string& text) {
    auto pad = MakePad(600, 200);
    pad->SetApplyKeyWords(false);
    pad->SetApplyStartStopKeys(false);
    pad->SetHighlighter(&highlighter);
    LoadText(*pad, text);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    return pad;
}

}  // namespace kesto::test
