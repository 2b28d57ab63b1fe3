// The demo window on a real X server (run under Xvfb with Qt's xcb platform): a real file is
// shown where the control's layout puts its lines, and a click in the scroll bar's track
// moves the text up by whole lines. What is checked is a screenshot of the X screen itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>

#include "demo/DemoWindow.h"
#include "platform/qt/QtWindowView.h"
#include "support/SettledShot.h"

namespace kesto {
namespace {

// A Free Pascal source of this machine (code, comments and blank lines), or a licence text.
std::string RealFile() {
    namespace fs = std::filesystem;
    std::vector<fs::path> found;
    if (fs::is_directory("/usr/share/fpcsrc"))
        for (const auto& version : fs::directory_iterator("/usr/share/fpcsrc"))
            if (fs::exists(version.path() / "rtl/objpas/math.pp")) found.push_back(version.path() / "rtl/objpas/math.pp");
    std::sort(found.begin(), found.end());
    return found.empty() ? "/usr/share/common-licenses/GPL-3" : found.back().string();
}

bool HasInk(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > u' ' && c != 0xA0; });
}

class DemoScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<demo::TDemoWindow>();
        fWindow->Open(RealFile());
        fWindow->move(0, 0);
        fWindow->show();
        ASSERT_TRUE(Pump([&] { return fWindow->windowHandle()->isExposed(); }));
        // Without the focus there is no caret: every pixel is the text's.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        fClient = QtWidgetOf(Pad())->focusProxy();
        ASSERT_NE(fClient, nullptr);
    }
    void TearDown() override {
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
    }

    TKestopad& Pad() { return fWindow->Pad(); }

    static bool Pump(const std::function<bool()>& done) { return test::Pump(done); }

    // The client area as the X screen shows it, once it has stopped changing.
    QImage Shot() {
        bool settled = false;
        QImage shot = test::SettledShot(*fClient, &settled);
        if (!settled) ADD_FAILURE() << "the window never stopped changing";
        return shot;
    }

    // Checks that the band of every display line fully shown has ink exactly when the
    // line's text has, and that the ink stays within the line's measured width; answers how
    // many lines were fully shown.
    int ExpectLinesWhereTheLayoutSays(const QImage& shot) {
        TKestopad& pad = Pad();
        const QRgb background = ToQColor(pad.Color()).rgb();
        const std::int32_t h = pad.LineHeightRT();
        const std::int32_t first = pad.TopOrigin() / h;
        const std::int32_t full = (shot.height() - (first * h - pad.TopOrigin())) / h;
        TQtCanvas measure;
        measure.Font().Assign(pad.Font());
        int withText = 0;
        std::vector<std::string> wrong;
        for (std::int32_t i = 0; i < full && first + i < pad.LineCount(); ++i) {
            const std::u16string text = pad.GetLineText(first + i);
            const int top = (first + i) * h - pad.TopOrigin();
            int left = shot.width(), right = -1;
            for (int y = top; y < top + h; ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixel(x, y) != background) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            const std::string line = "line " + std::to_string(first + i) + " \"" + std::string(text.begin(), text.end()) + "\": ";
            if ((right >= 0) != HasInk(text)) {
                wrong.push_back(line + (right >= 0 ? "ink where there is no text" : "no ink"));
                continue;
            }
            if (right < 0) continue;
            ++withText;
            const bool measurable = text.find(u'\t') == std::u16string::npos;
            if (left < pad.LeftMargin() || (measurable && right > pad.LeftMargin() + measure.TextWidth(text) + 1))
                wrong.push_back(line + "ink from x " + std::to_string(left) + " to " + std::to_string(right));
        }
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " lines are wrong, the first: " << wrong.front();
        EXPECT_GT(withText, full / 3) << "a screen of real text shows text";
        return full;
    }

    // Clicks the vertical scroll bar's track below its thumb, as the user pages down.
    void ClickBelowTheThumb() {
        QScrollBar* bar = nullptr;
        for (QScrollBar* b : QtWidgetOf(Pad())->findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical) bar = b;
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(bar->isVisible() && bar->isEnabled()) << "the control gave its bar no range";
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        const QPoint at = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, bar).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &press);
        QCoreApplication::sendEvent(bar, &release);
    }

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
    std::unique_ptr<demo::TDemoWindow> fWindow;
    QWidget* fClient = nullptr;
};

TEST_F(DemoScreen, ShowsARealFileWhereTheLayoutPutsItsLines) {
    const QImage shot = Shot();
    ASSERT_GT(shot.height(), 10 * Pad().LineHeightRT());
    ExpectLinesWhereTheLayoutSays(shot);
}

TEST_F(DemoScreen, APageDownMovesTheTextUpByWholeLines) {
    const QImage before = Shot();
    const std::int32_t h = Pad().LineHeightRT();
    const std::int32_t top = Pad().TopOrigin();
    const int full = ExpectLinesWhereTheLayoutSays(before);
    ASSERT_NO_FATAL_FAILURE(ClickBelowTheThumb());
    const QImage after = Shot();
    const std::int32_t moved = Pad().TopOrigin() - top;
    ASSERT_EQ(moved % h, 0) << "a page is whole lines";
    const int lines = moved / h;
    ASSERT_GE(lines, 1);
    ASSERT_LE(lines, full) << "a page is at most a screen";
    ExpectLinesWhereTheLayoutSays(after);
    // The lines still in sight are the same pixels, higher up by the lines scrolled.
    for (int y = 0; y + lines * h < full * h; ++y)
        for (int x = 0; x < after.width(); ++x)
            ASSERT_EQ(after.pixel(x, y), before.pixel(x, y + lines * h)) << "(" << x << ", " << y << ")";
}

}  // namespace
}  // namespace kesto
