// Undo histories read from a stream: a damaged one is refused and leaves none; one that loads
// replays every undo and redo it allows as exact inverses, and what the control then writes it
// reads again.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"

namespace kesto::fuzz {
namespace {

// Input: choices, the text, the undo stream.
std::unique_ptr<TKestopad> MakePad(TChoices& Choices) {
    const bool window = Choices.Flag();
    auto pad = window ? test::MakePad(300, 120) : std::make_unique<TKestopad>();
    pad->SetUpdateMode(umOnNeed);
    pad->SetStaticFormat(Choices.Flag());
    pad->SetWordWrap(Choices.Flag());
    return pad;
}

std::string SavedHistory(const TKestopad& Pad) {
    TMemoryStream out;
    Pad.SaveUndo(out);
    return {reinterpret_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size())};
}

// Replays one step and checks the text against what was seen at the level it reaches.
void Step(TKestopad& Pad, bool Forward, std::map<std::int32_t, std::u16string>& Seen) {
    const std::int32_t before = Pad.UndoLevel();
    if (Forward)
        Pad.Redo();
    else
        Pad.Undo();
    const std::int32_t level = Pad.UndoLevel();
    Require(Forward ? level > before : level < before, "replay-moves-the-level", [&] {
        return std::string(Forward ? "redo" : "undo") + " from level " + std::to_string(before) + " reached " + std::to_string(level);
    });
    RequireConsistent(Pad, "after replaying to level " + std::to_string(level));
    const std::u16string text = Pad.Text();
    const auto inserted = Seen.emplace(level, text);
    const std::u16string& seen = inserted.first->second;
    if (Checking("undo-then-redo-gives-the-text-back"))
        Require(inserted.second || seen == text, "undo-then-redo-gives-the-text-back", [&] {
        return "at level " + std::to_string(level) + " the text was " + Shown(seen) + ", now " + Shown(text);
    });
}

}  // namespace
}  // namespace kesto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace kesto;
    using namespace kesto::fuzz;
    const auto parts = SplitParts(Data, Size, 3);
    TChoices choices(parts[0]);
    auto pad = MakePad(choices);
    test::LoadText(*pad, TextOf(parts[1]));
    TPointerStream history(parts[2].data(), static_cast<std::int64_t>(parts[2].size()));
    try {
        pad->LoadUndo(history);
    } catch (const EReadError&) {
        Require(pad->UndoCount() == 0 && pad->UndoLevel() == 0 && !pad->CanUndo() && !pad->CanRedo(), "refused-history-is-empty",
                [&] { return std::to_string(pad->UndoCount()) + " records kept"; });
        return 0;
    }

    // Until group ids near the largest integer are renumbered without overflow, such histories
    // are left out.
    if (!Checking("group-ids-near-the-limit") && pad->UndoHistory().MaxGroup() > INT32_MAX - 65536) return 0;

    // Down to the oldest step, up to the newest, and down again: every level shows one text.
    std::map<std::int32_t, std::u16string> seen{{pad->UndoLevel(), pad->Text()}};
    for (const bool forward : {false, true, false})
        while (forward ? pad->CanRedo() : pad->CanUndo()) Step(*pad, forward, seen);

    const std::string written = SavedHistory(*pad);
    if (Checking("written-history-reads-back")) {
        auto reader = MakePad(choices);
        test::LoadText(*reader, pad->Text());
        TPointerStream in(written.data(), static_cast<std::int64_t>(written.size()));
        try {
            reader->LoadUndo(in);
        } catch (const EReadError& e) {
            Broken("written-history-reads-back", e.what());
        }
        Require(SavedHistory(*reader) == written, "written-history-reads-back", [] { return "written again, it differs"; });
    }
    return 0;
}
