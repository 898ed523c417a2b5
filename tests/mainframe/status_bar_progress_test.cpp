// The status bar's pane progress bar and tooltip, as the camera window's exposure pane uses them.
#include "mainframe/ui/status_bar.h"
#include "platform/command_ids.h"
#include "platform/status_pane_ids.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

class StatusBarProgressTest : public ::testing::Test {
protected:
    // The stretching video pane comes first, so the exposure pane must be found at index 1. A
    // fatal failure here makes gtest skip the test body, so no test runs with a wrong index.
    void SetUp() override {
        StatusPaneSpec video;
        video.id = status_pane::Video;
        video.stretch = true;
        StatusPaneSpec exposure;
        exposure.id = cmd::ID_PANE_EXPOSURE;
        exposure.base = 180;
        // The widths run parallel to the specs, one for each pane in the same order.
        bar.SetPanes({video, exposure}, {200, 180});
        pane = bar.PaneIndex(cmd::ID_PANE_EXPOSURE);
        ASSERT_EQ(pane, 1);
    }
    CMFCStatusBarMoreClick bar;
    int pane = -1;
};

TEST_F(StatusBarProgressTest, ShowingProgressMakesABarOfRangeHundredAndAZeroRangeBarGoes) {
    EXPECT_FALSE(bar.PaneHasProgressBar(pane));
    // -1 means the pane has no bar, which differs from a total of 0.
    EXPECT_EQ(bar.PaneProgressTotal(pane), -1);
    // No enabling call is needed first: on an untouched pane this makes the bar with a total of
    // 100.
    bar.ShowPaneProgress(pane, 40);
    ASSERT_TRUE(bar.PaneHasProgressBar(pane));
    EXPECT_EQ(bar.PaneProgressTotal(pane), 100);
    EXPECT_EQ(bar.PaneProgress(pane), 40);
    bar.ShowPaneProgress(pane, 140); // kept within the range
    EXPECT_EQ(bar.PaneProgress(pane), 100);
    // The total of 0 is remembered, so the next ShowPaneProgress does not bring a bar back as the
    // first one did.
    bar.EnablePaneProgressBar(pane, 0);
    bar.ShowPaneProgress(pane, 10);
    EXPECT_FALSE(bar.PaneHasProgressBar(pane));
    EXPECT_EQ(bar.PaneProgress(pane), -1);
    // Other panes and indexes outside the bar are left alone.
    bar.ShowPaneProgress(7, 10);
    EXPECT_FALSE(bar.PaneHasProgressBar(0));
}

TEST_F(StatusBarProgressTest, TheBarShowsThePaneTextAndTooltipAndGivesTheTextBack) {
    // Text and tip are set before the bar exists, so the bar must pick them up when it is made.
    bar.SetPaneText(pane, QStringLiteral("Exposure: 01.0 / 03.0"));
    bar.SetPaneTipText(pane, QStringLiteral("Exposure: 01.0 / 03.0"));
    bar.EnablePaneProgressBar(pane, 100);
    auto* progress = bar.findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->format(), QStringLiteral("Exposure: 01.0 / 03.0"));
    EXPECT_EQ(progress->toolTip(), QStringLiteral("Exposure: 01.0 / 03.0"));
    // The same progress pointer is read again below, so an update has to reach the existing bar
    // and not replace it.
    bar.SetPaneText(pane, QStringLiteral("Exposure: 02.0 / 03.0"));
    bar.SetPaneTipText(pane, QStringLiteral("Exposure: 02.0 / 03.0"));
    EXPECT_EQ(progress->format(), QStringLiteral("Exposure: 02.0 / 03.0"));
    EXPECT_EQ(progress->toolTip(), QStringLiteral("Exposure: 02.0 / 03.0"));
    EXPECT_EQ(bar.PaneTipText(pane), QStringLiteral("Exposure: 02.0 / 03.0"));
    bar.EnablePaneProgressBar(pane, -1); // a negative total switches it off
    EXPECT_FALSE(bar.PaneHasProgressBar(pane));
    // No events are processed in between, so the bar must leave the child list at once; progress
    // must not be used from here on.
    EXPECT_EQ(bar.findChild<QProgressBar*>(), nullptr);
    EXPECT_EQ(bar.PaneText(pane), QStringLiteral("Exposure: 02.0 / 03.0"));
}

} // namespace

// A pane measured on its text (plus 24 pixels) keeps the whole text in view with an icon in front,
// and gives the icon's room back when the icon goes.
TEST(StatusBarIcon, AnIconedPaneStillShowsTheTextItWasMeasuredOn) {
    CMFCStatusBarMoreClick bar;
    StatusPaneSpec unit;
    unit.id = cmd::ID_PANE_UNIT;
    const QString text = QStringLiteral("Pixel");
    const int measured = QFontMetrics(bar.font()).horizontalAdvance(text) + 24;
    bar.SetPanes({unit}, {measured});
    bar.SetPaneText(0, text);
    QPixmap square(16, 16);
    square.fill(Qt::red);
    bar.SetPaneIcon32(0, QIcon(square));
    bar.resize(800, 30);
    bar.show();
    // The label gets its real width only once the shown bar has been laid out.
    QCoreApplication::processEvents();
    QLabel* label = nullptr;
    for (QLabel* l : bar.findChildren<QLabel*>())
        if (l->text() == text)
            label = l;
    ASSERT_NE(label, nullptr);
    // Measured with the label's own font, which is what decides whether its text is cut.
    EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(text));
    bar.SetPaneIcon32(0, QIcon());
    EXPECT_EQ(bar.PaneWidth(0), measured);
}
