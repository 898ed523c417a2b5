// Burning a layer set into a picture: the objects' pixels land at the picture's own scale in a
// 24-bit copy, the source picture and the view's mapping stay as they were, and pictures that
// cannot be drawn on give nothing.

#include "measure/model/burn_in.h"
#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/units.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr int kWidth = 160;
constexpr int kHeight = 100;

class BurnInTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options() = MeasureOptions{};
        Options().ScaleToDpi(96, 96);
        SetCurrentLengthUnit(0);
        FillBuiltInUnits(LengthUnits());
        LayerHooks() = LayerSetHooks{};
        set.SetImageRect({0, 0, kWidth, kHeight});
        layer = set.AddLayer(nullptr);
    }
    Rect* Add(std::uint32_t subtype, RECT r, COLORREF colour) {
        layer->AddShape(std::make_unique<Rect>(subtype, r));
        auto* s = static_cast<Rect*>(layer->shapes().back().get());
        s->pen = LOGPEN{0, {1, 0}, colour};
        s->fillFlag = 0;
        s->labelType = 0;
        s->startArrow = s->endArrow = 0;
        return s;
    }
    LayerSet set{nullptr, {}};
    CLayer* layer = nullptr;
};

// A picture of one colour, bottom-up, with a resolution the copy has to keep.
PackedDib Picture(int bits, std::uint8_t grey) {
    PackedDib dib = PackedDib::Create(kWidth, kHeight, bits);
    std::memset(dib.bits(), grey, dib.stride() * std::size_t(kHeight));
    dib.header()->biXPelsPerMeter = 3780;
    dib.header()->biYPelsPerMeter = 3781;
    return dib;
}

// The colour of a pixel of a 24-bit bottom-up picture, as a COLORREF (red in the low byte).
COLORREF PixelAt(const PackedDib& dib, int x, int y) {
    const std::uint8_t* p = dib.topRow(y) + std::size_t(x) * 3;
    return COLORREF(p[2]) | COLORREF(p[1]) << 8 | COLORREF(p[0]) << 16;
}

int CountColour(const PackedDib& dib, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            n += PixelAt(dib, x, y) == colour;
    return n;
}

std::vector<std::uint8_t> BytesOf(const PackedDib& dib) {
    return {dib.data(), dib.data() + dib.size()};
}

} // namespace

TEST_F(BurnInTest, ObjectsLandAtThePictureScaleInACopy) {
    Add(kRectRectangle, {10, 10, 30, 20}, kRed);
    Add(kRectLine, {5, 40, 60, 40}, kGreen);
    // A zoomed and scrolled view must not move or scale what is burnt in.
    LayerSelection& mapping = set.selection();
    mapping.r1 = 3;
    mapping.r2 = 2;
    mapping.originX = 7;
    mapping.originY = 9;
    set.layoutDirty = false;
    struct Case {
        int bits;
        std::uint8_t fill;
        COLORREF background;
    };
    // The 8-bit picture has the grey colour table, so index 200 is grey 200.
    for (const Case& c : {Case{24, 255, 0xFFFFFF}, Case{8, 200, 0xC8C8C8}}) {
        SCOPED_TRACE(c.bits);
        const PackedDib source = Picture(c.bits, c.fill);
        const std::vector<std::uint8_t> before = BytesOf(source);
        const PackedDib out = BurnMeasurementsInto(set, source, BurnInOptions{10, 0});
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.bitCount(), 24);
        EXPECT_EQ(out.width(), kWidth);
        EXPECT_EQ(out.height(), kHeight);
        EXPECT_EQ(out.header()->biXPelsPerMeter, 3780);
        EXPECT_EQ(out.header()->biYPelsPerMeter, 3781);
        EXPECT_EQ(PixelAt(out, 20, 10), kRed); // top edge
        EXPECT_EQ(PixelAt(out, 10, 15), kRed); // left edge
        EXPECT_EQ(PixelAt(out, 31, 15), kRed); // right edge: a stroke covers one pixel past the corner
        EXPECT_EQ(PixelAt(out, 20, 15), c.background); // the 3/2 zoom would put the top edge here
        EXPECT_EQ(PixelAt(out, 30, 40), kGreen);
        EXPECT_EQ(PixelAt(out, 30, 41), c.background);
        EXPECT_EQ(BytesOf(source), before);
    }
    EXPECT_EQ(mapping.r1, 3);
    EXPECT_EQ(mapping.r2, 2);
    EXPECT_EQ(mapping.originX, 7);
    EXPECT_EQ(mapping.originY, 9);
    EXPECT_TRUE(set.layoutDirty); // label rectangles are laid out again for the view
}

