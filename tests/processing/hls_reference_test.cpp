// The vectorised HLS adjustment of whole 24-bit images against the per-colour conversion written
// the plain way (colour_space.cpp): every colour of the cube, and the edge colours under several
// amounts, must come out as the same bytes.

#include "image_helpers.h"
#include "processing/colour_space.h"
#include "processing/dib_colour.h"
#include "processing/hls_adjust.h"

#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace imgtest;

namespace {

struct Amounts {
    double hue, lightness, saturation; // as dib_color_adjust takes them
};

RgbBytes plain_adjust(Rgb in, const Amounts& m) {
    const HlsValue v = rgb_to_hls(std::uint8_t(in.r), std::uint8_t(in.g), std::uint8_t(in.b));
    const double l = std::clamp(v.l * (1 + m.lightness / 100), 0.0, 1.0);
    const double s =
        std::clamp(m.saturation < 0 ? v.s * (1 + m.saturation / 100) : v.s + m.saturation / 100, 0.0, 1.0);
    return hls_to_rgb(v.h + (m.hue < 0 ? m.hue + 360 : m.hue), l, s);
}

// How many pixels of `colours` the image adjustment gives otherwise than the plain conversion (rows
// of an odd width, so that the last block of each row is a short one).
int count_apart(const std::vector<Rgb>& colours, const Amounts& m) {
    const int width = 4093, height = int((colours.size() + width - 1) / width);
    PackedDib image = PackedDib::Create(width, height, 24);
    for (std::size_t i = 0; i < std::size_t(width) * std::size_t(height); ++i)
        set24(image, int(i % width), int(i / width), colours[std::min(i, colours.size() - 1)]);
    EXPECT_TRUE(dib_color_adjust(image, 3, m.hue, m.lightness, m.saturation));
    int apart = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Rgb out = px24(image, int(i % width), int(i / width));
        const RgbBytes want = plain_adjust(colours[i], m);
        apart += out != Rgb{want.r, want.g, want.b};
    }
    return apart;
}

} // namespace

TEST(HlsAdjust, UnitLevelsAreTheDivisions) {
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(unit_level(v), v / 255.0) << v;
}

TEST(HlsAdjust, EveryColourOfTheCubeTurnedAsThePlainConversion) {
    ForEveryVectorLevel([&](VectorLevel) {
        std::vector<Rgb> cube;
        cube.reserve(std::size_t(1) << 24);
        for (int r = 0; r < 256; ++r)
            for (int g = 0; g < 256; ++g)
                for (int b = 0; b < 256; ++b)
                    cube.push_back({r, g, b});
        EXPECT_EQ(count_apart(cube, {10, 0, 0}), 0);
    });
}

TEST(HlsAdjust, EdgeColoursAsThePlainConversion) {
    ForEveryVectorLevel([&](VectorLevel) {
        std::vector<Rgb> edges;
        for (int v : {0, 1, 2, 127, 128, 129, 254, 255})
            edges.push_back({v, v, v}); // greys
        for (int a : {0, 1, 127, 128, 254, 255})
            for (int b : {0, 1, 127, 128, 254, 255})
                for (int c : {0, 1, 127, 128, 254, 255})
                    edges.push_back({a, b, c}); // pure hues, their mixes and neighbours
        for (const Amounts& m :
             {Amounts{10, 0, 0}, Amounts{120, 0, 0}, Amounts{240, 0, 0}, Amounts{-120, 0, 0},
              Amounts{359.5, 0, 0}, Amounts{0.5, 0, 0}, Amounts{-75, 20, -30}, Amounts{200, -40, 25},
              Amounts{0, 100, 0}, Amounts{0, -100, 0}, Amounts{0, 0, -100}, Amounts{60, 0, 100},
              Amounts{30, 50, 50}}) {
            SCOPED_TRACE(m.hue + m.lightness * 1000 + m.saturation * 1e6);
            EXPECT_EQ(count_apart(edges, m), 0);
        }
    });
}
