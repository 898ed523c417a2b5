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
        Options() = MeasureOptions{};
        Options().ScaleToDpi(96, 96);
        FillBuiltInUnits(LengthUnits());
        SetCurrentLengthUnit(3); // millimetres
        layer.imageRect = {0, 0, 1280, 1280};
    }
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
    EXPECT_EQ(r.left, 640 - 5 - 5);
    EXPECT_EQ(r.right, 640 + 5 + 5);
    EXPECT_EQ(r.top, 635);
}

TEST_F(ScalebarTest, LengthTextsInMillimetres) {
    layer.calibration = 100000; // 100 pixels per millimetre
    struct Case {
        double metres;
        const char* digits;
    };
    for (const Case c :
         {Case{0.00005, "0.05"}, Case{0.0025, "2.5"}, Case{0.003, "3"}, Case{0.000125, "0.125"}}) {
        Scalebar* bar = Make({100, 100}, -1, c.metres);
        EXPECT_EQ(bar->GetLengthText(), QLatin1String(c.digits) + LengthUnits()[3].abbreviation) << c.metres;
    }
    Scalebar* bar = Make({100, 100}, -1, 0.0025);
    EXPECT_EQ(bar->BarPixelLength(), 250);
    double v = 0;
    ASSERT_TRUE(bar->GetLength(&v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    // A pixel bar has no calibrated length.
    EXPECT_FALSE(Make({100, 100}, 40, 0)->GetLength(&v));
    // Uncalibrated: no text, no bar.
    layer.calibration = 0;
    EXPECT_TRUE(bar->GetLengthText().isEmpty());
    EXPECT_EQ(bar->BarPixelLength(), 0);
    EXPECT_FALSE(bar->HitTest({100, 100}));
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
    bytes.resize(bytes.size() - 4);
    const std::uint32_t size = std::uint32_t(bytes.size());
    std::memcpy(bytes.data(), &size, 4);
    auto back = ReadRecordBytes(bytes, &layer, 6);
    auto* b = dynamic_cast<Scalebar*>(back.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->fontPercent, 200);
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
    bar->textColor = 0x000000;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    bar->Draw(painter, true);
    painter.end();
    ASSERT_FALSE(bar->textExtent.isEmpty());
    // The bar runs down the picture; the text stands right of it.
    EXPECT_EQ(image.pixelColor(100, 80), QColor(255, 0, 0));
    bool textRight = false;
    for (int x = 112; x < 200 && !textRight; ++x)
        for (int y = 70; y < 130 && !textRight; ++y)
            textRight = image.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(textRight);
    EXPECT_TRUE(bar->HitTest({100 + 10 + 3, 100}));
}
