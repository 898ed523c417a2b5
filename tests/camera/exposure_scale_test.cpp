/*
 * Checks the conversion between exposure times in microseconds and slider positions, and the
 * compact and long texts of a time. The top position is the maximum in whole milliseconds, and the
 * tabled times grow with the cube of the position. Values therefore go through ExposureToSlider()
 * and back through SliderToExposure() with some loss, except at the two ends.
 */
#include "camera/exposure_scale.h"

#include <gtest/gtest.h>

namespace {

struct ScaleCase {
    std::uint32_t minimum, maximum;
    std::uint32_t sliderMin, sliderMax;
};

TEST(ExposureScale, SliderRange) {
    // The lowest position is rounded up: for 100 and 2000000, 2000 times the cube root of 0.00005
    // is about 73.7, which gives 74.
    const ScaleCase cases[] = {
        {100, 2000000, 74, 2000},
        {32, 1000000, 32, 1000},
        {100, 999999, 47, 999},
        {1000, 1000, 1, 1},
    };
    for (const ScaleCase& c : cases) {
        const ExposureSliderRange r = ExposureSlider(c.minimum, c.maximum);
        EXPECT_EQ(r.minimum, c.sliderMin) << c.maximum;
        EXPECT_EQ(r.maximum, c.sliderMax) << c.maximum;
        EXPECT_FALSE(r.fixed());
    }
}

struct WorkedValue {
    std::uint32_t minimum, maximum;
    std::uint32_t exposure, position, back;
};

TEST(ExposureScale, WorkedValues) {
    // Both directions cut fractions: 1000 us falls at about 158.7, becomes position 158, and that
    // position stands for 986 us.
    const WorkedValue cases[] = {
        {100, 2000000, 1000, 158, 986},
        {100, 2000000, 100000, 736, 99672},
        {100, 2000000, 50, 74, 100},            // below the scale: S_min, which is exactly E_min
        {100, 2000000, 3000000, 2000, 2000000}, // above E_max
        {100, 999999, 999999, 999, 999999},     // the last position returns the exact maximum
    };
    for (const WorkedValue& c : cases) {
        const std::uint32_t p = ExposureToSlider(c.exposure, c.minimum, c.maximum);
        EXPECT_EQ(p, c.position) << c.exposure;
        EXPECT_EQ(SliderToExposure(p, c.minimum, c.maximum), c.back) << c.exposure;
    }
    EXPECT_EQ(SliderToExposure(1000, 100, 2000000), 250000u);
    EXPECT_EQ(SliderToExposure(75, 100, 2000000), 105u);
    EXPECT_EQ(SliderToExposure(500, 32, 1000000), 125000u);
}

TEST(ExposureScale, MaximumUnderOneMillisecondGivesFixedSlider) {
    // 999 us holds no whole millisecond, so 0 is the one position left, and it stands for the
    // maximum.
    const ExposureSliderRange r = ExposureSlider(10, 999);
    EXPECT_TRUE(r.fixed());
    EXPECT_EQ(r.minimum, 0u);
    EXPECT_EQ(ExposureToSlider(500, 10, 999), 0u);
    EXPECT_EQ(SliderToExposure(0, 10, 999), 999u);
    EXPECT_EQ(SliderToExposure(5, 0, 0), 0u);
}

TEST(ExposureScale, Texts) {
    // Minutes appear only above 60000 ms, and parts that are zero are left out.
    const std::pair<std::uint32_t, const char*> compact[] = {
        {0, "0ms"},
        {1500, "1.5ms"},
        {100000, "100ms"},
        {2500000, "2500ms"},
        {60000000, "60000ms"},
        {61000000, "1m1s"},
        {90000000, "1m30s"},
        {60000001, "1m0.001ms"},
        {120250000, "2m250ms"},
        {3600000000u, "1h"},
        {3600000001u, "1h0.001ms"},
        {3725500000u, "1h2m5s500ms"},
        {3605000000u, "1h5s"},
        {4294967295u, "1h11m34s967.295ms"},
    };
    for (const auto& [us, text] : compact)
        EXPECT_EQ(FormatExposureCompact(us), QString::fromLatin1(text)) << us;
    // The long form keeps three decimals and, once minutes appear, pads the smaller parts and
    // keeps the zero ones.
    const std::pair<std::uint32_t, const char*> longTexts[] = {
        {4294967295u, "1h11m34s967.295ms"}, {1500, "1.500ms"},
        {60000000, "60000.000ms"},          {61000000, "1m01s000.000ms"},
        {3600000000u, "1h00m00s000.000ms"},
    };
    for (const auto& [us, text] : longTexts)
        EXPECT_EQ(FormatExposureLong(us), QString::fromLatin1(text)) << us;
}

} // namespace
