/*
 * Checks how the areas drawn on a live picture reach a USB camera, a network camera or a bridge
 * chip, and how they are read back. A test picks the source with one of the Use functions, sets
 * rectangles in video pixels and then applies, drags or loads them through a context made from the
 * shared session, chips and geometry. The counting camera and the fake chips record what arrives,
 * and the expectations compare those records. The conversions between view, video and sensor
 * coordinates are static and are tested with the geometry alone.
 */
#include "camera/bridge_chip_access.h"
#include "camera/camera_session.h"
#include "camera/live_camera_areas.h"
#include "document/live_geometry.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"
#include "sdk/camera/sim_camera.h"
#include "support/camera_group_forwarders.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace {

// The microscope model with its own list of sizes. The first entry becomes the only still size, so
// the list must not be empty and its order matters.
CameraModel SmallModel(std::vector<Resolution> resolutions) {
    CameraModel m = SimulatedCamera::MicroscopeModel();
    m.resolutions = std::move(resolutions);
    // Read from the model, because the parameter has been moved from on the line above.
    m.stills = {m.resolutions.front()};
    return m;
}

// A simulated camera that counts the areas it is handed.
class CountingCamera : public SimulatedCamera {
public:
    // The area group is replaced in the body, when countingAreas_ has been constructed, and the
    // other groups are offered again as they were.
    explicit CountingCamera(CameraModel model)
        : SimulatedCamera(std::move(model), SimSceneKind::MicroscopeSlide) {
        CameraGroups groups = OfferedGroups();
        InterposeGroup(groups, &CameraGroups::areas, countingAreas_);
        OfferGroups(groups);
    }
    // One sum over the three kinds, so a test can tell that exactly one more write came, whichever
    // area it was for.
    std::size_t Writes() const { return whiteBalance.size() + exposure.size() + blackBalance.size(); }
    std::vector<CameraAreaRect> whiteBalance, exposure, blackBalance;

private:
    // Notes the rectangle before forwarding it. The simulated camera still keeps the area, so it
    // can be read back.
    struct CountingAreas : ForwardingAreaControls {
        explicit CountingAreas(CountingCamera& camera) : camera(camera) {}
        int PutWhiteBalanceArea(const CameraAreaRect& a) override {
            camera.whiteBalance.push_back(a);
            return ForwardingAreaControls::PutWhiteBalanceArea(a);
        }
        int PutExposureArea(const CameraAreaRect& a) override {
            camera.exposure.push_back(a);
            return ForwardingAreaControls::PutExposureArea(a);
        }
        int PutBlackBalanceArea(const CameraAreaRect& a) override {
            camera.blackBalance.push_back(a);
            return ForwardingAreaControls::PutBlackBalanceArea(a);
        }
        CountingCamera& camera;
    };
    CountingAreas countingAreas_{*this};
};

// A bridge chip that keeps its properties and lists every write.
class FakeChips : public BridgeChipAccess {
public:
    // A property without a value gives -1 and leaves the output untouched. Values come from
    // earlier Put calls or from a test that fills the map.
    int Get(BridgeChip chip, int property, int* value) override {
        const auto it = values.find({chip, property});
        if (it == values.end())
            return -1;
        *value = it->second;
        return 0;
    }
    // Accepts every write. The list keeps order and repetitions, while the map holds just the
    // latest value.
    int Put(BridgeChip chip, int property, int value) override {
        writes.emplace_back(chip, property, value);
        values[{chip, property}] = value;
        return 0;
    }
    std::map<std::pair<BridgeChip, int>, int> values;
    std::vector<std::tuple<BridgeChip, int, int>> writes;
};

class LiveCameraAreasTest : public ::testing::Test {
protected:
    void SetUp() override {
        geometry.videoWidth = 640;
        geometry.videoHeight = 480;
        geometry.roiSupported = true;
    }
    // Made anew for each call, so changes to the session or the geometry since the last one are
    // taken in.
    CameraAreaContext Context() { return {session, &chips, geometry}; }
    void UseUsb() {
        session.sourceKind = int(CameraSourceKind::UsbCamera);
        session.camera = &camera;
    }
    // The flags decide which bridge chip the areas go to. No camera is set, as these devices are
    // reached through chips.
    void UseDevice(int chipFlags) {
        session.sourceKind = int(CameraSourceKind::VideoDevice);
        session.chipFlags = chipFlags;
    }
    // The network handle wraps the same counting camera, so what arrives over it shows in
    // camera.Writes() too.
    void UseNetwork() {
        session.sourceKind = int(CameraSourceKind::NetworkCamera);
        session.network = &network;
        Orvipan_get_Device(&network, &session.networkDevice);
    }
    // Camera writes so far: area operations of the camera (also behind the network handle) and
    // bridge-chip property sets of four.
    std::size_t Writes() const { return camera.Writes() + chips.writes.size() / 4; }

