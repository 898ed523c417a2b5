// The capture-resolution group of network cameras and video devices: the sizes each lists, and a
// video device's switch to a listed size.

#include "sdk/capture/vcore_video_format.h"
#include "video_device_group_fixture.h"

#include <QComboBox>

#include <algorithm>

namespace {

class CaptureGroupSourcesTest : public VideoDeviceGroupTest {};

TEST_F(CaptureGroupSourcesTest, ANetworkCameraListsItsLiveSizeAndSnapsAtTheCaptureSize) {
    OpenKind("sim:network", int(CameraSourceKind::NetworkCamera), 0, 1, CameraDialog::Preview);
    ASSERT_NE(dialog, nullptr);
    dialog->OnCameraUpdate();
    auto* live = Control<QComboBox>(1143);
    auto* snap = Control<QComboBox>(1147);
    NativeCameraInterface& sensor = context.network->camera();
    // The expected width comes from the sensor's current resolution entry, while the still list is
    // checked against the capture size. The two are independent and each list holds a single
    // entry.
    const Resolution size = sensor.model().resolutions[std::size_t(sensor.GetResolutionIndex())];
    ASSERT_EQ(live->count(), 1);
    EXPECT_TRUE(live->currentText().startsWith(QString::number(size.width)))
        << live->currentText().toStdString();
    int w = 0, h = 0;
    ASSERT_GE(Orvipan_get_CapSize(context.network, &w, &h), 0);
    ASSERT_EQ(snap->count(), 1);
    EXPECT_TRUE(snap->currentText().startsWith(QString::number(w)));
    EXPECT_TRUE(snap->isEnabled());
}

TEST_F(CaptureGroupSourcesTest, AVideoDeviceListsEachFrameSizeOnceAndSwitchesToIt) {
    Open("sim:uvc", 0, 1, CameraDialog::Preview);
    ASSERT_NE(dialog, nullptr);
    dialog->OnCameraUpdate();
    std::vector<std::pair<int, int>> sizes;
    // Formats that share a frame size are counted once, in order of first appearance. That order
    // has to equal the order of the list, since an index into the list is used on sizes below.
    for (const VideoFormatChoice& f : vcore_get_video_formats(capture))
        if (std::find(sizes.begin(), sizes.end(), std::pair{f.width, f.height}) == sizes.end())
            sizes.emplace_back(f.width, f.height);
    ASSERT_GE(sizes.size(), 2u);
    auto* live = Control<QComboBox>(1143);
    ASSERT_EQ(live->count(), int(sizes.size()));
    EXPECT_TRUE(live->isEnabled());
    const VideoFormatChoice now = vcore_get_video_format(capture);
    EXPECT_TRUE(live->currentText().startsWith(QString::number(now.width)));

    // Another listed size: its item carries the packed size, which the capture library switches to.
    const int other = live->currentIndex() == 0 ? 1 : 0;
    const int packed = live->itemData(other).toInt();
    const auto [w, h] = sizes[std::size_t(other)];
    // Height in the upper 16 bits and width in the lower ones; the shift binds tighter than the
    // or. 1280 x 720 packs to 720 * 65536 + 1280 = 47187200.
    EXPECT_EQ(packed, h << 16 | w);
    ASSERT_GE(vcore_set_esize(capture, packed, 0), 0);
    int vw = 0, vh = 0;
    ASSERT_TRUE(vcore_video_size(capture, &vw, &vh));
    EXPECT_EQ(std::pair(vw, vh), std::pair(w, h));
    // The refusal shows as a negative result, where the accepted switch above gave zero or more.
    EXPECT_LT(vcore_set_esize(capture, 7 << 16 | 7, 0), 0) << "a size the device does not offer";
}

} // namespace
