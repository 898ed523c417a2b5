#include "image/packed_dib.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/shape_factory.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"
#include "test_shapes.h"

#include <QImage>
#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

class CircleTest : public CalibratedShapesTest {
protected:
    Circle* Make(std::int32_t variant, const std::vector<POINT>& pts) {
        auto c = std::make_unique<Circle>(variant, pts[0]);
        c->SetPoints(pts);
        c->complete = true;
        return static_cast<Circle*>(layer.Add(std::move(c)));
    }
};

} // namespace

TEST_F(CircleTest, CircleThroughThreePoints) {
    CircleFit f;
    ASSERT_TRUE(CircleFromThreePoints({0, 0}, {2, 0}, {0, 2}, &f));
    EXPECT_DOUBLE_EQ(f.centre.x, 1);
    EXPECT_DOUBLE_EQ(f.centre.y, 1);
    EXPECT_DOUBLE_EQ(f.radius, std::sqrt(2.0));
    EXPECT_FALSE(CircleFromThreePoints({0, 0}, {1, 1}, {2, 2}, &f));
    EXPECT_FALSE(CircleFromThreePoints({0, 0}, {0, 0}, {2, 2}, &f));
    // A three-point circle on collinear points has no values.
    Circle* flat = Make(kCircleThreePoints, {{0, 0}, {10, 10}, {20, 20}});
    double v = 0;
    EXPECT_FALSE(flat->Values().GetArea(&v));
    EXPECT_FALSE(flat->Values().GetRadius(&v));
}