    // Declared before network, which is constructed from it; members are initialised in this
    // order.
    CountingCamera camera{SmallModel({{640, 480}})};
    OrvipanCamera network{camera, "NET1"};
    FakeChips chips;
    CameraSession session;
    LiveFrameGeometry geometry;
    LiveCameraAreas areas;
};

TEST_F(LiveCameraAreasTest, AnAreaGoesToTheCameraWithTheRoiOffsetAdded) {
    UseUsb();
    geometry.roiSet = true;
    geometry.roiX = 100;
    geometry.roiY = 50;
    geometry.roiWidth = 320;
    geometry.roiHeight = 240;
    areas[CameraArea::WhiteBalance].rect = {10, 10, 110, 60};
    areas[CameraArea::Exposure].rect = {10, 10, 110, 60};
    areas[CameraArea::BlackBalance].rect = {10, 10, 110, 60};
    areas.ApplyWhiteBalanceArea(true, Context());
    areas.ApplyExposureArea(Context());
    areas.ApplyBlackBalanceArea(Context());
    // The ROI starts at (100, 50), so left 10 becomes 110, top 10 becomes 60, right 110 becomes
    // 210 and bottom 60 becomes 110. The size stays as it was.
    const CameraAreaRect expected{110, 60, 210, 110};
    ASSERT_EQ(camera.whiteBalance.size(), 1u);
    EXPECT_EQ(camera.whiteBalance.back(), expected);
    EXPECT_EQ(camera.exposure.back(), expected);
    EXPECT_EQ(camera.blackBalance.back(), expected);
}

// Who takes an area while it moves and who only at the release, per kind of camera and chip. A
// release that moves the area writes it to every camera; a release in place only to the cameras that
// did not take it while it moved. The ROI never goes to the camera from a drag.
TEST_F(LiveCameraAreasTest, DragWritesFollowEachCameraKindAndChip) {
    // whileMoving says whether a step of a running drag is written. What the release does follows
    // from it and is worked out in the loop.
    struct Case {
        const char* name;
        int kind; // 1 USB, 2 network, 3 DirectShow
        int chips;
        CameraArea area;
        bool whileMoving;
    };
    const Case cases[] = {
        {"usb white balance", 1, 0, CameraArea::WhiteBalance, true},
        {"usb exposure", 1, 0, CameraArea::Exposure, true},
        {"usb black balance", 1, 0, CameraArea::BlackBalance, true},
        {"usb roi", 1, 0, CameraArea::Roi, false},
        {"fbs white balance", 3, ChipFlag::Fbs, CameraArea::WhiteBalance, true},
        {"nxp white balance", 3, ChipFlag::Nxp, CameraArea::WhiteBalance, false},
        {"sam white balance", 3, ChipFlag::Sam, CameraArea::WhiteBalance, true},
        {"sam exposure", 3, ChipFlag::Sam, CameraArea::Exposure, false},
        {"sam roi", 3, ChipFlag::Sam, CameraArea::Roi, false},
        {"network white balance", 2, 0, CameraArea::WhiteBalance, false},
    };
    for (const Case& c : cases) {
        for (bool moveAtRelease : {true, false}) {
            // Each Use function sets only its own fields, so a fresh session keeps the camera or
            // chip of the last case out of this one.
            session = CameraSession{};
            camera.whiteBalance.clear();
            camera.exposure.clear();
            camera.blackBalance.clear();
            chips.writes.clear();
            if (c.kind == 1)
                UseUsb();
            else if (c.kind == 2)
                UseNetwork();
            else
                UseDevice(c.chips);
            // Every round starts from the same 200 by 150 area, because the drag changes it. That
            // is large enough for each chip here to take it even after shrinking.
            for (CameraArea a : {CameraArea::WhiteBalance, CameraArea::Exposure, CameraArea::BlackBalance})
                areas[a].rect = {100, 100, 300, 250};
            areas[CameraArea::Roi].rect = {0, 0, 640, 480};
            areas.BeginDrag(c.area, AreaHandle::BottomRight);
            // The arguments are the movement in x and y, whether the area moved and whether this
            // is the release. Two moving steps must give two writes or none.
            areas.DragStep(-5, -4, true, false, Context());
            areas.DragStep(-5, -4, true, false, Context());
            EXPECT_EQ(Writes(), c.whileMoving ? 2u : 0u) << c.name;
            const std::size_t before = Writes();
            areas.DragStep(moveAtRelease ? -5 : 0, moveAtRelease ? -4 : 0, moveAtRelease, true, Context());
            // For example, the Nxp chip takes nothing during the drag and so gets its one write at
            // the release even without movement, while a USB camera released in place already has
            // the area.
            const bool atRelease = c.area != CameraArea::Roi && (moveAtRelease || !c.whileMoving);
            EXPECT_EQ(Writes() - before, atRelease ? 1u : 0u)
                << c.name << (moveAtRelease ? " moved at release" : " still at release");
            EXPECT_FALSE(areas.Dragged()) << "the release ends the drag";
            if (c.area == CameraArea::Roi && moveAtRelease) {
                // Three steps of (-5, -4) on the bottom-right handle take the corner from (640,
                // 480) to (625, 468) and leave the top left where it was.
                EXPECT_EQ(areas[CameraArea::Roi].rect, (AreaRect{0, 0, 625, 468}))
                    << "the area itself follows";
            }
        }
    }
}

