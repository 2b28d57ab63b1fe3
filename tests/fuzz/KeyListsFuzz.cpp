// Keyword and start-stop lists read in their text or their stream form: what they write in
// either form reads back the same, and with them an edited text always holds the records a
// full parse of that text gives.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "support/PadFixture.h"

namespace kesto::fuzz {
namespace {

// Input: choices, the keywords, the start-stop keys, the text, the edits.
struct TSetup {
    bool keywordsAsStream, keysAsStream, resetKeywords, staticFormat;
    TkpUpperCase upperCase;
    std::string_view keywords, keys;
};

// Lines of a text-form list, as a file holds them.
TStringList IniLines(std::string_view Bytes) {
    TStringList lines;
    lines.SetText(TextOf(Bytes));
    return lines;
}

template <class TList>
void ReadStreamForm(TList& List, std::string_view Bytes) {
    TPointerStream in(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    TValueReader reader(in);
    List.ReadData(reader);
}

template <class TList>
std::string StreamForm(const TList& List) {
    TMemoryStream out;
    TValueWriter writer(out);
    List.WriteData(writer);
    return {reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size())};
}

template <class TList>
std::vector<std::u16string> TextForm(const TList& List) {
    TStringList lines;
    List.SaveToIniStrings(&lines);
    std::vector<std::u16string> result;
    for (int i = 0; i < lines.Count(); ++i) result.push_back(lines.Get(i));
    return result;
}

template <class TList>
void ReadTextForm(TList& List, const std::vector<std::u16string>& Lines) {
    TStringList lines;
    for (const std::u16string& line : Lines) lines.Add(line);
    List.LoadFromIniStrings(&lines);
}

// Reads a list in one form; what a damaged list held before the damage stays.
template <class TList>
void ReadList(TList& List, std::string_view Bytes, bool AsStream) {
    try {
        if (AsStream) {
            ReadStreamForm(List, Bytes);
        } else {
            const TStringList lines = IniLines(Bytes);
            List.LoadFromIniStrings(&lines);
        }
    } catch (const EReadError&) {
    } catch (const EConvertError&) {
    }
}

// What a list writes in either form reads back as a list that writes the same. The text form
// keeps less than the stream form (the base readers skip scope and priority), so it is
// compared from its first reading on.
template <class TList>
void CheckForms(const TList& List, const char* What) {
    try {
        const std::string stream = StreamForm(List);
        TList fromStream;
        ReadStreamForm(fromStream, stream);
        Require(StreamForm(fromStream) == stream, "written-lists-read-back",
                [&] { return std::string(What) + " differ after a reading in the stream form"; });

        TList once, twice;
        ReadTextForm(once, TextForm(List));
        const std::vector<std::u16string> text = TextForm(once);
        ReadTextForm(twice, text);
        Require(TextForm(twice) == text, "written-lists-read-back",
                [&] { return std::string(What) + " differ after a reading in the text form"; });
    } catch (const Exception& e) {
        Broken("written-lists-read-back", std::string(What) + " as written are refused: " + e.what());
    }
}

// A whole-word key that ends at the paragraph end and repeats an earlier one makes the section
// pass loop for ever over a lone start key at the text's end (reported to the lead for issue 17):
// such lists are left out until that is mended.
bool LoopsForEver(const TStartStopKeyList& Keys) {
    if (Checking("repeated-whole-word-paragraph-keys")) return false;
    for (const StartStopInfo& key : Keys.Keys())
        if (key.Previous >= 0 && key.Attributes.Options.Contains(woWholeWordsOnly) && key.ssOptions.Contains(ssoParStop)) return true;
    return false;
}

std::unique_ptr<TKestopad> MakePad(const TSetup& Setup, const std::u16string& Text) {
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umOnNeed);
    pad->SetStaticFormat(Setup.staticFormat);
    pad->SetUpperCaseType(Setup.upperCase);
    ReadList(pad->Keywords(), Setup.keywords, Setup.keywordsAsStream);
    ReadList(pad->StartStopKeys(), Setup.keys, Setup.keysAsStream);
    pad->Keywords().ResetKeywords = Setup.resetKeywords;
    if (LoopsForEver(pad->StartStopKeys())) return nullptr;
    test::LoadText(*pad, Text);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    return pad;
}

// Pieces that edits put in: the keys themselves and what stands around them.
std::vector<std::u16string> Pieces(TKestopad& Pad) {
    std::vector<std::u16string> pieces = {u" ", u"\r\n", u"x", u"\t", u"\x02", u".", u"\n", u"\r"};
    for (int i = 0; i < Pad.Keywords().Count(); ++i) pieces.push_back(Pad.Keywords().Get(i));
    for (const StartStopInfo& key : Pad.StartStopKeys().Keys()) {
        pieces.push_back(key.StartKeyStr);
        pieces.push_back(key.StopKeyStr);
    }
    return pieces;
}

void CheckParse(TKestopad& Pad, const TSetup& Setup, const std::string& After) {
    RequireConsistent(Pad, After);
    Pad.DoDynParse(0, Pad.ParagraphCount() - 1, false);
    auto fresh = MakePad(Setup, Pad.Text());
    for (std::int32_t p = 0; p < Pad.ParagraphCount(); ++p) {
        const test::TDynamicAttributes edited = test::DynamicAttributes(Pad, p), full = test::DynamicAttributes(*fresh, p);
        Require(edited == full, "incremental-parse-equals-full", [&] {
            std::ostringstream report;
            report << After << ": paragraph " << p << " " << Shown(test::ParagraphText(Pad, p)) << "\n  edited: " << edited
                   << "\n  full:   " << full;
            return report.str();
        });
    }
}

}  // namespace
}  // namespace kesto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kesto;
    using namespace kesto::fuzz;
    const auto parts = SplitParts(Data, Size, 5);
    TChoices choices(parts[0]);
    TSetup setup{.keywordsAsStream = choices.Flag(),
                 .keysAsStream = choices.Flag(),
                 .resetKeywords = choices.Flag(),
                 .staticFormat = choices.Flag(),
                 .upperCase = static_cast<TkpUpperCase>(choices.Below(3)),
                 .keywords = parts[1],
                 .keys = parts[2]};
    auto pad = MakePad(setup, TextOf(parts[3]));
    if (pad == nullptr) return 0;
    CheckForms(pad->Keywords(), "keywords");
    CheckForms(pad->StartStopKeys(), "start-stop keys");
    if (!Checking("incremental-parse-equals-full")) return 0;

    const std::vector<std::u16string> pieces = Pieces(*pad);
    TChoices edits(parts[4]);
    std::string done;
    for (int step = 0; step < 12 && !edits.Done(); ++step) {
        const auto length = static_cast<std::uint32_t>(pad->CharCount());
        const auto at = static_cast<std::int32_t>(edits.Below(length + 1));
        const auto span = static_cast<std::int32_t>(edits.Byte() % 8);
        std::u16string text;
        for (int n = edits.Byte() % 4; n > 0; --n) text += pieces[edits.Below(static_cast<std::uint32_t>(pieces.size()))];
        done += " [" + std::to_string(at) + "+" + std::to_string(span) + " := " + Shown(text) + "]";
        pad->SetSelStart(at);
        pad->SetSelLength(span);
        pad->SetSelText(text);
        CheckParse(*pad, setup, "after" + done);
    }
    return 0;
}
