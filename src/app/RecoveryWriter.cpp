#include "app/RecoveryWriter.h"

#include <algorithm>
#include <chrono>

#include "platform/ByteOrder.h"

namespace kesto::app {

TRecoveryWriter::TRecoveryWriter(TKestopad& Pad) : fPad(Pad) { fPad.NotifyList().Add(this); }

TRecoveryWriter::~TRecoveryWriter() {
    fPad.NotifyList().Remove(this);
    WaitForPlacing();
}

void TRecoveryWriter::Start(const std::string& FileName, const TRecoveryHeader& Document) {
    Cancel();
    TRecoveryHeader header = Document;
    header.Format = CurrentFormat(fPad);
    header.Caret = fPad.SelStart();
    header.WrittenAt =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The control counts two for each break; the file holds one LF.
    const std::int64_t units = std::int64_t{fPad.CharCount()} - (fPad.ParagraphCount() - 1);
    // Private from the start: it holds the user's text.
    fFile = std::make_unique<TReplacingFile>(FileName, 0600);
    fChecksum = {};
    fPar = 0;
    fOffset = 0;
    const std::vector<std::uint8_t> bytes = RecoveryHeaderBytes(header, static_cast<std::uint64_t>(units));
    try {
        Put(bytes.data(), bytes.size());
    } catch (...) {
        fFile.reset();
        throw;
    }
}

bool TRecoveryWriter::Step() {
    fLastStep = {};
    if (fPlacing.valid()) {
        if (fPlacing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return true;
        std::future<void> placed = std::move(fPlacing);
        placed.get();  // raises what putting it in place raised
        return false;
    }
    if (!fFile) return false;
    // An edit under way that let the event loop run: its paragraphs are not whole yet.
    if (fPad.Locked()) return true;
    const TParagraphsList& list = fPad.IParList();
    const std::int32_t count = list.Count();
    fBuffer.clear();
    while (fPar < count && fLastStep.Paragraphs < kStepParagraphs && fLastStep.Units < kStepUnits) {
        const ParInfo* par = list.ParPtr(fPar);
        const std::int32_t length = ParGetLength(par);
        const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(length - fOffset, kStepUnits - fLastStep.Units));
        const std::size_t at = fBuffer.size();
        fBuffer.resize(at + 2 * static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) PutLE16(fBuffer.data() + at + 2 * i, par->ParText[fOffset + i]);
        fOffset += n;
        fLastStep.Units += n;
        ++fLastStep.Paragraphs;
        if (fOffset < length) continue;
        if (fPar + 1 < count) {
            fBuffer.push_back(u'\n');
            fBuffer.push_back(0);
            ++fLastStep.Units;
        }
        ++fPar;
        fOffset = 0;
    }
    try {
        Put(fBuffer.data(), fBuffer.size());
        if (fPar < count) return true;
        std::uint8_t trailer[8];
        PutLE64(trailer, fChecksum.Value());
        fFile->WriteBuffer(trailer, sizeof trailer);
    } catch (...) {
        fFile.reset();
        throw;
    }
    fPlacing = std::async(std::launch::async, [file = std::move(fFile)] { file->Commit(); });
    return true;
}

void TRecoveryWriter::Cancel() {
    fFile.reset();
    WaitForPlacing();
}

void TRecoveryWriter::WaitForPlacing() noexcept {
    if (!fPlacing.valid()) return;
    try {
        fPlacing.get();
    } catch (...) {
        // The next copy tries again; the last whole one, if any, stays.
    }
}

void TRecoveryWriter::Put(const std::uint8_t* Bytes, std::size_t Count) {
    if (Count == 0) return;  // the step of an empty text: no bytes, perhaps no buffer
    fFile->WriteBuffer(Bytes, static_cast<std::int64_t>(Count));
    fChecksum.Add(Bytes, Count);
}

void TRecoveryWriter::Notify(TComponent*, TkpEvents Events) {
    // The paragraphs the copy has not reached may be others now. A copy already whole stays
    // on its way: it is the text as it was, and waiting for the disk would hold up the typing.
    if (Events.Contains(kpeChange) || Events.Contains(kpeBeforeChange)) fFile.reset();
}

}  // namespace kesto::app