TEST_F(LiveCameraAreasTest, BridgeChipsTakeOnlyAreasOfTheirSizeInTheirProperties) {
    // The full list of writes is compared, order included. Sam takes a width of 40, while Fbs and
    // Nxp refuse 40 and take 48. Sam and Fbs are given the far edges, for example 148 and 160 for
    // Fbs, where Nxp is given the width 48 and the height 60.
    struct Case {
        int chip;
        float width;
        std::vector<std::tuple<BridgeChip, int, int>> writes;
    };
    // A 40-pixel-wide area at (100, 100), 60 high.
    const Case cases[] = {
        {ChipFlag::Fbs, 40, {}},
        {ChipFlag::Nxp, 40, {}},
        {ChipFlag::Sam,
         40,
         {{BridgeChip::Sam, 14, 100},
          {BridgeChip::Sam, 16, 140},
          {BridgeChip::Sam, 15, 100},
          {BridgeChip::Sam, 17, 160}}},
        {ChipFlag::Fbs,
         48,
         {{BridgeChip::Fbs, 113, 100},
          {BridgeChip::Fbs, 114, 148},
          {BridgeChip::Fbs, 115, 100},
          {BridgeChip::Fbs, 116, 160}}},
        {ChipFlag::Nxp,
         48,
         {{BridgeChip::Nxp, 6, 100},
          {BridgeChip::Nxp, 7, 48},
          {BridgeChip::Nxp, 8, 100},
          {BridgeChip::Nxp, 10, 60}}},
    };
    for (const Case& c : cases) {
        UseDevice(c.chip);
        chips.writes.clear();
        areas[CameraArea::WhiteBalance].rect = {100, 100, 100 + c.width, 160};
        areas.ApplyWhiteBalanceArea(true, Context());
        EXPECT_EQ(chips.writes, c.writes) << "chip " << c.chip << " width " << c.width;
    }
    // Areas reaching outside the video, or lower than 32, go nowhere.
    UseDevice(ChipFlag::Sam);
    chips.writes.clear();
    // The right edge at 660 is 20 beyond the video width of 640.
    areas[CameraArea::WhiteBalance].rect = {600, 100, 660, 160};
    areas.ApplyWhiteBalanceArea(true, Context());
    // 131 - 100 is a height of 31, one short of the limit. The width of 100 is ample, so the
    // height alone decides.
    areas[CameraArea::WhiteBalance].rect = {100, 100, 200, 131};
    areas.ApplyWhiteBalanceArea(true, Context());
    EXPECT_TRUE(chips.writes.empty());
}

