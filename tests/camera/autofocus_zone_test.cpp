// The autofocus zone on a live view: the grid cell of the picked zone, where a click lands, and the
// red outline a network camera's live view draws for the zone while it is shown.

#include "camera/autofocus_zone.h"
#include "camera/camera_session.h"
#include "camera/ui/autofocus_zone_overlay.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "files/document_factory.h"
#include "platform/camera_source_kind.h"
#include "sdk/camera/net_camera.h"
#include "sdk/camera/sim_camera.h"
#include "view/ui/scope_view.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

CameraModel SmallModel() {
    CameraModel m = SimulatedCamera::MicroscopeModel();
    m.resolutions = {{640, 480}};
    m.stills = {{640, 480}};
    return m;
}

// Zone numbers run along a row first. With 4 columns and 3 rows on 640 by 480 a cell is 160
// square, and zone 5 is row 5 / 4 = 1, column 5 % 4 = 1, so its box starts at 160,160.
TEST(AutofocusZone, TheZoneIsACellOfTheGridCountedRowByRow) {
    struct Case {
        int zone;
        AutofocusGrid grid;
        ZoomRatio zoom;
        std::optional<AreaBox> box;
    };
    // Zoom 1:2 halves the box of zone 5 from 160..320 to 80..160. Three columns give 640 / 3 = 213
    // with the rest dropped, so zone 1 spans 213 to 426. Zone 12 is one past the last of a 4 by 3
    // grid.
    const Case cases[] = {
        {0, {4, 3}, {1, 1}, AreaBox{0, 0, 160, 160}},
        {5, {4, 3}, {1, 1}, AreaBox{160, 160, 320, 320}},
        {11, {4, 3}, {1, 1}, AreaBox{480, 320, 640, 480}},
        {5, {4, 3}, {1, 2}, AreaBox{80, 80, 160, 160}},
        {1, {3, 3}, {1, 1}, AreaBox{213, 0, 426, 160}}, // whole pixels per cell
        {12, {4, 3}, {1, 1}, std::nullopt},
        {-1, {4, 3}, {1, 1}, std::nullopt},
        {0, {0, 3}, {1, 1}, std::nullopt},
        {0, {4, 0}, {1, 1}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutofocusZoneBox(c.zone, c.grid, 640, 480, c.zoom), c.box)
            << "zone " << c.zone << " grid " << c.grid.columns << "x" << c.grid.rows;
    // The upper 16 bits hold the columns and the lower 16 the rows.
    EXPECT_EQ(GridOfZoneWord(0x00040003), (AutofocusGrid{4, 3}));
}

TEST(AutofocusZone, AClickFindsTheCellUnderItAtTheDisplayZoom) {
    struct Case {
        int x, y;
        ZoomRatio zoom;
        int zone;
    };
    const Case cases[] = {
        {0, 0, {1, 1}, 0},     {170, 170, {1, 1}, 5}, {639, 479, {1, 1}, 11}, {85, 85, {1, 2}, 5},
        {640, 10, {1, 1}, -1}, {10, 480, {1, 1}, -1}, {-1, 10, {1, 1}, -1},
    };
    // At 1:2 a cell is 80 wide on screen, so 85,85 is column 1, row 1, the same zone 5 as 170,170
    // at full size.
    for (const Case& c : cases)
        EXPECT_EQ(AutofocusZoneAt(c.x, c.y, {4, 3}, 640, 480, c.zoom), c.zone) << c.x << "," << c.y;
    // A frame the cells do not fill: its right and bottom edges belong to the last column and row.
    EXPECT_EQ(AutofocusZoneAt(641, 10, {4, 3}, 642, 481, {1, 1}), 3);
    // 481 / 3 gives cells 160 high, so y 480 would count as row 3; it is held to row 2, giving
    // zone 2 * 4 + 0 = 8.
    EXPECT_EQ(AutofocusZoneAt(10, 480, {4, 3}, 642, 481, {1, 1}), 8);
    EXPECT_EQ(AutofocusZoneAt(642, 10, {4, 3}, 642, 481, {1, 1}), -1) << "beyond the frame";
}

class AutofocusZoneOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // LiveGeometry is shared between tests, so it is reset before and after each one.
        ResetLiveGeometry();
        LiveGeometry().videoWidth = 640;
        LiveGeometry().videoHeight = 480;
        session.sourceKind = int(CameraSourceKind::NetworkCamera);
        session.network = &network;
        // The words written below are patched into networkDevice, so the device has to be fetched
        // first.
        Orvipan_get_Device(&network, &session.networkDevice);
        PutWord(NetCameraDevice::kFlagsAt, session.networkDevice.Flags() | NetCameraFlag::Autofocus);
        PutWord(NetCameraDevice::kZoneGridAt, 0x00040003); // 4 columns, 3 rows
    }
    void TearDown() override { ResetLiveGeometry(); }
    // Writes the low byte first: 0x00040003 becomes the bytes 03 00 04 00.
    void PutWord(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            session.networkDevice.bytes[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    }
    QImage Painted(AutofocusZoneOverlay& overlay) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        overlay.Draw(painter, view.AsImageWindow());
        return image;
    }

    // Members are built in this order and network takes camera, so camera must stay above it.
    SimulatedCamera camera{SmallModel(), SimSceneKind::MicroscopeSlide};
    OrvipanCamera network{camera, "NETAF"};
    CameraSession session;
    CScopeView view{nullptr, NewImageDocument(FrameKind::Video)};
};

