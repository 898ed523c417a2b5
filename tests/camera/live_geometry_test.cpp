/*
 * Checks how the live picture's size follows from video size, binning, rotation and ROI, and how
 * the camera list filters, compares and renames devices. The size test writes the shared
 * LiveGeometry() record and reads the result through LiveFrameWidth and LiveFrameHeight, so it
 * resets that record before each case and at the end. The list test feeds CameraList from
 * g_devices through FakeEnumerate; its calls build on one another, because each result is judged
 * against the devices of the call before.
 */
#include "camera/camera_list.h"
#include "document/live_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveGeometryTest, FrameSizeFollowsRoiRotationAndBinning) {
    struct Case {
        int w, h, binning, rotation;
        bool roi;
        int fw, fh;
    };
    // Binned sizes are cut to whole even numbers: 1282 / 3 gives 427 and becomes 426, while 1282 /
    // 4 gives 320. A quarter turn swaps the sides, so the 400x300 ROI at 270 degrees reads
    // 300x400. The other rows carry the same ROI with roiSet off, which must leave it without
    // effect.
    const Case cases[] = {
        {1920, 1080, 1, 0, false, 1920, 1080},  {1920, 1080, 3, 0, false, 640, 360},
        {1920, 1080, 1, 90, false, 1080, 1920}, {1920, 1080, 3, 90, false, 360, 640},
        {1282, 1080, 4, 0, false, 320, 270},    {1282, 1080, 3, 0, false, 426, 360},
        {1920, 1080, 1, 270, true, 300, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " bin " << c.binning << " rot " << c.rotation);
        ResetLiveGeometry();
        LiveFrameGeometry& g = LiveGeometry();
        g.videoWidth = c.w;
        g.videoHeight = c.h;
        g.binningDivisor = c.binning;
        g.rotation = c.rotation;
        g.roiSet = c.roi;
        g.roiWidth = 400;
        g.roiHeight = 300;
        EXPECT_EQ(LiveFrameWidth(), c.fw);
        EXPECT_EQ(LiveFrameHeight(), c.fh);
    }
    ResetLiveGeometry();
}

TEST(LiveGeometryTest, FallbackResolutionAndLargestCapability) {
    LiveFrameGeometry g;
    g.videoWidth = 1296;
    g.largestWidth = 2592;
    g.binningDivisor = 2;
    EXPECT_EQ(FallbackLiveResolution(g), (std::pair<std::int64_t, std::int64_t>{5184, 1296}));
    // 1920x2000 wins by its height, although 2592x1944 is wider and has more pixels.
    EXPECT_EQ(LargestCapability({{1280, 960}, {2592, 1944}, {1920, 2000}}).width, 1920);
    EXPECT_EQ(LargestCapability({}).width, 0);
}

ExmlDevice Device(const char* pidvid, const char* name) {
    ExmlDevice d;
    d.pidvid = QString::fromLatin1(pidvid);
    d.name = QString::fromLatin1(name);
    return d;
}

TEST(CameraListTest, FilterNamesEachConfiguredPattern) {
    EXPECT_EQ(BuildDeviceFilter({Device("P", ""), Device("Q", "")}, true), "usb#(P)|(Q).*\\\\global");
    EXPECT_EQ(BuildDeviceFilter({Device("P", "")}, true), "usb#(P).*\\\\global");
    EXPECT_TRUE(BuildDeviceFilter({Device("P", "")}, false).isEmpty());
    EXPECT_TRUE(BuildDeviceFilter({}, true).isEmpty());
}

std::vector<CameraDeviceInfo> g_devices;
std::vector<CameraDeviceInfo> FakeEnumerate(const QString&) {
    return g_devices;
}

TEST(CameraListTest, ReportsChangesAndRenamesConfiguredDevices) {
    CameraList list;
    g_devices = {{"sim:microscope", "Sim", 1}, {"usb#vid_1&pid_2#/dev/video0", "UVC Camera", 3}};
    // The bare vid_1 also occurs in the device's id, but its empty name must not replace Stage
    // Cam.
    const std::vector<ExmlDevice> config = {Device("vid_9&pid_9", "Other"),
                                            Device("vid_1&pid_2", "Stage Cam"), Device("vid_1", "")};
    EXPECT_TRUE(list.Enumerate(config, true, &FakeEnumerate));
    EXPECT_EQ(list.rows()[1].name, "Stage Cam");
    EXPECT_EQ(list.rows()[0].name, "Sim") << "only device rows are renamed";
    EXPECT_FALSE(list.Enumerate(config, true, &FakeEnumerate)) << "same devices, same order";
    std::swap(g_devices[0], g_devices[1]);
    EXPECT_TRUE(list.Enumerate(config, true, &FakeEnumerate)) << "another order is a change";
    g_devices.clear();
    EXPECT_TRUE(list.Enumerate(config, true, &FakeEnumerate));
    EXPECT_FALSE(list.Enumerate(config, true, &FakeEnumerate));

    g_devices = {{"usb#vid_1&pid_2#/dev/video0", "UVC Camera", 3}};
    list.Enumerate({Device("vid_1&pid_2", "")}, true, &FakeEnumerate);
    EXPECT_EQ(list.rows()[0].name, "UVC Camera") << "an empty configured name keeps the device's";
}

} // namespace
