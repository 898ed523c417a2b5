/*
 * Checks the way from a typed spacing to grid positions. The text is read as whole pixels or as a
 * length; a length is kept in metres and becomes pixels through the calibration, and the positions
 * are then laid out across the image. A rejected text comes with the key of its message.
 */
#include "view/grid_spacing.h"

#include "view/grid_lines.h"

#include <gtest/gtest.h>

TEST(DivideSpacing, PixelTable) {
    struct Case {
        const char* text;
        bool ok;
        const char* error;
    };
    // Pixels run from 2 to 32767. A whole number outside that range and text that is no whole
    // number give different keys; blanks around the number are accepted.
    const Case cases[] = {
        {"2", true, nullptr},           {"32767", true, nullptr},           {" 40 ", true, nullptr},
        {"1", false, "ids_outofrange"}, {"32768", false, "ids_outofrange"}, {"12a", false, "ids_inputv"},
        {"", false, "ids_inputv"},      {"2.5", false, "ids_inputv"}};
    for (const Case& c : cases) {
        const DivideSpacing s = ParseDivideSpacing(QString::fromLatin1(c.text), true, 0);
        EXPECT_EQ(s.ok, c.ok) << c.text;
        if (!c.ok) {
            EXPECT_STREQ(s.errorKey, c.error) << c.text;
        }
    }
    EXPECT_EQ(ParseDivideSpacing(QStringLiteral("32767"), true, 0).pixels, 32767);
}

TEST(DivideSpacing, LengthBecomesMetresAndPixelsThroughTheCalibration) {
    const DivideSpacing s = ParseDivideSpacing(QStringLiteral("10"), false, 1e6); // micrometres
    ASSERT_TRUE(s.ok);
    EXPECT_DOUBLE_EQ(s.metres, 1e-5);
    const GridLine record{GridLineFlags::Divided | GridLineFlags::Metric, 0, s.metres};
    // 10 / 1e6 gives 1e-5 metres, and times 1e6 pixels per metre that is 10 pixels again.
    EXPECT_DOUBLE_EQ(DividedGridSpacing(record, 1e6, false), 10);
    EXPECT_EQ(DividedGridSpacing(record, 1e6, true), 0) << "not drawn in astronomy mode";
    EXPECT_EQ(DividedGridSpacing(record, 0, false), 0) << "not drawn without a calibration";
    EXPECT_FALSE(ParseDivideSpacing(QStringLiteral("0"), false, 1e6).ok);
    EXPECT_FALSE(ParseDivideSpacing(QStringLiteral("x"), false, 1e6).ok);
}

TEST(GridSpacing, DividedAndAutomaticPositions) {
    // The line at 100 would fall on the image's edge and is left out.
    EXPECT_EQ(DividedGridPositions(25, 100), (std::vector<int>{25, 50, 75}));
    EXPECT_TRUE(DividedGridPositions(1, 100).empty());
    // Without the Metric flag the position field holds the spacing in pixels, and 1 is below the
    // minimum of 2.
    EXPECT_EQ(DividedGridSpacing(GridLine{GridLineFlags::Divided, 1, 0}, 0, false), 0);
    // At 96 dots per inch and 1/1 the automatic grid falls every 100 image pixels.
    EXPECT_EQ(AutoGridPositions(1, 1, 450), (std::vector<int>{100, 200, 300, 400}));
}
