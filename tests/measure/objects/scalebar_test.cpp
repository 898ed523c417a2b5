/*
 * Checks the scale bar: its sizes relative to the image, its length text, old and current records,
 * and the turned form with the text beside the bar. A bar has its length either in pixels or in
 * metres; the second kind needs the layer's calibration, which is looked up at each call, so a
 * test can change it under an existing bar. The last test borrows the fixture to draw many kinds
 * of object on one picture.
 */
#include "measure/objects/object_kind.h"
#include "measure/objects/scalebar_shape.h"
#include "measure/objects/units.h"
#include "test_shapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ScalebarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Options and units are global, so they are set afresh here and do not depend on what ran
        // before.
        Options() = MeasureOptions{};
        Options().ScaleToDpi(96, 96);
        FillBuiltInUnits(LengthUnits());
        SetCurrentLengthUnit(3); // millimetres
        // The line width and font size of a bar are derived from this height.
        layer.imageRect = {0, 0, 1280, 1280};
    }
    // With pixels = -1 the length comes from metres; a bar given in pixels passes 0 metres.
    Scalebar* Make(POINT anchor, std::int32_t pixels, double metres) {
        return static_cast<Scalebar*>(layer.Add(std::make_unique<Scalebar>(anchor, pixels, metres)));
    }
    FakeLayer layer;
};

} // namespace

TEST_F(ScalebarTest, SizesFollowTheImageHeight) {
    Scalebar* bar = Make({640, 640}, 10, 0);
    EXPECT_EQ(bar->LineWidth(), 10); // 1280 / 128 at 100 %
    EXPECT_EQ(bar->FontPoints(), 20);
    EXPECT_EQ(bar->GetLengthText(), QStringLiteral("10") + LengthUnits()[0].abbreviation);
    RECT r;
    ASSERT_TRUE(bar->GetBarRect(&r));
    // Half the length and half the line width to either side of the anchor: 640 - 5 - 5 = 630 and
    // 640 + 5 + 5 = 650.
    EXPECT_EQ(r.left, 640 - 5 - 5);
    EXPECT_EQ(r.right, 640 + 5 + 5);
    EXPECT_EQ(r.top, 635);
}