TEST_F(BurnInTest, LabelsFollowTheGivenFontSize) {
    Options().labelColor = kBlue;
    Rect* line = Add(kRectLine, {5, 60, 60, 60}, kGreen);
    const PackedDib source = Picture(24, 255);
    EXPECT_EQ(CountColour(BurnMeasurementsInto(set, source, BurnInOptions{12, 0}), kBlue), 0);
    line->labelType = 1; // name and length
    const int small = CountColour(BurnMeasurementsInto(set, source, BurnInOptions{8, 0}), kBlue);
    const int large = CountColour(BurnMeasurementsInto(set, source, BurnInOptions{16, 0}), kBlue);
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small);
}

TEST_F(BurnInTest, PicturesThatCannotBeDrawnOnGiveNothing) {
    Add(kRectRectangle, {10, 10, 30, 20}, kRed);
    PackedDib topDown = Picture(24, 255);
    topDown.header()->biHeight = -kHeight;
    EXPECT_TRUE(BurnMeasurementsInto(set, topDown, {}).empty());
    EXPECT_TRUE(BurnMeasurementsInto(set, PackedDib(), {}).empty());
}

// A 48-bit picture is drawn on its 8-bit-per-sample copy: the result is 24-bit with the object in.
TEST_F(BurnInTest, DeepColourPictureIsMerged) {
    Add(kRectRectangle, {10, 10, 30, 20}, kRed);
    PackedDib deep = Picture(48, 0x80);
    const PackedDib out = BurnMeasurementsInto(set, deep, {});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.bitCount(), 24);
    EXPECT_EQ(PixelAt(out, 20, 10), kRed);
    EXPECT_EQ(PixelAt(out, 50, 50), RGB(0x80, 0x80, 0x80));
}

// A 16-bit grey picture keeps its grey levels (its top 8 bits) around the objects.
TEST_F(BurnInTest, DeepGreyPictureKeepsItsGreys) {
    Add(kRectRectangle, {10, 10, 30, 20}, kRed);
    PackedDib grey = PackedDib::Create(kWidth, kHeight, 16);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = grey.topRow(y) + 2 * x;
            p[0] = 0x34;
            p[1] = 0x12; // 0x1234 -> 0x12
        }
    const PackedDib out = BurnMeasurementsInto(set, grey, {});
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(PixelAt(out, 50, 50), RGB(0x12, 0x12, 0x12));
    EXPECT_EQ(PixelAt(out, 20, 10), kRed);
}

// What is burned in is what the view shows: a hidden layer stays out; labels keep at least a point.
TEST_F(BurnInTest, HiddenLayersStayOutAndLabelsKeepAPoint) {
    Add(kRectRectangle, {10, 10, 30, 20}, kRed);
    layer->visible = false;
    EXPECT_EQ(CountColour(BurnMeasurementsInto(set, Picture(24, 255), {}), kRed), 0);
    layer->visible = true;
    Rect* line = Add(kRectLine, {10, 60, 150, 60}, RGB(0, 160, 0));
    line->labelType = 2;
    const PackedDib tiny = BurnMeasurementsInto(set, Picture(24, 255), BurnInOptions{0, 0});
    ASSERT_FALSE(tiny.empty());
    EXPECT_GT(CountColour(tiny, Options().labelColor), 0);
}
