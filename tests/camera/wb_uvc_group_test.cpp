// The UVC white-balance group: a recorded V4L2 camera (the fake ioctl layer) with
// WHITE_BALANCE_TEMPERATURE and AUTO_WHITE_BALANCE, read every second, and a device without them.

#include "camera/ui/camera_wb_uvc_dlg.h"
#include "support/fake_v4l2_device.h"
#include "video_device_group_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <linux/videodev2.h>

namespace {

std::shared_ptr<FakeV4l2Device> WhiteBalanceCamera() {
    FakeV4l2Options camera;
    camera.card = "White Balance UVC Camera";
    camera.formats = {{V4L2_PIX_FMT_YUYV, {{160, 120}}}};
    camera.controls = {
        {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 2800, 6500, 10, 4600, {}},
        {V4L2_CID_AUTO_WHITE_BALANCE, 0, 1, 1, 1, {}},
    };
    return std::make_shared<FakeV4l2Device>(camera);
}

class WbUvcGroupTest : public VideoDeviceGroupTest {
protected:
    // The driver's own value of a control, as another program or the driver itself set it.
    int DriverValue(std::uint32_t id) {
        v4l2_control control{id, 0};
        device->Ioctl(fd, VIDIOC_G_CTRL, &control);
        return control.value;
    }
    void DriverSets(std::uint32_t id, int value) {
        v4l2_control control{id, value};
        device->Ioctl(fd, VIDIOC_S_CTRL, &control);
    }
    void OpenFake() {
        device = WhiteBalanceCamera();
        CameraBench::UseDevices(device);
        fd = device->Open("/dev/video0");
        for (const CameraDeviceInfo& info : vcore_enum_device())
            if (info.kind == int(CameraSourceKind::VideoDevice) &&
                info.name == QStringLiteral("White Balance UVC Camera"))
                id = info.id.toStdString();
        ASSERT_FALSE(id.empty());
        Open(id.c_str(), 0, 1, CameraDialog::WbUvc);
        ASSERT_NE(dialog, nullptr);
        dialog->OnCameraUpdate();
    }
    std::shared_ptr<FakeV4l2Device> device;
    int fd = -1;
    std::string id;
};

TEST_F(WbUvcGroupTest, ShowsTheDriversTemperatureAndFollowsItsAutomaticSwitch) {
    OpenFake();
    auto* slider = Control<QSlider>(1170);
    auto* automatic = Control<QCheckBox>(1347);
    EXPECT_EQ(slider->minimum(), 2800);
    EXPECT_EQ(slider->maximum(), 6500);
    EXPECT_EQ(slider->value(), 4600);
    EXPECT_TRUE(automatic->isChecked()) << "the driver starts in automatic white balance";
    EXPECT_FALSE(slider->isEnabled());
    // The user turns automatic off and drags: the driver gets manual white balance and the value.
    automatic->click();
    EXPECT_EQ(DriverValue(V4L2_CID_AUTO_WHITE_BALANCE), 0);
    EXPECT_TRUE(slider->isEnabled());
    slider->setValue(3300);
    EXPECT_EQ(DriverValue(V4L2_CID_WHITE_BALANCE_TEMPERATURE), 3300);
    EXPECT_EQ(Control<QLabel>(1180)->text(), QStringLiteral("3300"));
    // Someone else switches the driver back to automatic: the next second's read follows.
    DriverSets(V4L2_CID_AUTO_WHITE_BALANCE, 1);
    DriverSets(V4L2_CID_WHITE_BALANCE_TEMPERATURE, 5000);
    static_cast<CCameraWBUvcDlg*>(dialog.get())->Poll();
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->value(), 5000);
    // Defaults: the device's default temperature in automatic.
    DriverSets(V4L2_CID_AUTO_WHITE_BALANCE, 0);
    static_cast<CCameraWBUvcDlg*>(dialog.get())->Poll();
    Control<QPushButton>(1164)->click();
    EXPECT_EQ(DriverValue(V4L2_CID_AUTO_WHITE_BALANCE), 1);
    EXPECT_EQ(slider->value(), 4600);
    EXPECT_TRUE(automatic->isChecked());
}

TEST_F(WbUvcGroupTest, ADeviceWithoutWhiteBalanceLeavesTheGroupOff) {
    Open("sim:uvc-nowb", 0, 1, CameraDialog::WbUvc);
    ASSERT_NE(dialog, nullptr);
    dialog->OnCameraUpdate();
    EXPECT_EQ(Enabled({1170, 1347, 1164}), (std::vector<bool>{false, false, false}));
}

} // namespace
