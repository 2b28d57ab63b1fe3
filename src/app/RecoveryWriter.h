#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/RecoveryFile.h"
#include "app/ReplacingFile.h"
#include "control/Kestopad.h"

namespace kesto::app {

// Writes recovery files of a control's text in steps small enough to run between the user's
// key presses on the user-interface thread, which alone touches the store. Each copy goes to a
// new file that replaces the recovery file only once it is whole and on disk (TReplacingFile),
// so a crash at any moment leaves the last whole copy. Flushing the whole copy to disk waits
// for the disk, so it runs on a thread of its own, which touches nothing but that file. A
// change of the text while a copy is being written drops that copy (the last whole one stays);
// the caller starts another when the text is quiet.
class TRecoveryWriter final : private IkpsNotify {
public:
    // What one step writes at most. 64 K code units take a fraction of a millisecond to copy
    // and write; the paragraph bound keeps texts of short lines to as many.
    static constexpr std::int64_t kStepUnits = 1 << 16;
    static constexpr std::int32_t kStepParagraphs = 4096;

    explicit TRecoveryWriter(TKestopad& Pad);
    ~TRecoveryWriter();
    TRecoveryWriter(const TRecoveryWriter&) = delete;
    TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

    // Begins a copy of the text into FileName, dropping any copy under way. Document gives the
    // document's side of the header; the format, the caret and the time come from the control
    // and the clock now. Raises the EWriteError of TReplacingFile when the new file cannot be made.
    void Start(const std::string& FileName, const TRecoveryHeader& Document);
    // Writes the next piece; after the last one the copy is flushed and put in place on its
    // own thread, which later steps wait for without blocking. Answers whether a copy is still
    // under way. A failure drops the copy and raises the EWriteError of TReplacingFile.
    bool Step();
    // Drops a copy being written: its new file goes, the recovery file stays as it was. One
    // already whole and being put in place is waited for, so that nothing lands after this.
    void Cancel();
    bool Busy() const { return fFile != nullptr || fPlacing.valid(); }

    // What the last step wrote, for tests and benchmarks.
    struct TStepSize {
        std::int32_t Paragraphs = 0;  // begun or continued
        std::int64_t Units = 0;       // code units of text, breaks counted
    };
    const TStepSize& LastStep() const { return fLastStep; }

private:
    void Notify(TComponent* Sender, TkpEvents Events) override;
    void Put(const std::uint8_t* Bytes, std::size_t Count);
    // Waits for the copy being put in place; its failure is told by Step alone.
    void WaitForPlacing() noexcept;

    TKestopad& fPad;
    std::unique_ptr<TReplacingFile> fFile;  // the copy being written
    std::future<void> fPlacing;             // the whole copy being flushed and put in place
    TChecksum fChecksum;
    std::int32_t fPar = 0;     // the paragraph the next step starts in
    std::int32_t fOffset = 0;  // and where in it
    std::vector<std::uint8_t> fBuffer;
    TStepSize fLastStep;
};

}  // namespace kesto::app
