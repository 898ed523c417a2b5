// The separate value annotations of rectangles (label type 10) and ellipses (label type 5): where
// they are laid out, how they are hit and moved, and that they are drawn in the label colour.

#include "measure/objects/rect_shape.h"
#include "measure/objects/units.h"
#include "test_shapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class ValueLabelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options() = MeasureOptions{};
        Options().ScaleToDpi(96, 96);
        Options().labelName = false; // the annotations alone
        SetCurrentLengthUnit(0);
        FillBuiltInUnits(LengthUnits());
        layer.imageRect = {0, 0, 300, 240};
    }
    Rect* AddRect(std::uint32_t subtype, RECT r, std::uint8_t labelType) {
        auto* s = static_cast<Rect*>(layer.Add(std::make_unique<Rect>(subtype, r)));
        s->labelType = labelType;
        s->pen = LOGPEN{0, {1, 0}, 0x00FF00};
        s->fillFlag = 0;
        return s;
    }
    void Layout(Rect* s) { s->Drawing().LayoutLabels(QFontMetrics(Options().labelFont)); }
    FakeLayer layer;
};

int CountColour(const QImage& img, const QRect& area, QRgb colour) {
    int n = 0;
    const QRect r = area.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

TEST_F(ValueLabelsTest, RectangleWidthSitsAboveTheTopEdgeAndHeightOnTheRightEdge) {
    Rect* r = AddRect(kRectRectangle, {40, 60, 140, 120}, 10);
    EXPECT_FALSE(r->Drawing().HasSingleLabel());
    Layout(r);
    const QRect width = r->valueLabelRect[0], height = r->valueLabelRect[1];
    ASSERT_FALSE(width.isEmpty());
    ASSERT_FALSE(height.isEmpty());
    EXPECT_TRUE(r->labelRect.isEmpty()); // no single label beside them
    EXPECT_NEAR(width.center().x(), 90, 1);
    EXPECT_EQ(width.bottom(), 59);
    EXPECT_NEAR(height.center().x(), 140, 1);
    EXPECT_NEAR(height.center().y(), 90, 1);

    // At twice the size and moved by the view's origin the boxes follow.
    layer.mapping = {2, 1, 7, 5};
    Layout(r);
    EXPECT_NEAR(r->valueLabelRect[0].center().x(), 187, 1);
    EXPECT_EQ(r->valueLabelRect[0].bottom(), 124);

    int which = -1;
    EXPECT_TRUE(r->Editing().HitTestLabel(r->valueLabelRect[1].center(), &which));
    EXPECT_EQ(which, 2);
    EXPECT_TRUE(r->Editing().HitTestLabel(r->valueLabelRect[0].center(), &which));
    EXPECT_EQ(which, 1);
    EXPECT_FALSE(r->Editing().HitTestLabel({0, 0}, &which));

    r->Editing().MoveLabel({6, -4}, 2);
    EXPECT_EQ(r->valueLabelOffset[1].x, 6);
    EXPECT_EQ(r->valueLabelOffset[1].y, -4);
    EXPECT_EQ(r->valueLabelOffset[0].x, 0);
}

TEST_F(ValueLabelsTest, OtherLabelTypesKeepTheSingleLabel) {
    struct Case {
        std::uint32_t subtype;
        std::uint8_t labelType;
        bool single;
    };
    for (const Case& c :
         {Case{kRectRectangle, 10, false}, Case{kRectRectangle, 9, true}, Case{kRectEllipse, 5, false},
          Case{kRectEllipse, 10, true}, Case{kRectLine, 5, true}}) {
        Rect* s = AddRect(c.subtype, {10, 10, 50, 40}, c.labelType);
        EXPECT_EQ(s->Drawing().HasSingleLabel(), c.single) << c.subtype << " " << int(c.labelType);
        Layout(s);
        EXPECT_EQ(s->valueLabelRect[0].isEmpty(), c.single);
    }
}

TEST_F(ValueLabelsTest, EllipseDrawsBothAxesAndTheirLengthsInTheLabelColour) {
    Options().labelColor = 0xFF0000; // blue
    Rect* e = AddRect(kRectEllipse, {60, 40, 220, 200}, 5);
    QImage img(300, 240, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        e->Drawing().Draw(p, false);
    }
    Layout(e);
    const QRgb blue = qRgb(0, 0, 255);
    // The horizontal axis at the centre row and the vertical axis at the centre column.
    EXPECT_EQ(img.pixel(70, 120), blue);
    EXPECT_EQ(img.pixel(140, 190), blue);
    // Annotation 1 (vertical axis) centred half way up, annotation 2 above the left half of the
    // horizontal axis; both hold text in the label colour.
    ASSERT_FALSE(e->valueLabelRect[0].isEmpty());
    EXPECT_NEAR(e->valueLabelRect[0].center().y(), 80, 1);
    EXPECT_NEAR(e->valueLabelRect[1].center().x(), 100, 1);
    EXPECT_EQ(e->valueLabelRect[1].bottom(), 119);
    for (const QRect& box : e->valueLabelRect)
        EXPECT_GT(CountColour(img, box, blue), 5);
}

} // namespace
