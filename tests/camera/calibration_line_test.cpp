// The magnification calibration line over a live picture: its end lines at a right angle to it,
// clipped to the picture, and what the overlay paints with and without them.

#include "camera/calibration_end_lines.h"
#include "camera/ui/calibration_line_overlay.h"
#include "document/image_window.h"
#include "document/live_geometry.h"
#include "files/document_factory.h"
#include "view/ui/scope_view.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(CalibrationEndLines, EachEndGetsTheLineAcrossThePictureAtARightAngle) {
    struct Case {
        const char* name;
        QPoint first, second;
        QLine atFirst, atSecond;
    };
    // For the rising line the right angle at (200, 200) is the diagonal y = x, which leaves the
    // picture at (0, 0) and, through the bottom edge, at (480, 480). The clip reaches 640 and 480,
    // not 639 and 479. QLine compares its points in order, so the left one must come first, or the
    // top one on an upright line.
    const Case cases[] = {
        {"level", {100, 100}, {300, 100}, {100, 0, 100, 480}, {300, 0, 300, 480}},
        {"upright", {100, 100}, {100, 300}, {0, 100, 640, 100}, {0, 300, 640, 300}},
        {"rising", {200, 200}, {300, 100}, {0, 0, 480, 480}, {200, 0, 640, 440}},
        {"falling", {200, 200}, {100, 100}, {0, 400, 400, 0}, {0, 200, 200, 0}},
    };
    for (const Case& c : cases) {
        const std::array<QLine, 2> lines = CalibrationEndLines(c.first, c.second, QRect(0, 0, 640, 480));
        EXPECT_EQ(lines[0], c.atFirst) << c.name;
        EXPECT_EQ(lines[1], c.atSecond) << c.name;
    }
}

// The live geometry is shared by the whole process, so it is reset before a test sets its 640 by
// 480 video and again afterwards, to keep that size out of other tests.
class CalibrationLineOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLiveGeometry();
        LiveGeometry().videoWidth = 640;
        LiveGeometry().videoHeight = 480;
        view.resize(800, 600);
    }
    void TearDown() override { ResetLiveGeometry(); }
    // Paints the overlay by itself on a black image of the picture's size, without showing the
    // view, so red pixels come from the overlay and image coordinates are picture coordinates.
    QImage Painted(CalibrationLineOverlay& overlay) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        overlay.Draw(painter, view.AsImageWindow());
        return image;
    }
    // Counts rows from `from` up to but not including `to`, and takes exact red, so a blended edge
    // pixel does not count.
    static int RedInColumn(const QImage& image, int x, int from = 0, int to = 480) {
        int n = 0;
        for (int y = from; y < to; ++y)
            n += image.pixel(x, y) == qRgb(255, 0, 0);
        return n;
    }

    CScopeView view{nullptr, NewImageDocument(FrameKind::Video)};
};

TEST_F(CalibrationLineOverlayTest, ALevelLineWithEndLinesCrossesTheWholePictureHeight) {
    ASSERT_EQ(view.GetImageRect().size(), QSize(640, 480));
    auto overlay = CalibrationLineOverlay::Install(view.AsImageWindow());
    EXPECT_FALSE(overlay->HasSomethingToDraw(view.AsImageWindow()))
        << "nothing until the dialog shows a line";
    overlay->SetEndLines(true);
    overlay->Show({100, 100}, {300, 100});
    overlay->SetDistanceText(QStringLiteral("200.00 px"));
    ASSERT_TRUE(overlay->HasSomethingToDraw(view.AsImageWindow()));
    const QImage image = Painted(*overlay);
    for (int x = 100; x <= 300; ++x)
        ASSERT_EQ(image.pixel(x, 100), qRgb(255, 0, 0)) << "the line itself is solid, x " << x;
    // Of 480 rows more than 120 and fewer than 320 must be red: a solid line would give 480, a
    // missing one almost none. The two strips of 12 rows prove that the dots reach both edges.
    for (int x : {100, 300}) {
        // Dotted from the top to the bottom of the picture.
        EXPECT_GT(RedInColumn(image, x), 120) << x;
        EXPECT_LT(RedInColumn(image, x), 320) << x;
        EXPECT_GT(RedInColumn(image, x, 0, 12), 0) << x;
        EXPECT_GT(RedInColumn(image, x, 468, 480), 0) << x;
    }
    // The searched box lies between the end lines at 100 and 300 and stops at row 99, just above
    // the line, so red in it has to come from the text.
    int labelRed = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 150; x < 250; ++x)
            labelRed += image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(labelRed, 10) << "the distance above the middle";
    CalibrationLineOverlay::Remove(view.AsImageWindow());
}

TEST_F(CalibrationLineOverlayTest, WithoutEndLinesEachEndHasAHollowHandle) {
    auto overlay = CalibrationLineOverlay::Install(view.AsImageWindow());
    overlay->SetEndLines(false);
    overlay->Show({100, 200}, {300, 260});
    const QImage image = Painted(*overlay);
    // A line at a right angle through (100, 200) would cross column 50 near row 367, so an end
    // line would show up in this count.
    EXPECT_EQ(RedInColumn(image, 50), 0) << "no end line";
    const int s = 5; // the handle's half-size at 96 dots per inch
    EXPECT_EQ(image.pixel(100 - s, 200 - s), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(300 + s, 260 + s), qRgb(255, 0, 0));
    // The point (97, 204) is inside the first handle's square, which spans (95, 195) to (105,
    // 205), and on the side away from the line, so neither the outline nor the line colours it.
    EXPECT_NE(image.pixel(100 - s + 2, 200 + s - 1), qRgb(255, 0, 0)) << "hollow";
    overlay->Hide();
    EXPECT_FALSE(overlay->HasSomethingToDraw(view.AsImageWindow()));
}

} // namespace