TEST_F(LiveCameraAreasTest, ANetworkCameraGetsTheAreaOnceAtTheReleaseInCaptureSizePixels) {
    // The first size is the still size and the second the video size, so capture pixels are twice
    // the video pixels in both directions.
    CountingCamera big{SmallModel({{1280, 960}, {640, 480}})};
    ASSERT_EQ(big.PutResolutionIndex(1), 0); // video 640 x 480, captures 1280 x 960
    OrvipanCamera net{big, "NET2"};
    session.sourceKind = int(CameraSourceKind::NetworkCamera);
    session.network = &net;
    Orvipan_get_Device(&net, &session.networkDevice);
    areas[CameraArea::WhiteBalance].rect = {10, 20, 110, 70};
    // The first argument tells whether the drag has been released. A network camera takes nothing
    // while it is false.
    areas.ApplyWhiteBalanceArea(false, Context());
    EXPECT_TRUE(big.whiteBalance.empty()) << "nothing while the drag runs";
    areas.ApplyWhiteBalanceArea(true, Context());
    ASSERT_EQ(big.whiteBalance.size(), 1u);
    int x = 0, y = 0, w = 0, h = 0;
    Orvipan_get_Para(&net, NetParam::AreaX, &x);
    Orvipan_get_Para(&net, NetParam::AreaY, &y);
    Orvipan_get_Para(&net, NetParam::AreaWidth, &w);
    Orvipan_get_Para(&net, NetParam::AreaHeight, &h);
    // The network parameters hold position and size: 10 and 20 double to 20 and 40, and the size
    // of 100 by 50 to 200 by 100.
    EXPECT_EQ((std::tuple{x, y, w, h}), (std::tuple{20, 40, 200, 100})) << "capture-size pixels";
    EXPECT_EQ(big.whiteBalance.back(), (CameraAreaRect{10, 20, 110, 70})) << "the camera's own pixels";
    // Read back into video pixels.
    LiveCameraAreas loaded;
    loaded.Load(Context());
    EXPECT_EQ(loaded[CameraArea::WhiteBalance].rect, (AreaRect{10, 20, 110, 70}));
}

TEST_F(LiveCameraAreasTest, ANativeAreaOutsideTheRoiIsReplacedByTheDefaultTheCameraReportsBack) {
    CountingCamera big{SmallModel({{1280, 960}})};
    // The ROI covers x from 320 to 960 and y from 240 to 720. The white balance area starts at 0
    // and sticks out, while the exposure area lies inside.
    ASSERT_EQ(big.geometry().PutRoi({320, 240, 640, 480}), 0);
    ASSERT_EQ(big.areas().PutWhiteBalanceArea({0, 0, 400, 300}), 0); // partly outside the ROI
    ASSERT_EQ(big.areas().PutExposureArea({400, 300, 800, 600}), 0); // inside: kept
    session.sourceKind = int(CameraSourceKind::UsbCamera);
    session.camera = &big;
    geometry.videoWidth = 1280;
    geometry.videoHeight = 960;
    geometry.roiSet = true;
    geometry.roiX = 320;
    geometry.roiY = 240;
    geometry.roiWidth = 640;
    geometry.roiHeight = 480;
    areas.Load(Context());
    // The default leaves 0.4 of the ROI free on each side: 640 x 0.4 is 256 and 480 x 0.4 is 192,
    // so the far edges are 384 and 288.
    EXPECT_EQ(areas[CameraArea::WhiteBalance].rect, (AreaRect{256, 192, 384, 288})) << "margin 0.4";
    // The kept area only loses the ROI offset: 400 - 320 is 80 and 300 - 240 is 60.
    EXPECT_EQ(areas[CameraArea::Exposure].rect, (AreaRect{80, 60, 480, 360}));
    EXPECT_EQ(areas[CameraArea::Roi].rect, (AreaRect{0, 0, 640, 480}));
    CameraAreaRect inCamera;
    big.areas().GetWhiteBalanceArea(&inCamera);
    // Loading also wrote the default to the camera, in sensor coordinates: 256 + 320 is 576 and
    // 192 + 240 is 432.
    EXPECT_EQ(inCamera, (CameraAreaRect{576, 432, 704, 528}));
}

TEST_F(LiveCameraAreasTest, SmallRoisGetNarrowerMargins) {
    CountingCamera big{SmallModel({{1280, 960}})};
    ASSERT_EQ(big.geometry().PutRoi({100, 100, 40, 40}), 0);
    session.sourceKind = int(CameraSourceKind::UsbCamera);
    session.camera = &big;
    geometry.roiSet = true;
    geometry.roiX = geometry.roiY = 100;
    geometry.roiWidth = geometry.roiHeight = 40;
    areas.Load(Context());
    // A margin of 0.1 on 40 pixels is 4 on each side and leaves 32. The 0.4 of the larger ROI
    // would leave only 8.
    EXPECT_EQ(areas[CameraArea::BlackBalance].rect, (AreaRect{4, 4, 36, 36})) << "margin 0.1";
}

