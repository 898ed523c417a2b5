// The side bar's live stacking group on the simulated astronomy camera: the stack replaces the live
// frames with less noise, the controls follow the stacking state, the number is checked, and
// stacking starts and stops again and again, and ends with the camera or the group.

#include "camera/frame_grab.h"
#include "camera/ui/camera_live_stack_dlg.h"
#include "camera/ui/camera_notice.h"
#include "platform/activity_flags.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "support/live_camera_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

namespace {

// The noise of a grey picture: the median absolute value of its difference to a 5x5 smoothed copy.
double NoiseOf(const PackedDib& image) {
    cv::Mat bgr(image.height(), image.width(), CV_8UC3);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(bgr.ptr(y), image.topRow(y), std::size_t(bgr.cols) * 3);
    cv::Mat grey, smooth, diff;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(grey, CV_32F);
    cv::GaussianBlur(grey, smooth, cv::Size(5, 5), 1.5);
    diff = cv::abs(grey - smooth);
    std::vector<float> values(diff.begin<float>(), diff.end<float>());
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

class LiveStackGroupTest : public LiveCameraFixture {
protected:
    void SetUp() override {
        LiveCameraFixture::SetUp();
        camera = OpenCamera(QStringLiteral("sim:astronomy"));
        ASSERT_NE(camera, nullptr);
        context.capture = camera->session().capture;
        context.sourceKind = 1;
        dialog = std::make_unique<CCameraLiveStackDlg>(context);
        dialog->InitDialogLayout("IDD_CAMERALIVESTACK");
        SetCameraNoticeHandlerForTesting(
            [this](QWidget*, QMessageBox::Icon, const QString& text) { notices.push_back(text); });
    }
    void TearDown() override {
        SetCameraNoticeHandlerForTesting({});
        dialog.reset();
        LiveCameraFixture::TearDown();
    }

    template <class T> T* Control(int id) const { return qobject_cast<T*>(dialog->Control(id)); }
    void ClickEnable() { Control<QCheckBox>(1059)->click(); }
    bool WaitForStacks(std::uint32_t count) {
        return testsupport::WaitFor([&] { return dialog->Stack().FramesOut() >= count; }, 20000);
    }

    CameraWindowController* camera = nullptr;
    CameraContext context;
    std::unique_ptr<CCameraLiveStackDlg> dialog;
    std::vector<QString> notices;
};

TEST_F(LiveStackGroupTest, StackedDeepSkyShowsInTheLiveViewWithLessNoise) {
    const PackedDib raw = GrabFrame(context.capture, false, kCaptureRGB24, nullptr, {});
    ASSERT_FALSE(raw.empty());
    Control<QRadioButton>(1029)->click(); // DeepSky
    Control<QRadioButton>(1207)->click(); // Average
    Control<QLineEdit>(1039)->setText(QStringLiteral("16"));
    ClickEnable();
    ASSERT_TRUE(dialog->Stack().Running());
    EXPECT_FALSE(Control<QRadioButton>(1207)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(1039)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(1066)->isEnabled());
    ASSERT_TRUE(WaitForStacks(16));
    // A stack made after these frames is what the view and a grab show now.
    const std::uint32_t out = dialog->Stack().FramesOut();
    ASSERT_TRUE(testsupport::WaitFor([&] { return dialog->Stack().FramesOut() >= out + 2; }, 20000));
    const PackedDib stacked = GrabFrame(context.capture, false, kCaptureRGB24, nullptr, {});
    ASSERT_FALSE(stacked.empty());
    const double gain = 20 * std::log10(NoiseOf(raw) / NoiseOf(stacked));
    EXPECT_GT(gain, 0.5 * 10 * std::log10(16.0)) << NoiseOf(raw) << " " << NoiseOf(stacked);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Control<QLabel>(1141)->text(), lngx_string("ids_livestacknormal"));
    dialog->ShowCounts();
    EXPECT_GE(Control<QLabel>(1138)->text().toUInt(), 16u);
    EXPECT_GE(Control<QLabel>(1336)->text().toUInt(), 16u);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kLiveStackMode), 1);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kLiveStackType), 1);
    EXPECT_EQ(settings::Get(AppProfile(), settings::kLiveStackNumber), 16);

    ClickEnable();
    EXPECT_FALSE(dialog->Stack().Running());
    EXPECT_TRUE(Control<QLabel>(1138)->text().isEmpty());
    EXPECT_TRUE(Control<QRadioButton>(1207)->isEnabled());
}