TEST_F(AutofocusZoneOverlayTest, ThePickedZoneIsOutlinedInRedWhileItIsShown) {
    // The getter returns the fixture's session by reference, so later changes to it reach the
    // overlay without building a new one.
    AutofocusZoneOverlay overlay([this]() -> const CameraSession& { return session; }, view.GridMarkers());
    EXPECT_FALSE(overlay.HasSomethingToDraw(view.AsImageWindow())) << "no zone picked";
    view.GridMarkers().SetAfZone(5);
    ASSERT_TRUE(overlay.HasSomethingToDraw(view.AsImageWindow()));
    const QImage image = Painted(overlay);
    const QRgb red = qRgb(255, 0, 0);
    // Zone 5 covers 160 up to but not including 320, so its last outlined row and column are 319.
    for (QPoint onOutline :
         {QPoint(160, 160), QPoint(319, 160), QPoint(160, 319), QPoint(319, 319), QPoint(240, 160)})
        EXPECT_EQ(image.pixel(onOutline), red) << onOutline.x() << "," << onOutline.y();
    for (QPoint off : {QPoint(240, 240), QPoint(159, 160), QPoint(320, 320)})
        EXPECT_NE(image.pixel(off), red) << off.x() << "," << off.y();

    // Cameras without a zone grid draw nothing.
    session.sourceKind = int(CameraSourceKind::UsbCamera);
    EXPECT_FALSE(overlay.HasSomethingToDraw(view.AsImageWindow()));
    session.sourceKind = int(CameraSourceKind::NetworkCamera);
    PutWord(NetCameraDevice::kZoneGridAt, 0x00040000);
    EXPECT_FALSE(overlay.HasSomethingToDraw(view.AsImageWindow())) << "a grid without rows";
}

TEST_F(AutofocusZoneOverlayTest, AClickOnANetworkCamerasPicturePicksTheZone) {
    AutofocusZoneOverlay overlay([this]() -> const CameraSession& { return session; }, view.GridMarkers());
    // Clicks are given in viewport coordinates, so the picture's corner is found first, less the
    // scroll offset.
    const QPoint corner = view.GetImageRect().topLeft() - view.ScrollPosition();
    // 500 / 160 = 3 and 400 / 160 = 2, so the click falls in zone 2 * 4 + 3 = 11.
    ASSERT_TRUE(overlay.PickZone(view.AsImageWindow(), corner + QPoint(500, 400)));
    EXPECT_EQ(view.GridMarkers().AfZone(), 11);
    EXPECT_TRUE(view.GridMarkers().AfZoneShown());
    PutWord(NetCameraDevice::kFlagsAt, session.networkDevice.Flags() & ~NetCameraFlag::Autofocus);
    EXPECT_FALSE(overlay.PickZone(view.AsImageWindow(), corner + QPoint(10, 10)))
        << "a camera without autofocus";
    EXPECT_EQ(view.GridMarkers().AfZone(), 11);
}

} // namespace
