/*
 * Exercises the two-segment and four-segment line objects through construction, mouse editing,
 * measured values, result rows, record storage and drawing. Make places a finished object in the
 * fixture's layer, while the click-by-click tests build one on the stack and set its layer by
 * hand. Expected lengths are pixel lengths divided by 4, the scale the fixture's calibration
 * gives. Points are numbered from P0, with P0 and P1 forming the first segment, which the others
 * are measured against or aligned to.
 */
#include "measure/objects/line2_shape.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"
#include "test_shapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

class Line2Test : public CalibratedShapesTest {
protected:
    // Needs at least one point, since pts[0] goes to the constructor before SetPoints applies the
    // full list. Ownership moves to the layer, so the returned pointer must not be deleted by the
    // test.
    Line2* Make(std::int32_t variant, const std::vector<POINT>& pts) {
        auto l = std::make_unique<Line2>(variant, pts[0]);
        l->SetPoints(pts);
        return static_cast<Line2*>(layer.Add(std::move(l)));
    }
};

} // namespace

TEST_F(Line2Test, ParallelDistance) {
    // y = x/2 through (0, 0) and through (0, 50): distance 50 cos(atan(1/2)) = 100 / sqrt(5).
    Line2* p = Make(kLine2Parallel, {{0, 0}, {100, 50}, {0, 50}, {100, 100}});
    double v = 0;
    ASSERT_TRUE(p->Values().GetDistance(&v));
    EXPECT_NEAR(v, 100 / std::sqrt(5.0) / 4, 1e-12);
    ASSERT_TRUE(p->Values().GetLength(&v));
    EXPECT_NEAR(v, std::hypot(100, 50) / 4, 1e-12);
    // A vertical first segment: the distance is the difference of x.
    Line2* vertical = Make(kLine2Parallel, {{10, 10}, {10, 90}, {50, 30}, {50, 70}});
    ASSERT_TRUE(vertical->Values().GetDistance(&v));
    // The lines x = 10 and x = 50 are 40 pixels apart, which is 40 / 4 = 10 in calibrated units.
    EXPECT_DOUBLE_EQ(v, 10);
    // While placed, P3 keeps P2's x.
    Line2 drawn(kLine2Parallel, {10, 10});
    drawn.layer = &layer;
    // AddPoint returns true while further points are wanted and false once the click has fixed the
    // last one.
    EXPECT_TRUE(drawn.Editing().AddPoint({10, 90}, 0));
    EXPECT_TRUE(drawn.Editing().AddPoint({50, 30}, 0));
    drawn.Editing().TrackPoint({57, 80}, 0);
    EXPECT_EQ(drawn.pt[3].x, 50);
    EXPECT_FALSE(drawn.Editing().AddPoint({60, 70}, 0));
    EXPECT_EQ(drawn.pt[3].x, 50);
}

TEST_F(Line2Test, PerpendicularFoot) {
    // The last point passed is a placeholder: the object replaces it with the foot of P2 on the
    // base line, which may lie outside the segment P0 to P1.
    Line2* p = Make(kLine2Perpendicular3, {{0, 0}, {100, 0}, {150, 40}, {0, 0}});
    EXPECT_EQ(p->pt[3].x, 150); // beyond P1
    EXPECT_EQ(p->pt[3].y, 0);
    double v = 0;
    ASSERT_TRUE(p->Values().GetLength(&v));
    EXPECT_DOUBLE_EQ(v, 10);
    // Dragging the foot moves P2 along with it; the length stays.
    p->Editing().MoveHandle(4, {60, 30}, 0);
    // Handles count from 1, so handle 4 is pt[3]. The mouse position (60, 30) is brought onto the
    // base as (60, 0), and P2 shifts by the same -90 in x, keeping its height of 40.
    EXPECT_EQ(p->pt[3].x, 60);
    EXPECT_EQ(p->pt[2].x, 60);
    EXPECT_EQ(p->pt[2].y, 40);
    ASSERT_TRUE(p->Values().GetLength(&v));
    EXPECT_DOUBLE_EQ(v, 10);
    // On a slanted base: the foot of (0, 10) on y = x is (5, 5).
    Line2* slanted = Make(kLine2Perpendicular3, {{0, 0}, {100, 100}, {0, 10}, {0, 0}});
    EXPECT_EQ(slanted->pt[3].x, 5);
    EXPECT_EQ(slanted->pt[3].y, 5);
    // Four points: the intersection of the two lines.
    Line2* four = Make(kLine2Perpendicular4, {{0, 0}, {100, 0}, {150, 40}, {150, 10}});
    PointD x;
    // The crossing at (150, 0) lies on neither segment, so the segments are treated as endless
    // lines.
    ASSERT_TRUE(four->Intersection(&x));
    EXPECT_DOUBLE_EQ(x.x, 150);
    EXPECT_DOUBLE_EQ(x.y, 0);
    ASSERT_TRUE(four->Values().GetSecondAngle(&v));
    EXPECT_DOUBLE_EQ(v, kPi / 2);
}

TEST_F(Line2Test, ProfileDegreeAndFlatnessRatio) {
    // With segments of 80 and 60, the result is (80 - 60) / 80 = 25 percent.
    Line2* degree = Make(kLine2ProfileDegree, {{0, 0}, {80, 0}, {0, 10}, {60, 10}});
    QString t;
    ASSERT_TRUE(degree->Values().FormatProfileDegree(&t));
    EXPECT_EQ(t, QStringLiteral("25.00"));
    // This label type shows the same number with a percent sign, which the plain formatter leaves
    // out.
    degree->labelType = 20;
    ASSERT_TRUE(degree->Drawing().GetValueText(&t));
    EXPECT_EQ(t, QStringLiteral("25.00%"));
    // The ratio is the first length over the second: 80 / 60 = 1.33.
    Line2* flat = Make(kLine2FlatnessRatio, {{0, 0}, {80, 0}, {0, 10}, {60, 10}});
    ASSERT_TRUE(flat->Values().FormatFlatnessRatio(&t));
    EXPECT_EQ(t, QStringLiteral("1.33"));
}

