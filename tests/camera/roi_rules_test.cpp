// The ROI area's rules outside the window: the size shown on its label and the ROI group's buttons,
// a typed side, the typed entry's checks and the flips a video device's ROI is turned back through.

#include "camera/camera_area_mapping.h"
#include "camera/live_camera_areas.h"
#include "camera/roi_shown_size.h"
#include "camera/roi_side_edit.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/roi_size_dlg.h"
#include "document/live_geometry.h"
#include "sdk/lngx/lngx.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds plain numbers to the ROI rules and compares the sides shown, the area after a typed side,
// the verdict on a typed entry and the orientation made from a device's mirroring bits. A drawn
// selection first becomes a sensor rectangle, and the shown size is then taken from that. The last
// test runs the entry check through the dialog, with a notice handler that collects the messages.
TEST(RoiShownSize, SidesComeInDisplayedOrderDividedByTheBinningAndEven) {
    struct Case {
        CameraAreaRect sensor;
        int rotation, binning;
        RoiShownSize shown;
    };
    // Turns by 90 and 270 swap the sides, 180 does not. Evenness comes after the division: 1002 is
    // even, but its half 501 is not and drops to 500, while 1004 / 2 = 502 stays.
    const Case cases[] = {
        {{0, 0, 1000, 600}, 0, 1, {1000, 600}},
        {{0, 0, 1000, 600}, 90, 3, {200, 332}}, // 600 / 3, and 1000 / 3 = 333 made even
        {{0, 0, 1000, 600}, 270, 1, {600, 1000}},
        {{0, 0, 1000, 600}, 180, 1, {1000, 600}},
        {{10, 20, 1012, 520}, 0, 2, {500, 250}}, // 1002 / 2 = 501 made even
        {{10, 20, 1014, 520}, 0, 2, {502, 250}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownRoiSize(c.sensor, c.rotation, c.binning), c.shown)
            << "rotation " << c.rotation << " binning " << c.binning;
}

// The label shows the even sensor rectangle the ROI switch would write, not the drawn one.
TEST(RoiShownSize, TheLabelCountsTheEvenRectangleTheCameraWouldGet) {
    LiveFrameGeometry g;
    g.videoWidth = 640;
    g.videoHeight = 480;
    CameraAreaRect sensor;
    // The height goes from 64 - 3 = 61 to 62 in the same way.
    LiveCameraAreas::SelectionToSensorRect({0.5f, 3.0f, 102.2f, 64.0f}, {}, g, &sensor);
    EXPECT_EQ(ShownRoiSize(sensor, 0, 1), (RoiShownSize{102, 62})) << "101.7 wide becomes 102";
    g.rotation = 90;
    // With a quarter turn the sensor's sides are swapped against the drawn ones, and
    // ShownRoiSize() swaps them back, so 151 x 101 drawn shows as 152 x 102.
    LiveCameraAreas::SelectionToSensorRect({0, 0, 151, 101}, {false, false, 90}, g, &sensor);
    EXPECT_EQ(ShownRoiSize(sensor, 90, 1), (RoiShownSize{152, 102})) << "the drawn width first";
}

// The near edge moves only when the far one would leave the picture: 100 + 600 = 700 is past 640,
// so the area becomes 40 to 640. A side longer than the picture is cut to it.
TEST(RoiSideEdit, ATypedSideKeepsTheNearEdgeUnlessThePictureEndsFirst) {
    struct Case {
        const char* name;
        RoiSide side;
        unsigned value;
        int rotation, binning;
        bool roiOn;
        AreaRect expected;
    };
    // The area (100, 50)-(300, 200) on video 640 x 480; the ROI, when on, 400 x 300.
    const Case cases[] = {
        {"width inside", RoiSide::Width, 120, 0, 1, false, {100, 50, 220, 200}},
        {"height inside", RoiSide::Height, 64, 0, 1, false, {100, 50, 300, 114}},
        {"binned width", RoiSide::Width, 120, 0, 2, false, {100, 50, 340, 200}},
        {"width past the edge", RoiSide::Width, 600, 0, 1, false, {40, 50, 640, 200}},
        {"wider than the picture", RoiSide::Width, 700, 0, 1, false, {0, 50, 640, 200}},
        {"width within the ROI", RoiSide::Width, 320, 0, 1, true, {80, 50, 400, 200}},
        {"turned: width against the height", RoiSide::Width, 400, 90, 1, false, {80, 50, 480, 200}},
        {"turned: height against the width", RoiSide::Height, 600, 270, 1, false, {100, 40, 300, 640}},
    };
    for (const Case& c : cases) {
        LiveFrameGeometry g;
        g.videoWidth = 640;
        g.videoHeight = 480;
        g.rotation = c.rotation;
        // The typed number counts binned pixels: 120 at a binning of 2 covers 240, from 100 to
        // 340.
        g.binningDivisor = c.binning;
        g.roiSet = c.roiOn;
        // With the ROI on, its 400 is the limit instead of the video's 640, so a width of 320 ends
        // at 400 and starts at 80.
        g.roiWidth = c.roiOn ? 400 : 0;
        g.roiHeight = c.roiOn ? 300 : 0;
        EXPECT_EQ(WithRoiSide({100, 50, 300, 200}, c.side, c.value, g), c.expected) << c.name;
    }
}

TEST(RoiSizeEntry, OddNumbersAndSidesOutsideTheRangeAreRefused) {
    struct Case {
        const char* text;
        RoiSizeEntry result;
    };
    // Both ends of the range, 32 and 640, are accepted. Text that is no number gets the same
    // answer as an odd number.
    const Case cases[] = {{"64", RoiSizeEntry::Accepted},   {"640", RoiSizeEntry::Accepted},
                          {"32", RoiSizeEntry::Accepted},   {"63", RoiSizeEntry::NotEven},
                          {"abc", RoiSizeEntry::NotEven},   {"", RoiSizeEntry::NotEven},
                          {"30", RoiSizeEntry::OutOfRange}, {"642", RoiSizeEntry::OutOfRange}};
    for (const Case& c : cases) {
        // 7 is odd and below 32, so no accepted entry could produce it.
        unsigned value = 7;
        EXPECT_EQ(CheckRoiSizeEntry(QString::fromLatin1(c.text), 640, &value), c.result) << c.text;
        if (c.result == RoiSizeEntry::Accepted)
            EXPECT_EQ(value, QString::fromLatin1(c.text).toUInt());
        else
            EXPECT_EQ(value, 7u) << "a refused entry stores nothing";
    }
}

TEST(RoiOrientation, AVideoDeviceTurnsItsRoiBackThroughItsMirroring) {
    struct Case {
        int bits;
        CameraOrientation o;
    };
    // -1 has both mirroring bits set in two's complement, yet it has to mean no mirroring, so it
    // cannot simply be masked.
    const Case cases[] = {{0, {false, false, 0}},
                          {1, {true, false, 0}},
                          {2, {false, true, 0}},
                          {3, {true, true, 0}},
                          {-1, {false, false, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(DeviceRoiOrientation(c.bits, 0), c.o) << c.bits;
    EXPECT_EQ(DeviceRoiOrientation(1, 180).rotation, 180);
}

} // namespace

namespace {

// The question keeps itself open on a refused entry, telling why, and closes on a good one.
TEST(RoiSizeQuestion, ARefusedSideIsToldAndTheQuestionStaysOpen) {
    std::vector<QString> told;
    SetCameraNoticeHandlerForTesting(
        [&](QWidget*, QMessageBox::Icon, const QString& text) { told.push_back(text); });
    // 640 is the largest side allowed and 200 the one offered at first.
    CRoiDlg question(nullptr, 640, 200);
    EXPECT_EQ(question.entry()->text(), QString("200"));
    question.entry()->setText(QStringLiteral("63"));
    question.accept();
    question.entry()->setText(QStringLiteral("700"));
    question.accept();
    EXPECT_EQ(told, (std::vector<QString>{lngx_string("ids_even"), lngx_string("ids_outofrange")}));
    EXPECT_NE(question.result(), QDialog::Accepted);
    question.entry()->setText(QStringLiteral("96"));
    question.accept();
    EXPECT_EQ(question.result(), QDialog::Accepted);
    EXPECT_EQ(question.value(), 96u);
    // The handler refers to the local `told`, so it has to go before the test returns.
    SetCameraNoticeHandlerForTesting(nullptr);
}

} // namespace