// Values in micrometres at 4 pixels per micrometre.
TEST_F(CircleTest, CircleValuesByVariant) {
    struct Case {
        std::int32_t variant;
        std::vector<POINT> pts;
        double cx, cy, r; // pixels
    };
    const Case cases[] = {
        {kCircleCentre, {{100, 100}, {130, 140}}, 100, 100, 50},
        {kCircleTwoPoints, {{10, 10}, {30, 10}}, 20, 10, 10},
        {kCircleThreePoints, {{0, 0}, {80, 0}, {0, 80}}, 40, 40, 40 * std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        Circle* s = Make(c.variant, c.pts);
        double v = 0;
        PointD centre;
        ASSERT_TRUE(s->Values().GetCenter(&centre)) << c.variant;
        EXPECT_NEAR(centre.x, c.cx / 4, 1e-12);
        EXPECT_NEAR(centre.y, c.cy / 4, 1e-12);
        ASSERT_TRUE(s->Values().GetRadius(&v));
        EXPECT_NEAR(v, c.r / 4, 1e-12);
        ASSERT_TRUE(s->Values().GetArea(&v));
        EXPECT_NEAR(v, kPi * c.r * c.r / 16, 1e-9);
        ASSERT_TRUE(s->Values().GetLength(&v));
        EXPECT_NEAR(v, 2 * kPi * c.r / 4, 1e-9);
    }
}

TEST_F(CircleTest, ArcThroughTheTopOfTheImage) {
    Circle* arc = Make(kCircleArc, {{110, 100}, {100, 90}, {90, 100}});
    double v = 0;
    ASSERT_TRUE(arc->Values().GetAngle(&v));
    EXPECT_NEAR(v, kPi, 1e-12);
    ASSERT_TRUE(arc->Values().GetLength(&v));
    EXPECT_NEAR(v, 10 * kPi / 4, 1e-12);
    EXPECT_TRUE(arc->Editing().HitTest({100, 90}));
    EXPECT_FALSE(arc->Editing().HitTest({100, 110})); // the other half of the circle
    // A quarter arc from (110, 100) down to (100, 110).
    Circle* quarter = Make(kCircleArc, {{110, 100}, {106, 108}, {100, 110}});
    ASSERT_TRUE(quarter->Values().GetAngle(&v));
    EXPECT_NEAR(v, kPi / 2, 1e-12);
    // Three quarters when the middle point lies on the far side.
    Circle* most = Make(kCircleArc, {{110, 100}, {94, 92}, {100, 110}});
    ASSERT_TRUE(most->Values().GetAngle(&v));
    EXPECT_NEAR(v, 3 * kPi / 2, 1e-12);
}

TEST_F(CircleTest, AnnulusWithSwappedRadii) {
    // The second radius point lies inside the first: the ring still has a positive area.
    Circle* ring = Make(kAnnulusCentre, {{100, 100}, {140, 100}, {120, 100}});
    double v = 0, a = 0, b = 0;
    ASSERT_TRUE(ring->Values().GetArea(&v));
    EXPECT_NEAR(v, kPi * (1600 - 400) / 16, 1e-9);
    ASSERT_TRUE(ring->Values().GetRadiusPair(&a, &b));
    EXPECT_DOUBLE_EQ(a, 10);
    EXPECT_DOUBLE_EQ(b, 5);
    ring->fillFlag = 1;
    EXPECT_TRUE(ring->Editing().HitTest({130, 100}));
    EXPECT_FALSE(ring->Editing().HitTest({110, 100}));
    ring->fillFlag = 0;
    EXPECT_TRUE(ring->Editing().HitTest({140, 101}));
    EXPECT_FALSE(ring->Editing().HitTest({130, 100}));
    // The ring by three points: the inner circle through three points, the outer through Q1.
    Circle* three = Make(kAnnulusThreePoints, {{0, 0}, {80, 0}, {0, 80}, {40, 140}});
    ASSERT_TRUE(three->Values().GetRadiusPair(&a, &b));
    EXPECT_NEAR(a, 40 * std::sqrt(2.0) / 4, 1e-12);
    EXPECT_NEAR(b, 100.0 / 4, 1e-12);
    EXPECT_EQ(three->Editing().GetHandleCount(), 5);
}

TEST_F(CircleTest, TwoCircles) {
    Circle* two = Make(kTwoCirclesCentre, {{100, 100}, {120, 100}, {160, 180}, {160, 190}});
    double v = 0;
    ASSERT_TRUE(two->Values().GetDistance(&v));
    EXPECT_DOUBLE_EQ(v, 100.0 / 4);
    ASSERT_TRUE(two->Values().GetAngle(&v));
    // The line of centres rises to the left on the screen: 180 - 53.13 degrees.
    EXPECT_NEAR(v, kPi - std::atan2(80, 60), 1e-12);
    double a = 0, b = 0;
    ASSERT_TRUE(two->Values().GetAreaPair(&a, &b));
    EXPECT_DOUBLE_EQ(a, kPi * 400 / 16);
    EXPECT_DOUBLE_EQ(b, kPi * 100 / 16);
    // Coincident centres give the direction 0; centres on one vertical pi/2.
    Circle* same = Make(kTwoCirclesCentre, {{100, 100}, {120, 100}, {100, 100}, {100, 110}});
    ASSERT_TRUE(same->Values().GetAngle(&v));
    EXPECT_EQ(v, 0);
    Circle* vertical =
        Make(kTwoCirclesThreePoints, {{0, 0}, {80, 0}, {0, 80}, {0, 200}, {80, 200}, {0, 280}});
    ASSERT_TRUE(vertical->Values().GetAngle(&v));
    EXPECT_DOUBLE_EQ(v, kPi / 2);
    // Its slope row reads "NA" rather than an infinite quotient.
    MeasureResults r;
    r.request = MeasureResults::kRows;
    vertical->Results().CollectResults(r, false);
    bool slopeNA = false;
    for (const ResultRow& row : r.rows)
        if (row.caption == lngx_string("ids_slope"))
            slopeNA = row.value == QStringLiteral("NA");
    EXPECT_TRUE(slopeNA);
    // The hollowness is hit on the segment between its centres.
    Circle* hollow = Make(kCircleHollowness, {{0, 0}, {80, 0}, {0, 80}, {200, 0}, {280, 0}, {200, 80}});
    EXPECT_TRUE(hollow->Editing().HitTest({140, 40}));
    QString t;
    ASSERT_TRUE(hollow->Values().FormatHollowness(&t));
    EXPECT_EQ(t, QStringLiteral("100.00"));
}

TEST_F(CircleTest, BuildingClickByClickWithSnaps) {
    // Shift: the second click lands below P1, the third on the perpendicular through P2.
    Circle c(kCircleThreePoints, {100, 100});
    c.layer = &layer;
    c.Editing().TrackPoint({104, 160}, 4);
    EXPECT_EQ(c.p[1].x, 100);
    EXPECT_TRUE(c.Editing().AddPoint({104, 160}, 4));
    EXPECT_EQ(c.pointCount, 3);
    EXPECT_FALSE(c.Editing().AddPoint({150, 170}, 4));
    EXPECT_EQ(c.p[2].y, 160);
    CircleFit f;
    ASSERT_TRUE(c.GetCircle(&f));
    EXPECT_NEAR(f.centre.x, 125, 1e-9); // P1-P3 is a diameter
    // Control: the third click of a ring by centre lands on the line through P1 and P2.
    Circle ring(kAnnulusCentre, {100, 100});
    ring.layer = &layer;
    ring.Editing().AddPoint({120, 120}, 0);
    EXPECT_FALSE(ring.Editing().AddPoint({150, 140}, 8));
    EXPECT_EQ(ring.p[2].x, ring.p[2].y);
    // Two circles by centre take four clicks.
    Circle two(kTwoCirclesCentre, {10, 10});
    two.layer = &layer;
    EXPECT_TRUE(two.Editing().AddPoint({20, 10}, 0));
    EXPECT_TRUE(two.Editing().AddPoint({50, 50}, 0));
    EXPECT_FALSE(two.Editing().AddPoint({55, 50}, 0));
    EXPECT_EQ(two.q[1].x, 55);
}

TEST_F(CircleTest, CentreHandleMovesTheObject) {
    Circle* c = Make(kCircleTwoPoints, {{10, 10}, {30, 10}});
    const PointD h = c->Editing().GetHandlePoint(3);
    EXPECT_DOUBLE_EQ(h.x, 20);
    c->Editing().MoveHandle(3, {25, 12}, 0);
    EXPECT_EQ(c->p[0].x, 15);
    EXPECT_EQ(c->p[0].y, 12);
    EXPECT_EQ(c->p[1].x, 35);
    EXPECT_EQ(c->Editing().GetHandleCursor(3), Qt::SizeAllCursor);
    EXPECT_EQ(c->Editing().GetHandleCursor(1), Qt::ArrowCursor);
    // A point outside the image lets the object move unclamped.
    Circle* out = Make(kCircleCentre, {{500, 500}, {510, 500}});
    out->Editing().Move({-700, 0}, 0);
    EXPECT_EQ(out->p[0].x, -200);
}

TEST_F(CircleTest, RecordsRoundTripAtEveryVersion) {
    Circle* c = Make(kTwoCirclesThreePoints, {{0, 0}, {80, 0}, {0, 80}, {0, 200}, {80, 200}, {0, 280}});
    c->valueLabelOffset[1] = {3, 4};
    const auto bytes = RecordBytes(*c, 5, 6);
    EXPECT_EQ(bytes.size(), 270u);
    auto back = ReadRecordBytes(bytes, &layer);
    auto* b = dynamic_cast<Circle*>(back.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->variant(), kTwoCirclesThreePoints);
    EXPECT_EQ(b->q[2].y, 274);
    EXPECT_EQ(b->pointCount, 6);
    EXPECT_EQ(b->valueLabelOffset[1].y, 4);
    EXPECT_EQ(RecordBytes(*b), RecordBytes(*c, 5, 6));
    for (std::size_t cut = 8; cut < bytes.size(); ++cut) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        const std::uint32_t size = std::uint32_t(cut);
        std::memcpy(part.data(), &size, 4);
        EXPECT_FALSE(ReadRecordBytes(part, &layer)) << cut;
    }
    // Version 3: 60-byte common part, 56-byte tail, zero offsets.
    std::vector<std::uint8_t> v3(bytes.begin(), bytes.begin() + 60);
    v3.insert(v3.end(), bytes.begin() + 198, bytes.begin() + 198 + 56);
    std::uint32_t size = std::uint32_t(v3.size());
    std::memcpy(v3.data(), &size, 4);
    back = ReadRecordBytes(v3, &layer, 3);
    ASSERT_TRUE(dynamic_cast<Circle*>(back.get()));
    EXPECT_EQ(static_cast<Circle*>(back.get())->q[2].y, 274);
    EXPECT_EQ(static_cast<Circle*>(back.get())->valueLabelOffset[1].y, 0);
    // Version 1: only the first group; the Q points stay (0, 0).
    std::vector<std::uint8_t> v1(bytes.begin(), bytes.begin() + 60);
    v1.insert(v1.end(), bytes.begin() + 198, bytes.begin() + 198 + 32);
    size = std::uint32_t(v1.size());
    std::memcpy(v1.data(), &size, 4);
    back = ReadRecordBytes(v1, &layer, 1);
    ASSERT_TRUE(dynamic_cast<Circle*>(back.get()));
    EXPECT_EQ(static_cast<Circle*>(back.get())->q[2].y, 0);
    // A count beyond the variant's points is clamped.
    auto wide = bytes;
    const std::int32_t count = 99;
    std::memcpy(wide.data() + 198 + 28, &count, 4);
    back = ReadRecordBytes(wide, &layer);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<Circle*>(back.get())->pointCount, 6);
}

