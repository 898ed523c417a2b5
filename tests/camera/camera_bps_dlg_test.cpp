// The network bandwidth group: the device record's range in Mbit/s, the camera's notices held off
// while the user drags, the value read back on release, and Defaults.

#include "camera/ui/camera_bps_dlg.h"
#include "video_device_group_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Adds shortcuts to the shared device fixture; they work on the dialog opened by the test.
class NetworkBandwidthGroupTest : public VideoDeviceGroupTest {
protected:
    // Dereferences the cast, so a bandwidth dialog must be open before this is called.
    CCameraBpsDlg& Group() { return *qobject_cast<CCameraBpsDlg*>(dialog.get()); }
    QString Text(int id) { return Control<QLabel>(id)->text(); }
    // Asks the camera directly, so a test can tell a written value from one merely displayed.
    int CameraValue() {
        int value = 0;
        Orvipan_get_Para(context.network, NetParam::Bandwidth, &value);
        return value;
    }
};

// The raw value is divided by 1024: 1536 becomes 1.5. Zero is shown without a decimal.
TEST(BandwidthText, MegabitsWithOneDecimal) {
    EXPECT_EQ(BandwidthText(0), QStringLiteral("0"));
    EXPECT_EQ(BandwidthText(102400), QStringLiteral("100.0"));
    EXPECT_EQ(BandwidthText(1536), QStringLiteral("1.5"));
}

TEST_F(NetworkBandwidthGroupTest, DraggingHoldsOffTheCamerasNoticesAndReleaseReadsItBack) {
    OpenKind("sim:network", int(CameraSourceKind::NetworkCamera), 0, 1, CameraDialog::Bandwidth);
    ASSERT_NE(dialog, nullptr);
    dialog->OnCameraUpdate();
    EXPECT_EQ(Text(1337), QStringLiteral("10.0"));
    EXPECT_EQ(Text(1341), QStringLiteral("100.0"));
    EXPECT_EQ(Text(1576), QStringLiteral("100.0"));
    QSlider* slider = Group().slider();
    EXPECT_EQ(slider->minimum(), 10240);
    EXPECT_EQ(slider->maximum(), 102400);

    // The press and release signals are emitted by hand, since no mouse is involved; the press
    // marks the start of the drag.
    emit slider->sliderPressed();
    slider->setValue(51200);
    EXPECT_EQ(CameraValue(), 51200) << "the camera follows the drag";
    EXPECT_EQ(Text(1576), QStringLiteral("50.0"));
    dialog->OnNetParam(NetParam::Bandwidth, 20480);
    EXPECT_EQ(slider->value(), 51200) << "a notice during the drag leaves the slider alone";

    // This write bypasses the dialog, so the slider can show 30720 only by reading the camera on
    // release.
    Orvipan_put_Para(context.network, NetParam::Bandwidth, 30720); // the camera settles elsewhere
    emit slider->sliderReleased();
    EXPECT_FALSE(Group().dragging());
    EXPECT_EQ(slider->value(), 30720) << "release reads the camera's value back";
    // The same notice that was ignored during the drag is now accepted, and 20480 / 1024 gives
    // 20.0.
    dialog->OnNetParam(NetParam::Bandwidth, 20480);
    EXPECT_EQ(slider->value(), 20480);
    EXPECT_EQ(Text(1576), QStringLiteral("20.0"));

    Control<QPushButton>(1344)->click();
    EXPECT_EQ(CameraValue(), 102400);
    EXPECT_EQ(slider->value(), 102400);
}

TEST_F(NetworkBandwidthGroupTest, OtherCamerasFindItDisabledAndZero) {
    Open("sim:uvc", 0, 1, CameraDialog::Bandwidth);
    ASSERT_NE(dialog, nullptr);
    dialog->OnCameraUpdate();
    // The results follow the order of the ids: the slider first, then the Defaults button.
    EXPECT_EQ(Enabled({1409, 1344}), (std::vector<bool>{false, false}));
    EXPECT_EQ(Text(1576), QStringLiteral("0"));
    EXPECT_EQ(Text(1341), QStringLiteral("0"));
}

} // namespace