TEST_F(ScalebarTest, LengthTextsInMillimetres) {
    // The calibration is in pixels per metre.
    layer.calibration = 100000; // 100 pixels per millimetre
    struct Case {
        double metres;
        const char* digits;
    };
    // The text carries as many decimals as the value needs: 0.0025 m is 2.5 and 0.003 m is 3,
    // without trailing zeros.
    for (const Case c :
         {Case{0.00005, "0.05"}, Case{0.0025, "2.5"}, Case{0.003, "3"}, Case{0.000125, "0.125"}}) {
        Scalebar* bar = Make({100, 100}, -1, c.metres);
        EXPECT_EQ(bar->GetLengthText(), QLatin1String(c.digits) + LengthUnits()[3].abbreviation) << c.metres;
    }
    Scalebar* bar = Make({100, 100}, -1, 0.0025);
    // 0.0025 m * 100000 pixels per metre = 250.
    EXPECT_EQ(bar->BarPixelLength(), 250);
    double v = 0;
    ASSERT_TRUE(bar->Values().GetLength(&v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    // A pixel bar has no calibrated length.
    EXPECT_FALSE(Make({100, 100}, 40, 0)->Values().GetLength(&v));
    // Uncalibrated: no text, no bar.
    layer.calibration = 0;
    EXPECT_TRUE(bar->GetLengthText().isEmpty());
    EXPECT_EQ(bar->BarPixelLength(), 0);
    // A bar without a length is not hit even at its anchor.
    EXPECT_FALSE(bar->Editing().HitTest({100, 100}));
}

TEST_F(ScalebarTest, OldRecordsBecomePercentages) {
    layer.imageRect = {0, 0, 800, 640};
    Scalebar* bar = Make({100, 100}, 50, 0);
    bar->fontPercent = 20; // an absolute size as version 6 stored it
    bar->pen.lopnWidth.x = 1;
    auto bytes = RecordBytes(*bar);
    EXPECT_EQ(bytes.size(), 230u);
    // Version 6: 197-byte common part, no rotation.
    bytes.erase(bytes.begin() + 197);
    // The rotation is the last field, so cutting four bytes removes it. With the byte erased
    // above, 230 becomes 225, and the length at the start is rewritten to match.
    bytes.resize(bytes.size() - 4);
    const std::uint32_t size = std::uint32_t(bytes.size());
    std::memcpy(bytes.data(), &size, 4);
    auto back = ReadRecordBytes(bytes, &layer, 6);
    auto* b = dynamic_cast<Scalebar*>(back.get());
    ASSERT_TRUE(b);
    // At height 640 a font of 100 % is 10 points, half the 20 of a 1280 image, so 20 points become
    // 200 %.
    EXPECT_EQ(b->fontPercent, 200);
    // The line is 640 / 128 = 5 pixels at 100 %, so a width of 1 would be 20 %; the reader falls
    // back to 100.
    EXPECT_EQ(b->pen.lopnWidth.x, 100); // 20 % is below the range
    // The current version round-trips.
    bar->rotation = 3;
    const auto now = RecordBytes(*bar);
    back = ReadRecordBytes(now, &layer);
    ASSERT_TRUE(back);
    EXPECT_EQ(RecordBytes(*back), now);
}

TEST_F(ScalebarTest, RotationPutsTheTextBesideTheBar) {
    Scalebar* bar = Make({100, 100}, 60, 0);
    bar->rotation = 1;
    // Black text can be told from the red bar when the pixels are searched.
    bar->textColor = 0x000000;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    bar->Drawing().Draw(painter, true);
    painter.end();
    // Drawing has to leave the size of the text behind for later use.
    ASSERT_FALSE(bar->textExtent.isEmpty());
    // The bar runs down the picture; the text stands right of it.
    EXPECT_EQ(image.pixelColor(100, 80), QColor(255, 0, 0));
    // Looks for one pure black pixel to the right of the bar, so the result does not hang on the
    // shape of the font.
    bool textRight = false;
    for (int x = 112; x < 200 && !textRight; ++x)
        for (int y = 70; y < 130 && !textRight; ++y)
            textRight = image.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(textRight);
    // At 13 pixels from the middle the point is beside the 10 pixel wide bar, where the text
    // stands.
    EXPECT_TRUE(bar->Editing().HitTest({100 + 10 + 3, 100}));
}

#include "measure/objects/circle_shape.h"
#include "measure/objects/line2_shape.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/text_shape.h"

#include <QDir>

// Every kind of this set of objects with its label on one picture, written to the temporary folder
// for a look by eye.
TEST_F(ScalebarTest, GalleryOfObjectsWithLabels) {
    layer.imageRect = {0, 0, 640, 480};
    layer.calibration = 4000000; // 4 pixels per micrometre
    SetCurrentLengthUnit(4);
    Options().labelFont = QFont(QStringLiteral("DejaVu Sans"), 9);
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(QColor(235, 235, 225));
    // These pointers do not own the shapes, the layer does; they keep the drawing order.
    std::vector<Shape*> shapes;
    // Overwrites label type and pen, so a pen set before the call is lost. Fill, brush and
    // measuring line settings survive.
    auto add = [&](std::unique_ptr<Shape> s, std::uint8_t labelType, COLORREF color) {
        s->labelType = labelType;
        s->pen = LOGPEN{0, {2, 0}, color};
        s->complete = true;
        shapes.push_back(layer.Add(std::move(s)));
    };
    auto poly = [&](int kind, std::vector<POINT> pts, std::vector<POINT> in = {}) {
        // pts[0] is read here, before the next line moves the list away.
        auto p = std::make_unique<Poly>(kind, pts[0]);
        p->SetPoints(std::move(pts), std::move(in));
        return p;
    };
    auto circle = [&](std::int32_t v, std::vector<POINT> pts) {
        auto c = std::make_unique<Circle>(v, pts[0]);
        c->SetPoints(pts);
        return c;
    };
    auto line2 = [&](std::int32_t v, std::vector<POINT> pts) {
        auto l = std::make_unique<Line2>(v, pts[0]);
        l->SetPoints(pts);
        return l;
    };
    add(poly(ObjectKind::Polygon, {{20, 20}, {120, 30}, {90, 110}, {30, 90}}), 14, 0x0000FF);
    add(poly(ObjectKind::Rectangle, {{150, 30}, {230, 50}, {222, 82}}), 9, 0x008000);
    add(poly(ObjectKind::Ellipse, {{340, 70}, {260, 70}, {300, 90}, {300, 50}, {324, 86}}), 5, 0x800000);
    add(poly(ObjectKind::MultipointCurve, {{380, 30}, {420, 80}, {470, 40}, {520, 90}}), 15, 0x008080);
    add(poly(ObjectKind::MultiSegmentLine, {{20, 150}, {80, 150}, {140, 150}}), 13, 0x800080);
    add(poly(ObjectKind::RandomCurve, {{540, 30}, {560, 50}, {580, 40}, {600, 70}}), 3, 0x404040);
    add(poly(ObjectKind::PolygonHollowness, {{170, 130}, {260, 130}, {260, 210}, {170, 210}},
             {{195, 150}, {235, 150}, {235, 190}, {195, 190}}),
        21, 0x0000FF);
    add(circle(kCircleCentre, {{330, 170}, {370, 170}}), 14, 0x008000);
    add(circle(kCircleArc, {{460, 170}, {420, 130}, {380, 170}}), 8, 0x800000);
    auto ring = circle(kAnnulusCentre, {{540, 170}, {560, 170}, {590, 170}});
    ring->fillFlag = 1;
    ring->brush.lbColor = 0xA0E0A0;
    add(std::move(ring), 6, 0x008000);
    add(circle(kTwoCirclesCentre, {{60, 260}, {85, 260}, {150, 300}, {165, 300}}), 2, 0x0000FF);
    add(circle(kCircleHollowness, {{200, 250}, {260, 250}, {200, 310}, {300, 250}, {340, 250}, {300, 290}}),
        21, 0x800080);
    auto parallel = line2(kLine2Parallel, {{380, 240}, {600, 250}, {380, 300}, {600, 310}});
    parallel->measureLine = 1;
    parallel->measurePen = LOGPEN{2, {1, 0}, 0x000000};
    add(std::move(parallel), 4, 0x0000FF);
    auto vertical = line2(kLine2Perpendicular3, {{30, 360}, {150, 360}, {190, 420}, {0, 0}});
    vertical->measureLine = 1;
    vertical->measurePen = LOGPEN{2, {1, 0}, 0x000000};
    add(std::move(vertical), 1, 0x008000);
    add(line2(kLine2ProfileDegree, {{220, 350}, {320, 350}, {220, 380}, {300, 380}}), 20, 0x800000);
    auto text = std::make_unique<Text>(POINT{360, 340});
    text->bounds = {360, 340, 500, 400};
    text->text = QStringLiteral("Sample 7\nobjective 40X");
    text->font.faceName = QStringLiteral("DejaVu Sans");
    text->font.height = 10;
    text->frameFlag = 1;
    text->textColor = 0x000000;
    add(std::move(text), 0, 0x404040);
    // The bar goes into the list without add, because its pen width is a percentage and add would
    // set it to 2. At 4 pixels per micrometre it is 100 pixels long, from about 510 to 610.
    auto bar = std::make_unique<Scalebar>(POINT{560, 440}, -1, 0.000025); // 25 um
    bar->pen.lopnWidth.x = 100;
    bar->styleFlags = 0;
    shapes.push_back(layer.Add(std::move(bar)));
    {
        // The inner block ends the painter before the image is saved and read. The scale bar is
        // drawn last, so nothing covers the pixel tested below.
        QPainter painter(&img);
        for (Shape* s : shapes)
            s->Drawing().Draw(painter, true);
    }
    const QString path = QDir::temp().absoluteFilePath(QStringLiteral("measure_more_objects.png"));
    // Beyond one pixel of the scale bar, the test checks that the picture can be written; the rest
    // is left to the eye.
    ASSERT_TRUE(img.save(path));
    EXPECT_EQ(img.pixelColor(560, 440), QColor(255, 0, 0)); // the scale bar's middle
}
