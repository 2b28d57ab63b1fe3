// The demo window on a real X server formatting a 20 MB Pascal file in the background, with a
// Pascal keyword list and comment sections: the first screen is painted at once, the format
// steps take about 25 ms each while the pending layout climbs to the paragraph count, progress
// comes at most once per interval and once at the end, and keys typed by xdotool meanwhile are
// handled between the steps. The figures are printed; only what must hold is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QWindow>

#include "PascalKeys.h"
#include "demo/DemoWindow.h"
#include "platform/qt/QtWindowView.h"
#include "support/PumpEvents.h"

namespace kesto {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Watches the messages the control handles: the first paint, every format step with its length
// and how far the pending layout had come after it, and when each key and character was handled.
class TStepLog final : public IkpsNotify {
public:
    explicit TStepLog(TKestopad& Pad) : fPad(Pad) { fPad.MsgList().Add(this); }
    ~TStepLog() { fPad.MsgList().Remove(this); }

    struct TStep {
        double ms;
        std::int64_t completed;
    };
    std::vector<TStep> Steps;
    std::vector<Clock::time_point> Input;
    std::optional<Clock::time_point> FirstPaint;
    std::int64_t CompletedAtFirstPaint = -1;

    void Notify(TComponent*, TkpEvents Events) override {
        const std::uint32_t msg = fPad.WinMsg.Msg;
        if (Events.Contains(kpeMessage)) {
            if (msg == TkpFormatThread::kStepMessage) fStepStart = Clock::now();
            return;
        }
        if (msg == TkpFormatThread::kStepMessage) Steps.push_back({Ms(Clock::now() - fStepStart), fPad.FormatCompleted()});
        if (msg == WM_PAINT && !FirstPaint) {
            FirstPaint = Clock::now();
            CompletedAtFirstPaint = fPad.FormatCompleted();
        }
        if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR) Input.push_back(Clock::now());
    }

private:
    TKestopad& fPad;
    Clock::time_point fStepStart;
};

TEST(DemoBackground, A20MegabytePascalFileIsFormattedInStepsWhileKeysAreHandled) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
    const char* corpus = std::getenv("KESTO_CORPUS");
    ASSERT_NE(corpus, nullptr) << "KESTO_CORPUS names the folder bench/corpus.sh made";
    const std::string file = std::string(corpus) + "/pascal-20mb.pas";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;

    TQtBackend backend;
    IGraphicsBackend* previous = SetGraphicsBackend(&backend);
    {
        demo::TDemoWindow window;
        TKestopad& pad = window.Pad();
        ASSERT_EQ(pad.UpdateMode(), umBackground);
        bench::AddPascalKeys(pad);
        struct TProgress {
            Clock::time_point at;
            std::int64_t completed;
        };
        std::vector<TProgress> progress;
        window.move(0, 0);
        window.show();
        window.activateWindow();
        QWidget* client = QtWidgetOf(pad)->focusProxy();
        ASSERT_TRUE(test::Pump([&] { return window.windowHandle()->isExposed() && QApplication::focusWidget() == client; }));

        TStepLog log(pad);
        const auto opened = Clock::now();
        window.Open(file);
        const auto loaded = Clock::now();
        pad.OnProgress = [&](TComponent*) { progress.push_back({Clock::now(), pad.FormatCompleted()}); };
        ASSERT_TRUE(test::Pump([&] { return log.FirstPaint.has_value(); }));
        const std::int32_t count = pad.ParagraphCount();
        EXPECT_LT(log.CompletedAtFirstPaint, count / 100) << "the first screen comes before the layout of the rest";

        // Typing while the steps run.
        const std::u16string typed = u"begin writeln('typed while formatting') end;";
        QProcess xdotool;
        xdotool.start(KESTO_XDOTOOL, {"type", "--delay", "40", QString::fromStdU16String(typed)});
        ASSERT_TRUE(xdotool.waitForStarted());
        ASSERT_TRUE(test::Pump([&] { return xdotool.state() == QProcess::NotRunning; }, std::chrono::seconds(60)));
        const std::int64_t completedAfterTyping = pad.FormatCompleted();
        ASSERT_TRUE(test::Pump([&] { return !pad.IParList().HasPending(); }, std::chrono::seconds(300))) << "formatting did not end";
        const auto done = Clock::now();

        EXPECT_LT(completedAfterTyping, count) << "the keys were typed while formatting ran";
        EXPECT_EQ(pad.GetParText(0).substr(0, typed.size()), typed);
        EXPECT_EQ(pad.FormatCompleted(), count);

        // The steps climb to the paragraph count.
        ASSERT_GT(log.Steps.size(), 10u);
        for (std::size_t i = 1; i < log.Steps.size(); ++i)
            ASSERT_GE(log.Steps[i].completed, log.Steps[i - 1].completed) << "step " << i;
        EXPECT_EQ(log.Steps.back().completed, count);
        std::vector<double> lengths;
        for (const auto& s : log.Steps) lengths.push_back(s.ms);
        std::sort(lengths.begin(), lengths.end());

        // Progress at most once per interval on the way, and once at the end.
        ASSERT_GE(progress.size(), 2u);
        for (std::size_t i = 1; i + 1 < progress.size(); ++i)
            EXPECT_GE(Ms(progress[i].at - progress[i - 1].at), pad.ProgressInterval) << "progress call " << i;
        EXPECT_EQ(progress.back().completed, count);

        double longestGap = 0;
        for (std::size_t i = 1; i < log.Input.size(); ++i) longestGap = std::max(longestGap, Ms(log.Input[i] - log.Input[i - 1]));
        std::printf("demo background: %d paragraphs, %d lines; loading %.0f ms, first paint %.0f ms after the load, "
                    "formatting complete %.0f ms after it\n",
                    count, pad.LineCount(), Ms(loaded - opened), Ms(*log.FirstPaint - loaded), Ms(done - loaded));
        std::printf("demo background: %zu steps, median %.1f ms, 90th percentile %.1f ms, longest %.1f ms; %zu progress calls\n",
                    lengths.size(), lengths[lengths.size() / 2], lengths[lengths.size() * 9 / 10], lengths.back(),
                    progress.size());
        std::printf("demo background: %zu input messages typed with 40 ms between keys, longest gap between two handled: "
                    "%.1f ms\n",
                    log.Input.size(), longestGap);
    }
    SetGraphicsBackend(previous);
}

}  // namespace
}  // namespace kesto
