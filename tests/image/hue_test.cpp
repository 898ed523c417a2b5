#include "image/hue.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Hls {
    double hue, lightness, saturation;
};

// The forward conversion of the same method, written out here so that the round trip is checked
// against arithmetic of the test's own.
Hls ToHls(int red, int green, int blue) {
    const int mx = std::max({red, green, blue}), mn = std::min({red, green, blue});
    const double l = (mx + mn) / 510.0;
    if (mx == mn)
        return {0, l, 0};
    const double d = mx - mn;
    const double s = l <= 0.5 ? d / (mx + mn) : d / (510 - mx - mn);
    const double rc = (mx - red) / d, gc = (mx - green) / d, bc = (mx - blue) / d;
    double h = red == mx ? bc - gc : green == mx ? 2 + rc - bc : 4 + gc - rc;
    h *= 60;
    return {h < 0 ? h + 360 : h, l, s};
}

TEST(HueToRgbLevel, RoundsToTheNearestLevel) {
    struct Case {
        double m1, m2, hue;
        int level;
    };
    for (const Case& c : {Case{0, 1, 90, 255}, Case{0, 1, 30, 128} /* 127.5 */, Case{0, 1, 400, 170},
                          Case{0, 1, -60, 0}, Case{0.2, 0.6, 200, 119}, Case{0.2, 0.6, 250, 51}}) {
        SCOPED_TRACE(c.hue);
        EXPECT_EQ(HueToRgbLevel(c.m1, c.m2, c.hue), c.level);
    }
}

// Each of these colours lands a hair below a whole level on the way back for at least one channel:
// a truncating conversion returns it one level darker.
TEST(HueToRgbLevel, AColourTakenToHlsAndBackIsUnchanged) {
    const int colours[][3] = {{200, 100, 50},  {10, 200, 30}, {90, 90, 200},
                              {250, 249, 100}, {128, 64, 64}, {255, 128, 0}};
    for (const auto& c : colours) {
        const Hls v = ToHls(c[0], c[1], c[2]);
        const double m2 = v.lightness <= 0.5 ? v.lightness * (1 + v.saturation)
                                             : v.lightness + v.saturation - v.lightness * v.saturation;
        const double m1 = 2 * v.lightness - m2;
        EXPECT_EQ(HueToRgbLevel(m1, m2, v.hue + 120), c[0]);
        EXPECT_EQ(HueToRgbLevel(m1, m2, v.hue), c[1]);
        EXPECT_EQ(HueToRgbLevel(m1, m2, v.hue - 120), c[2]);
    }
}

} // namespace