TEST_F(Line2Test, FourPointParallelAfterEightClicks) {
    Line2 p(kLine2Parallel4, {0, 0});
    p.layer = &layer;
    const POINT clicks[] = {{100, 50}, {0, 30}, {90, 70}, {0, 100}, {80, 150}, {0, 130}, {95, 170}};
    // The first click made the object; six more place points up to the eighth, which follows the
    // mouse; the eighth click fixes it.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(p.Editing().AddPoint(clicks[i], 0)) << i;
    EXPECT_EQ(p.pointCount, 8);
    EXPECT_FALSE(p.Editing().AddPoint(clicks[6], 0));
    // Every segment keeps the slope 1/2 of the first (within rounding).
    for (int s = 1; s < 4; ++s) {
        // The raw clicks have slopes of about 0.44, 0.63 and 0.42, so each segment would miss the
        // tolerance if its end were not adjusted. Rounding y by half a pixel over 80 pixels shifts
        // the slope by only about 0.006.
        const double slope = double(p.pt[2 * s + 1].y - p.pt[2 * s].y) / (p.pt[2 * s + 1].x - p.pt[2 * s].x);
        EXPECT_NEAR(slope, 0.5, 0.02) << s;
    }
    double v = 0;
    EXPECT_TRUE(p.Values().GetDistance(&v));
}

TEST_F(Line2Test, RowsOfAPerpendicularWithAVerticalSecondSegment) {
    Line2* p = Make(kLine2Perpendicular4, {{0, 0}, {100, 0}, {50, 40}, {50, 10}});
    MeasureResults r;
    r.request = MeasureResults::kRows;
    p->Results().CollectResults(r, false);
    bool found = false;
    // The row is found by its caption, and the flag makes the test fail if no such row exists. The
    // horizontal segment gives 0.00, while the vertical one has no finite slope and shows NA.
    for (const ResultRow& row : r.rows)
        if (row.caption == lngx_string("ids_slope")) {
            EXPECT_EQ(row.value, QStringLiteral("0.00, NA"));
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(Line2Test, RecordsRoundTripAndOldVersions) {
    Line2* p = Make(kLine2Parallel4,
                    {{0, 0}, {100, 50}, {0, 30}, {90, 75}, {0, 100}, {80, 140}, {0, 130}, {95, 177}});
    p->valueLabelOffset[0] = {4, 2};
    p->measurePen.lopnColor = 0x123456;
    const auto bytes = RecordBytes(*p, 2, 3);
    EXPECT_EQ(bytes.size(), 298u);
    auto back = ReadRecordBytes(bytes, &layer);
    auto* b = dynamic_cast<Line2*>(back.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->variant(), kLine2Parallel4);
    EXPECT_EQ(b->pt[7].y, 174);
    EXPECT_EQ(b->measurePen.lopnColor, 0x123456u);
    // Writing the loaded object again compares the whole record, including fields not checked one
    // by one.
    EXPECT_EQ(RecordBytes(*b), RecordBytes(*p, 2, 3));
    for (std::size_t cut = 8; cut < bytes.size(); ++cut) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        const std::uint32_t size = std::uint32_t(cut);
        // The first four bytes hold the record size. Patching them to the cut length makes the
        // header agree with the buffer, so the reader has to notice the shortage of data itself.
        std::memcpy(part.data(), &size, 4);
        EXPECT_FALSE(ReadRecordBytes(part, &layer)) << cut;
    }
    // Version 1: 60-byte common part and 40 bytes of tail.
    std::vector<std::uint8_t> v1(bytes.begin(), bytes.begin() + 60);
    // In the current layout the tail starts at byte 198. Joining its first 40 bytes to the 60
    // common ones gives a 100-byte record, whose size field must then be rewritten.
    v1.insert(v1.end(), bytes.begin() + 198, bytes.begin() + 198 + 40);
    const std::uint32_t size = std::uint32_t(v1.size());
    std::memcpy(v1.data(), &size, 4);
    back = ReadRecordBytes(v1, &layer, 1);
    b = dynamic_cast<Line2*>(back.get());
    ASSERT_TRUE(b);
    // Fields that the shorter record doesn't contain must read as zero.
    EXPECT_EQ(b->pt[7].y, 0);
    EXPECT_EQ(b->valueLabelOffset[0].x, 0);
    // A variant outside 0..5 is refused.
    auto bad = bytes;
    // The variant is the first field of the tail, and 6 is the first value past the valid range.
    bad[198] = 6;
    EXPECT_FALSE(ReadRecordBytes(bad, &layer));
}

TEST_F(Line2Test, ParallelDistanceLabelDrawsItsLine) {
    Line2* p = Make(kLine2Parallel, {{20, 20}, {180, 20}, {20, 120}, {180, 120}});
    p->labelType = 4;
    p->measureLine = 1;
    // The colour is in COLORREF order, with red in the low byte, so 0x0000FF is the pure red
    // expected below.
    p->measurePen = LOGPEN{0, {1, 0}, 0x0000FF};
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    p->Drawing().Draw(painter, true);
    painter.end();
    // Row 70 is halfway between the segments at y = 20 and y = 120, and column 100 is the middle
    // of their span from 20 to 180. Neither segment passes through this pixel.
    EXPECT_EQ(image.pixelColor(100, 70), QColor(255, 0, 0)); // the distance line at mid-span
}
