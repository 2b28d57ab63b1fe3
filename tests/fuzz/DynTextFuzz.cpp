// Text with attributes put back from damaged strings: refused without a change, or taken in
// so that what DynText then gives for the new text puts back the same look, and undo takes the
// import back.
#include <algorithm>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/Numbers.h"
#include "support/PadFixture.h"
#include "support/ParseAgreement.h"

namespace kesto::fuzz {
namespace {

// Input: choices, the text, the text with attributes (UTF-16 units, low byte first).
std::unique_ptr<TKestopad> MakePad(TChoices& Choices, const std::u16string& Text) {
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umOnNeed);
    pad->SetStaticFormat(Choices.Flag());
    if (Choices.Flag()) test::UsePascalHighlighting(*pad);
    test::LoadText(*pad, Text);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    // A few fixed styles of the styling commands, some foldable.
    for (int n = Choices.Byte() % 3; n > 0; --n) {
        const std::int32_t a = static_cast<std::int32_t>(Choices.Below(static_cast<std::uint32_t>(pad->CharCount()) + 1));
        const std::int32_t b = static_cast<std::int32_t>(Choices.Below(static_cast<std::uint32_t>(pad->CharCount()) + 1));
        const TFontStyles style = TFontStyles::FromBits(Choices.Byte() & 0x3F);
        const std::int32_t context = Choices.Byte();
        const auto color = static_cast<TColor>(Choices.Byte());
        pad->SetDynStyle(a, b, style, false, context, 0, clNone, color, Choices.Flag());
        RequireConsistent(*pad, "after SetDynStyle(" + std::to_string(a) + ", " + std::to_string(b) + ")");
    }
    return pad;
}

bool InsideBreak(const std::u16string& Text, std::int32_t Pos) {
    return Pos > 0 && Pos < static_cast<std::int32_t>(Text.size()) && Text[static_cast<std::size_t>(Pos - 1)] == u'\r' &&
           Text[static_cast<std::size_t>(Pos)] == u'\n';
}

}  // namespace
}  // namespace kesto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kesto;
    using namespace kesto::fuzz;
    const auto parts = SplitParts(Data, Size, 3);
    TChoices choices(parts[0]);
    auto pad = MakePad(choices, TextOf(parts[1]));
    const std::u16string damaged = UnitsOf(parts[2]);
    const std::u16string before = pad->Text();
    const auto length = static_cast<std::int32_t>(before.size());
    const std::vector<test::TLook> looksBefore = test::Looks(*pad, 0, length);
    std::int32_t a = static_cast<std::int32_t>(choices.Below(static_cast<std::uint32_t>(length) + 2));
    std::int32_t b = static_cast<std::int32_t>(choices.Below(static_cast<std::uint32_t>(length) + 2));
    try {
        pad->SetDynText(a, b, damaged);
    } catch (const EKestopadError& e) {
        Require(std::string(e.what()).starts_with("Text with attributes damaged: "), "damage-is-named", [&] { return e.what(); });
        Require(pad->Text() == before && test::Looks(*pad, 0, length) == looksBefore, "refused-text-changes-nothing",
                [&] { return std::string(e.what()); });
        return 0;
    }
    RequireConsistent(*pad, "after SetDynText");
    // The range replaced: an end inside a CR LF takes the whole break, and an empty range
    // stays empty, before the CR.
    std::int32_t start = Clamp(std::min(a, b), 0, length), stop = Clamp(std::max(a, b), 0, length);
    const bool empty = start == stop;
    if (InsideBreak(before, start)) --start;
    if (empty)
        stop = start;
    else if (InsideBreak(before, stop))
        ++stop;
    const std::u16string after = pad->Text();
    const auto inserted = static_cast<std::int32_t>(after.size()) - (length - (stop - start));
    Require(inserted >= 0 && after.substr(0, static_cast<std::size_t>(start)) == before.substr(0, static_cast<std::size_t>(start)) &&
                after.substr(static_cast<std::size_t>(start + inserted)) == before.substr(static_cast<std::size_t>(stop)),
            "only-the-range-changes", [&] { return "before " + Shown(before) + ", after " + Shown(after); });
    if (damaged.empty()) return 0;

    // What the control gives for the new text, put back over it, changes nothing.
    if (inserted > 0 && Checking("own-text-with-attributes-puts-back-the-look")) {
        // The looks painting shows: what the edits left to parse is parsed first.
        test::ParsePending(*pad);
        const std::vector<test::TLook> looks = test::Looks(*pad, 0, static_cast<std::int32_t>(after.size()));
        const std::u16string own = pad->DynText(start, start + inserted);
        try {
            pad->SetDynText(start, start + inserted, own);
        } catch (const EKestopadError& e) {
            Broken("own-text-with-attributes-puts-back-the-look", std::string("refused: ") + e.what());
        }
        RequireConsistent(*pad, "after putting back its own text with attributes");
        Require(pad->Text() == after, "own-text-with-attributes-puts-back-the-look", [&] { return "the text changed to " + Shown(pad->Text()); });
        test::ParsePending(*pad);
        const std::vector<test::TLook> again = test::Looks(*pad, 0, static_cast<std::int32_t>(after.size()));
        Require(again == looks, "own-text-with-attributes-puts-back-the-look", [&] {
            const auto at = std::mismatch(looks.begin(), looks.end(), again.begin()).first - looks.begin();
            return "in " + Shown(after) + " over " + std::to_string(start) + ".." + std::to_string(start + inserted) +
                   ": the look at " + std::to_string(at) + " changed";
        });
        pad->Undo();
    }
    pad->Undo();
    Require(pad->Text() == before, "undo-takes-back-the-import", [&] { return "undo gave " + Shown(pad->Text()) + ", not " + Shown(before); });
    return 0;
}