// The disc and ring means against OpenCV's mean under a circle mask.
TEST_F(CircleTest, MeanIntensityMatchesOpenCvMask) {
    PackedDib image = PackedDib::Create(64, 48, 8);
    cv::Mat grey(48, 64, CV_32FC1);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const auto v = std::uint8_t((x * 7 + y * 13) % 251);
            image.topRow(y)[x] = v;
            // The grey level of a palette index, as the luminance tables give it.
            grey.at<float>(y, x) = float(int(v * 0.299) + int(v * 0.587) + int(v * 0.114));
        }
    layer.image = &image;
    Circle* disc = Make(kCircleCentre, {{30, 20}, {30, 32}});
    double ours = 0;
    ASSERT_TRUE(disc->Values().GetMeanIntensity(&ours));
    cv::Mat mask = cv::Mat::zeros(grey.size(), CV_8UC1);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 30) * (x - 30) + (y - 20) * (y - 20) <= 144)
                mask.at<std::uint8_t>(y, x) = 255;
    EXPECT_NEAR(ours, cv::mean(grey, mask)[0], 1e-6);
    // A ring partly outside the image counts only the pixels inside.
    Circle* ring = Make(kAnnulusCentre, {{5, 5}, {9, 5}, {5, 17}});
    ASSERT_TRUE(ring->Values().GetMeanIntensity(&ours));
    mask.setTo(0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const int d2 = (x - 5) * (x - 5) + (y - 5) * (y - 5);
            if (d2 >= 16 && d2 <= 144)
                mask.at<std::uint8_t>(y, x) = 255;
        }
    EXPECT_NEAR(ours, cv::mean(grey, mask)[0], 1e-6);
    Circle* outside = Make(kCircleCentre, {{-100, -100}, {-90, -100}});
    EXPECT_FALSE(outside->Values().GetMeanIntensity(&ours));
    layer.image = nullptr;
    EXPECT_FALSE(disc->Values().GetMeanIntensity(&ours));
}

TEST_F(CircleTest, FilledRingLeavesItsHoleUnpainted) {
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Circle* ring = Make(kAnnulusCentre, {{100, 100}, {120, 100}, {160, 100}});
    ring->fillFlag = 1;
    ring->brush.lbColor = 0x00FF00;
    ring->labelType = 0;
    ring->Drawing().Draw(painter, true);
    painter.end();
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(140, 100), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(100, 170), QColor(Qt::white));
}
