// The keyword editor's files read as outside input: a list as plain text, as an ini file's
// section and as a binary ".kbn" file, for keyword and start-stop lists, plain and extended.
// A file is either refused with nothing read, or what was read is written, and that writing
// reads back to the same keys with the same records, which write the very same bytes again.
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "formatting/KeyListFiles.h"
#include "highlighters/ExtKeyLists.h"
#include "platform/Exceptions.h"

namespace kesto::fuzz {
namespace {

// Input: choices (the form, start-stop or keyword list, extended or plain), the file.
enum TForm { fmText, fmIni, fmBinary };

std::string Shown(const TFileBytes& Bytes) { return fuzz::Shown(TextOf(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()))); }

std::string Shown(const TEditedKeys& Keys) {
    std::string shown;
    for (const TEditedKey& key : Keys) {
        const TKeyWorkRecord& r = key.Record;
        shown += fuzz::Shown(key.Key) + " | " + fuzz::Shown(key.Stop) + "  options " + std::to_string(r.Attributes.Options.Bits()) +
                 " style " + std::to_string(r.Attributes.Style) + " context " + std::to_string(r.Attributes.ContextNumber) +
                 " section " + std::to_string(r.SectionOptions.Bits()) + " scope " + std::to_string(r.Scope) + " priority " +
                 std::to_string(r.Priority) + "\n";
    }
    return shown;
}

// Reading First, then Second from what First writes, and writing again. Read(List, Bytes)
// fills a list from a file; Write(List, OldFile) gives its file; Keys(List) its keys.
template <class TList, class TRead, class TWrite, class TKeys>
void CheckRoundTrip(std::span<const std::uint8_t> Bytes, TList& First, TList& Second, TRead&& Read, TWrite&& Write, TKeys&& Keys) {
    try {
        Read(First, Bytes);
    } catch (const Exception&) {
        Require(Keys(First).empty(), "refused-files-read-nothing",
                [&] { return "keys of a refused file reached the list:\n" + Shown(Keys(First)); });
        return;
    }
    try {
        const TFileBytes written = Write(First, Bytes);
        Read(Second, written);
        Require(Keys(Second) == Keys(First), "written-files-read-back", [&] {
            return "read:\n" + Shown(Keys(First)) + "written:\n" + Shown(written) + "\nread back:\n" + Shown(Keys(Second));
        });
        const TFileBytes again = Write(Second, written);
        Require(again == written, "written-files-read-back",
                [&] { return "written:\n" + Shown(written) + "\nread back and written again:\n" + Shown(again); });
    } catch (const Exception& e) {
        Broken("written-files-read-back", std::string("a list that was read cannot be written and read back: ") + e.what());
    }
}

// An ini list is written into the file it came from, as the editor saves into an existing file.
template <class TList>
void CheckList(TForm Form, std::span<const std::uint8_t> Bytes, TList& First, TList& Second) {
    const auto keys = [](const TList& List) { return EditedKeysOf(List); };
    if (Form == fmIni)
        CheckRoundTrip(
            Bytes, First, Second, [](TList& List, std::span<const std::uint8_t> File) { ReadIniKeyList(File, List); },
            [](const TList& List, std::span<const std::uint8_t> Old) { return IniKeyListBytes(Old, List); }, keys);
    else
        CheckRoundTrip(
            Bytes, First, Second, [](TList& List, std::span<const std::uint8_t> File) { ReadBinaryKeyList(File, List); },
            [](const TList& List, std::span<const std::uint8_t>) { return BinaryKeyListBytes(List); }, keys);
}

void CheckTextList(bool StartStop, std::span<const std::uint8_t> Bytes) {
    TEditedKeys first, second;
    CheckRoundTrip(
        Bytes, first, second, [&](TEditedKeys& Keys, std::span<const std::uint8_t> File) { Keys = ReadKeyTextList(File, StartStop); },
        [&](const TEditedKeys& Keys, std::span<const std::uint8_t>) { return KeyTextListBytes(Keys, StartStop); },
        [](TEditedKeys Keys) {
            // A line with a stop key alone is read as a key to be given its start key; no file
            // holds one without it.
            std::erase_if(Keys, IsEmptyKey);
            return Keys;
        });
}

template <class TPlain, class TExtended>
void CheckList(TForm Form, bool Extended, std::span<const std::uint8_t> Bytes) {
    const auto make = [&]() -> std::unique_ptr<TPlain> {
        if (Extended) return std::make_unique<TExtended>();
        return std::make_unique<TPlain>();
    };
    const std::unique_ptr<TPlain> first = make(), second = make();
    CheckList(Form, Bytes, *first, *second);
}

}  // namespace
}  // namespace kesto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kesto;
    using namespace kesto::fuzz;
    const auto parts = SplitParts(Data, Size, 2);
    TChoices choices(parts[0]);
    const auto form = static_cast<TForm>(choices.Below(3));
    const bool startStop = choices.Flag(), extended = choices.Flag();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(parts[1].data()), parts[1].size());
    if (form == fmText)
        CheckTextList(startStop, bytes);
    else if (startStop)
        CheckList<TStartStopKeyList, TExtStartStopList>(form, extended, bytes);
    else
        CheckList<TKeywordList, TExtKeywordList>(form, extended, bytes);
    return 0;
}
