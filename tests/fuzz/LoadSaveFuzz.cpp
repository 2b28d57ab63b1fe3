// Text files in every encoding: whatever a load read, a save in that encoding writes so that a
// reload reads it again, and so do the Unicode forms; a file in the byte form or in valid UTF-8
// comes back byte for byte.
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "control/Kestopad.h"

namespace kesto::fuzz {
namespace {

std::unique_ptr<TKestopad> MakePad(bool StaticFormat) {
    auto pad = std::make_unique<TKestopad>();
    pad->SetUpdateMode(umOnNeed);
    pad->SetStaticFormat(StaticFormat);
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoAutoLineBreak});  // as the window opens files
    return pad;
}

std::string Saved(TKestopad& Pad, std::optional<TEncoding> Encoding = std::nullopt) {
    TMemoryStream out;
    if (Encoding)
        Pad.Lines().SaveToStream(out, *Encoding);
    else
        Pad.Lines().SaveToStream(out);
    return {reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size())};
}

std::u16string Reloaded(const std::string& Bytes, TEncoding Encoding, bool StaticFormat) {
    auto pad = MakePad(StaticFormat);
    TPointerStream in(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    pad->Lines().LoadFromStream(in, Encoding);
    return pad->Text();
}

// A save writes one kind of line break: only files with at most one kind, and without the
// zero that ends a load, can come back as they were.
bool KeepsItsBytes(std::span<const std::uint8_t> File) {
    std::set<int> kinds;
    for (std::size_t i = 0; i < File.size(); ++i) {
        const std::uint8_t c = File[i];
        if (c == 0) return false;
        if (c != '\r' && c != '\n') continue;
        const bool pair = i + 1 < File.size() && (File[i + 1] == '\r' || File[i + 1] == '\n') && File[i + 1] != c;
        kinds.insert(pair ? c * 256 + File[++i] : c);
    }
    return kinds.size() <= 1;
}

void CheckEncoding(std::span<const std::uint8_t> File, std::optional<TEncoding> Given, bool StaticFormat) {
    auto pad = MakePad(StaticFormat);
    TPointerStream in(File.data(), static_cast<std::int64_t>(File.size()));
    pad->Lines().LoadFromStream(in, Given);
    RequireConsistent(*pad, "after loading");
    const std::u16string text = pad->Text();
    const TEncoding used = pad->Encoding;
    const std::string saved = Saved(*pad);
    const std::string what = std::string(" (read as ") + (Given ? Given->Name() : "found") + ", taken as " + used.Name() +
                             (StaticFormat ? ", static formatting on)" : ")");

    // Style codes are checked apart: what a save does with them is another rule.
    const std::string codes = StaticFormat ? "-with-codes" : "";
    const std::string reread = "reload-reads-what-was-saved" + codes;
    const std::u16string again = Reloaded(saved, used, StaticFormat);
    if (Checking(reread)) Require(again == text, reread, [&] { return "read " + Shown(text) + ", after saving " + Shown(again) + what; });

    const bool byteForm = used.IsSingleByte() || (used.Kind() == enUTF8 && ScanUtf8(File).Valid);
    const std::string check = "saved-bytes-equal-input" + codes;
    if (byteForm && KeepsItsBytes(File) && Checking(check)) {
        const std::string input(reinterpret_cast<const char*>(File.data()), File.size());
        Require(saved == input, check, [&] { return "read " + Shown(TextOf(input)) + ", saved " + Shown(TextOf(saved)) + what; });
    }

    // Every text survives the Unicode forms, and UTF-8 and UTF-7 where it holds no lone surrogate:
    // tried on what the byte forms and UTF-16 make of the input, which covers every code unit.
    if (StaticFormat || !(Given && (Given->IsSingleByte() || Given->Kind() == enUnicode))) return;
    std::int64_t lost = 0;
    TEncoding(enUTF8).Encode(text, &lost);
    pad->Lines().WriteBOM = true;  // a text may start with U+FEFF, which only a mark before it keeps
    for (const TEncodingKind kind : {enUnicode, enBigEndianUnicode, enUTF8, enUTF7}) {
        if (lost > 0 && (kind == enUTF8 || kind == enUTF7)) continue;
        const TEncoding form(kind);
        const std::u16string back = Reloaded(Saved(*pad, form), form, StaticFormat);
        Require(back == text, "unicode-forms-keep-the-text",
                [&] { return "read " + Shown(text) + ", after saving in " + form.Name() + " " + Shown(back) + what; });
    }
}

}  // namespace
}  // namespace kesto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kesto;
    const std::span<const std::uint8_t> file(Data, Size);
    for (const bool staticFormat : {false, true}) {
        fuzz::CheckEncoding(file, std::nullopt, staticFormat);
        for (const TEncodingKind kind : {enANSI, enASCII, enUnicode, enBigEndianUnicode, enUTF8, enUTF7})
            fuzz::CheckEncoding(file, TEncoding(kind), staticFormat);
    }
    return 0;
}
