// Writing the recovery copy of a large text in steps, as the window does between the user's
// key presses: recovery_bench FILE [FOLDER]. Reports the whole copy's time, its steps and the
// longest of them (what a key press can wait for), and how long the copy's own thread took to
// flush it to disk and put it in place, beside a safe save of the same text, which runs in one
// piece; then reading the copy back into a control, as a start after a crash does. FOLDER
// (default: the temporary folder) is where the copies go, so that the disk can be chosen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DocumentFile.h"
#include "app/RecoveryFile.h"
#include "app/RecoveryWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct TCopy {
    double Total = 0, LongestStep = 0, Placing = 0;
    int WritingSteps = 0;
};

// Steps as the window runs them, back to back; those after the last piece only look whether
// the copy's own thread has put it in place.
TCopy WriteCopy(kesto::app::TRecoveryWriter& Writer, const std::string& FileName) {
    TCopy copy;
    const Clock::time_point begin = Clock::now();
    Clock::time_point written = begin;
    Writer.Start(FileName, {});
    for (bool more = true; more;) {
        const Clock::time_point step = Clock::now();
        more = Writer.Step();
        const Clock::time_point end = Clock::now();
        copy.LongestStep = std::max(copy.LongestStep, Ms(end - step));
        if (Writer.LastStep().Paragraphs == 0) continue;
        ++copy.WritingSteps;
        written = end;
    }
    const Clock::time_point end = Clock::now();
    copy.Total = Ms(end - begin);
    copy.Placing = Ms(end - written);
    return copy;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [FOLDER]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(argc == 3 ? argv[2] : fs::temp_directory_path()) / "kesto-recovery-bench";
    fs::create_directories(folder);
    const std::string copyName = (folder / "copy.recovery").string(), saveName = (folder / "saved").string();

    kesto::TKestopad pad;
    pad.SetUpdateMode(kesto::umOnNeed);  // the store alone, as the copy reads it
    pad.SetStaticFormat(true);
    const kesto::app::TFileFormat format = kesto::app::OpenDocument(pad, argv[1]).Format;
    kesto::app::TRecoveryWriter writer(pad);

    constexpr int kRuns = 5;
    std::vector<double> totals, longest, placing, saves, reads;
    TCopy copy;
    for (int run = 0; run < kRuns + 1; ++run) {
        copy = WriteCopy(writer, copyName);
        Clock::time_point begin = Clock::now();
        kesto::app::SaveDocument(pad, saveName, format);
        const double save = Ms(Clock::now() - begin);
        begin = Clock::now();
        kesto::TKestopad restored;
        restored.SetUpdateMode(kesto::umOnNeed);
        restored.SetStaticFormat(true);
        kesto::app::RestoreRecoveredText(restored, kesto::app::ReadRecoveryFile(copyName));
        const double read = Ms(Clock::now() - begin);
        if (run == 0) continue;  // warming up
        totals.push_back(copy.Total);
        longest.push_back(copy.LongestStep);
        placing.push_back(copy.Placing);
        saves.push_back(save);
        reads.push_back(read);
    }
    std::printf("%s: %d paragraphs, %d characters; copies in %s\n", argv[1], pad.ParagraphCount(), pad.CharCount(),
                folder.c_str());
    std::printf("recovery copy: %.1f ms in %d writing steps of at most %lld code units or %d paragraphs\n", Median(totals),
                copy.WritingSteps, static_cast<long long>(kesto::app::TRecoveryWriter::kStepUnits),
                kesto::app::TRecoveryWriter::kStepParagraphs);
    std::printf("  longest step %.2f ms; flushed to disk and put in place on its own thread in %.1f ms\n", Median(longest),
                Median(placing));
    std::printf("safe save of the same text, in one piece: %.1f ms (%.0fx the longest step)\n", Median(saves),
                Median(saves) / Median(longest));
    std::printf("reading the copy back into a control: %.1f ms\n", Median(reads));
    std::printf("(medians of %d runs after one unmeasured)\n", kRuns);
    fs::remove_all(folder);
    return 0;
}