// Share of the picture's pixels at white, and its mean brightness.
std::pair<double, double> WhiteShareAndMean(const PackedDib& image) {
    cv::Mat bgr(image.height(), image.width(), CV_8UC3);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(bgr.ptr(y), image.topRow(y), std::size_t(bgr.cols) * 3);
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    return {double(cv::countNonZero(grey >= 250)) / double(grey.total()), cv::mean(grey)[0]};
}

// With the settings a first start has (Additive, 10 frames, Planet, aligned) the stack brightens
// the live picture no less than a mean would, and leaves it no whiter than the raw frame was.
TEST_F(LiveStackGroupTest, DefaultAdditiveStackKeepsTheSceneOutOfWhite) {
    const PackedDib raw = GrabFrame(context.capture, false, kCaptureRGB24, nullptr, {});
    ASSERT_FALSE(raw.empty());
    // The first start's settings, whatever an earlier test of the suite left in the profile.
    Control<QRadioButton>(1197)->click(); // Additive
    Control<QRadioButton>(1206)->click(); // Planet
    Control<QCheckBox>(1066)->setChecked(true);
    Control<QLineEdit>(1039)->setText(QStringLiteral("10"));
    ClickEnable();
    ASSERT_TRUE(WaitForStacks(10));
    const std::uint32_t out = dialog->Stack().FramesOut();
    ASSERT_TRUE(testsupport::WaitFor([&] { return dialog->Stack().FramesOut() >= out + 2; }, 20000));
    const PackedDib stacked = GrabFrame(context.capture, false, kCaptureRGB24, nullptr, {});
    ASSERT_FALSE(stacked.empty());
    const auto [rawWhite, rawMean] = WhiteShareAndMean(raw);
    const auto [stackedWhite, stackedMean] = WhiteShareAndMean(stacked);
    EXPECT_LE(stackedWhite, rawWhite + 0.001) << rawWhite;
    EXPECT_GE(stackedMean, 0.9 * rawMean) << rawMean;
}

TEST_F(LiveStackGroupTest, NumberIsClampedWhenReadAndCheckedWhenApplied) {
    dialog.reset();
    settings::Put(AppProfile(), settings::IntKey{"LiveStack", "Number", 0, INT_MIN, INT_MAX}, 150);
    dialog = std::make_unique<CCameraLiveStackDlg>(context);
    EXPECT_EQ(Control<QLineEdit>(1039)->text(), QStringLiteral("99"));
    ClickEnable();
    EXPECT_EQ(dialog->Stack().Running(), true);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(settings::Get(AppProfile(), settings::kLiveStackNumber), 99);
    Control<QLineEdit>(1039)->setEnabled(true); // as typed while stacking, before the group disables it
    Control<QLineEdit>(1039)->setText(QStringLiteral("0"));
    emit Control<QLineEdit>(1039)->editingFinished();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], lngx_format("ids_intminmax", {QStringLiteral("1"), QStringLiteral("99")}));
    EXPECT_EQ(settings::Get(AppProfile(), settings::kLiveStackNumber), 99);
}

// Many starts and stops while frames arrive: each stop detaches the feed before the stacker goes
// (a frame in flight would otherwise reach a freed stacker; ASan and TSan runs watch this).
TEST_F(LiveStackGroupTest, StartsAndStopsAgainAndAgainWhileFramesArrive) {
    for (int i = 0; i < 100; ++i) {
        ClickEnable();
        ASSERT_TRUE(dialog->Stack().Running());
        if (i % 10 == 0) {
            ASSERT_TRUE(WaitForStacks(1));
        }
        ClickEnable();
        ASSERT_FALSE(dialog->Stack().Running());
    }
    EXPECT_FALSE(Control<QCheckBox>(1059)->isChecked());
}

TEST_F(LiveStackGroupTest, CameraGoingAwayOrGroupDestroyedEndsStacking) {
    ClickEnable();
    ASSERT_TRUE(WaitForStacks(1));
    context.capture = nullptr;
    dialog->OnCameraUpdate();
    EXPECT_FALSE(dialog->Stack().Running());
    EXPECT_FALSE(Control<QCheckBox>(1059)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(1059)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(1066)->isEnabled());
    EXPECT_TRUE(Control<QLabel>(1141)->text().isEmpty());

    context.capture = camera->session().capture;
    dialog->OnCameraUpdate();
    ClickEnable();
    ASSERT_TRUE(WaitForStacks(1));
    dialog.reset(); // destroyed while stacking: detached before the stacker goes
    const std::uint64_t frames = vcore_frame_count(context.capture);
    ASSERT_TRUE(testsupport::WaitFor([&] { return vcore_frame_count(context.capture) > frames + 2; }));
}

} // namespace
