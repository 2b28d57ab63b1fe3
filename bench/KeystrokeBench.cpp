// One typed character in the middle of the million-line Pascal document (PascalDocument.h), the
// way a key press reaches the control: key-down, character and key-up messages, then the
// repaint of what changed. The caret is put in view and the screen painted before each timed
// keystroke.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "PascalDocument.h"
#include "Samples.h"
#include "platform/Input.h"
#include "platform/Messages.h"

namespace kesto {
namespace {

using bench::Clock;
using bench::Microseconds;

constexpr int kSamples = 2000;

void BM_KeystrokeWithRepaint(benchmark::State& state) {
    if (!bench::HasDocument(state)) return;
    const auto pad = bench::OpenedDocument();
    pad->ScrollTime = 0;
    const std::int32_t before = pad->CharCount();
    SetKeyboardState({});
    std::mt19937 rng(42);
    std::vector<double> times;
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            pad->SetSelStart(bench::MiddlePlace(*pad, rng));
            pad->ScrollInView();
            pad->View()->Update();
            const auto begin = Clock::now();
            pad->Perform(WM_KEYDOWN, 'X');
            pad->Perform(WM_CHAR, u'x');
            pad->Perform(WM_KEYUP, 'X');
            pad->View()->Update();
            times.push_back(Microseconds(Clock::now() - begin));
        }
    }
    if (pad->CharCount() != before + kSamples) state.SkipWithError("a keystroke did not reach the text");
    bench::ReportPercentiles(state, "", times);
}
BENCHMARK(BM_KeystrokeWithRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace kesto

BENCHMARK_MAIN();
