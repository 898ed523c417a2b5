/*
 * Checks how typed count limits and dialog options turn into the numbers the segmentation works
 * with. Typed areas and lengths are converted to pixels, the filter options become an ordered
 * block of limits, and a separate scale leads from pixels back to units.
 */
#include "counting/count_options.h"

#include <gtest/gtest.h>

namespace {

TEST(CountOptions, LimitsBecomePixels) {
    // The factor is pixels per unit raised to the power: 2e6 / 1e6 = 2, so 100 becomes 400 as an
    // area and 200 as a length. Blank text yields `empty` unscaled, and trailing letters are
    // refused.
    struct Case {
        const char* text;
        double empty, pixelsPerMetre, unitsPerMetre;
        int power;
        std::optional<double> expected;
    } cases[] = {
        {"100", 0, 2e6, 1e6, 2, 400.0}, // 100 um2 at 2 px/um
        {"100", 0, 2e6, 1e6, 1, 200.0}, // 100 um of perimeter
        {"  7.5 ", 0, 0, 1e6, 2, 7.5},  // uncalibrated: pixels as typed
        {"7", 0, 2e6, 0, 2, 7.0},       // the pixel unit
        {"", FLT_MAX, 2e6, 1e6, 2, double(FLT_MAX)},
        {"   ", 0, 2e6, 1e6, 2, 0.0},
        {"12 um", 0, 2e6, 1e6, 1, std::nullopt},
        {"um", 0, 0, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value =
            ParseCountLimit(QString::fromLatin1(c.text), c.empty, c.pixelsPerMetre, c.unitsPerMetre, c.power);
        // This has to stop the case on a mismatch, since the value is dereferenced next.
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.expected);
        }
    }
}

TEST(CountOptions, BlockTakesDrawingAndOrderedLimits) {
    CountDrawing drawing;
    drawing.outlineStyle = OutlineStyle::Outline;
    drawing.withHoles = true;
    drawing.shapeFit = ShapeFit::Ellipse;
    drawing.outlineColour = 0x00112233;
    CountFilterOptions options;
    options.areaFilter = false;
    options.areaMinimum = 50;
    options.perimeterFilter = true;
    options.perimeterMinimum = 90;
    options.perimeterMaximum = 10;
    // The area filter is off, so its minimum of 50 is ignored and the range is left open. The
    // perimeter limits 90 and 10 come out swapped into order.
    const SegmParams p = BuildSegmParams(drawing, options);
    EXPECT_EQ(p.outlineStyle, 0);
    EXPECT_EQ(p.withHoles, 1);
    EXPECT_EQ(p.shapeFit, 2);
    EXPECT_EQ(p.outlineColour[0], 0x11);
    EXPECT_EQ(p.outlineColour[2], 0x33);
    EXPECT_EQ(p.areaMinimum, 0);
    EXPECT_EQ(p.areaMaximum, double(FLT_MAX));
    EXPECT_EQ(p.perimeterMinimum, 10);
    EXPECT_EQ(p.perimeterMaximum, 90);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.value[k], 0);
        EXPECT_EQ(p.range[k], 0);
        EXPECT_EQ(p.previewColour[k], 0);
    }
}

TEST(CountOptions, UnitScaleIsOneWithoutCalibration) {
    EXPECT_DOUBLE_EQ(CountUnitScale(0, 1e6), 1.0);
    EXPECT_DOUBLE_EQ(CountUnitScale(2e6, 0), 1.0);
    // One pixel is half a micrometre at 2 pixels per micrometre: 1e6 / 2e6.
    EXPECT_DOUBLE_EQ(CountUnitScale(2e6, 1e6), 0.5);
}

} // namespace