TEST_F(LiveCameraAreasTest, ShowRequestsAreKeptOnlyForAreasTheCameraHas) {
    // Kinds 1 to 3 are the test's own numbers for the Use functions, while 4 goes into the session
    // directly as a source kind. The flags in has are indexed by the value of CameraArea, so their
    // order must follow that enumeration.
    struct Case {
        int kind;
        int chips;
        bool has[4]; // exposure, white balance, ROI, black balance
    };
    const Case cases[] = {
        {1, 0, {true, true, true, true}},
        {3, ChipFlag::Fbs, {false, true, false, false}},
        {3, ChipFlag::Nxp, {false, true, true, false}},
        {3, ChipFlag::Sam, {true, true, true, false}},
        {3, 0, {false, false, false, false}},
        {2, 0, {false, true, false, false}},
        {4, 0, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        session = CameraSession{};
        if (c.kind == 1)
            UseUsb();
        else if (c.kind == 2)
            UseNetwork();
        else if (c.kind == 3)
            UseDevice(c.chips);
        else
            session.sourceKind = c.kind;
        // A new object for each case, so nothing shown for the last source is carried over.
        LiveCameraAreas fresh;
        for (int a = 0; a < 4; ++a) {
            // The result tells whether the request was kept. A refused one must also leave
            // ShownRect without a value.
            EXPECT_EQ(fresh.SetShown(CameraArea(a), true, session), c.has[a])
                << c.kind << "/" << c.chips << " area " << a;
            EXPECT_EQ(fresh.ShownRect(CameraArea(a), session).has_value(), c.has[a]);
        }
    }
}

TEST_F(LiveCameraAreasTest, TheRoiAreaBecomesAnEvenSensorRectangle) {
    // Orientation is undone first, then the ROI offset is added and the edges are widened to even
    // numbers. At 180 degrees left and right become 640 - 302 = 338 and 640 - 101 = 539, widened
    // to 540, and the top 480 - 201 = 279 goes down to 278. With the ROI on, a horizontal flip
    // turns left 10 and right 110 into 210 and 310, and the offset of 100 makes them 310 and 410.
    struct Case {
        AreaRect area;
        CameraOrientation orientation;
        bool roiOn;
        bool accepted;
        CameraAreaRect sensor;
    };
    // Video 640 x 480; the ROI, when on, at (100, 50), 320 x 240.
    const Case cases[] = {
        {{101, 60, 302, 201}, {}, false, true, {100, 60, 302, 202}},
        {{101, 60, 302, 201}, {false, false, 90}, false, true, {60, 178, 202, 380}},
        {{101, 60, 302, 201}, {false, false, 180}, false, true, {338, 278, 540, 420}},
        {{10, 10, 110, 60}, {}, true, true, {110, 60, 210, 110}},
        {{10, 10, 110, 60}, {true, false, 0}, true, true, {310, 60, 410, 110}},
        {{10, 10, 110, 60}, {false, true, 0}, true, true, {110, 230, 210, 280}},
        {{0, 0, 32, 100}, {}, false, false, {0, 0, 32, 100}},
    };
    for (const Case& c : cases) {
        geometry.roiSet = c.roiOn;
        geometry.roiX = c.roiOn ? 100 : 0;
        geometry.roiY = c.roiOn ? 50 : 0;
        geometry.roiWidth = c.roiOn ? 320 : 0;
        geometry.roiHeight = c.roiOn ? 240 : 0;
        CameraAreaRect out;
        // A width of 32 is refused, yet the rectangle is filled in all the same, so callers have
        // to go by the result and not by the output.
        EXPECT_EQ(LiveCameraAreas::SelectionToSensorRect(c.area, c.orientation, geometry, &out), c.accepted);
        EXPECT_EQ(out, c.sensor) << c.area.left << " rotation " << c.orientation.rotation << " flips "
                                 << c.orientation.hflip << c.orientation.vflip;
    }
}

TEST_F(LiveCameraAreasTest, ViewBoxesUndoTheBinningAtTheDisplayZoom) {
    EXPECT_EQ(LiveCameraAreas::ViewBox({100, 50, 300, 250}, {1, 1}, 2), (AreaBox{50, 25, 150, 125}));
    EXPECT_EQ(LiveCameraAreas::ViewBox({100, 50, 300, 250}, {1, 2}, 1), (AreaBox{50, 25, 150, 125}));
    EXPECT_EQ(LiveCameraAreas::ViewBox({101, 51, 301, 251}, {1, 1}, 2), (AreaBox{50, 25, 150, 125}))
        << "truncated";
    geometry.rotation = 90;
    // A quarter turn swaps the sides, so the width of the bounds is the video height of 480.
    EXPECT_EQ(LiveCameraAreas::Bounds(geometry).width, 480);
}

} // namespace
