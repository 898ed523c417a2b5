// The surface's vertex arrays and its rulers' scene, without a graphics context.

#include "counting/surface_mesh.h"
#include "counting/surface_rulers.h"
#include "image/packed_dib.h"
#include "support/test_images.h"
#include "uniform_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Checks the index, position and colour arrays built from a model and its settings, then the ruler
// and label layout that goes with them. Small pictures and fixed steps let each expected count be
// worked out by hand. Grid points run row by row, so a point's number is row * columns + column,
// and both the index checks and the position checks rely on that order. The key comparisons pin
// down which settings make the stored arrays stale.
TEST(SurfaceMesh, GridPointsAndPrimitivesOfEachMode) {
    const PackedDib image = testsupport::RandomDib(1001, 800, 24, 4); // rows padded to 4 bytes
    const SurfaceModel model(image);
    struct Case {
        SurfaceMode mode;
        bool filled;
        SurfacePrimitiveKind kind;
        std::size_t indices;
    };
    // 1001 x 800 at step 10: 101 x 80 grid points, 100 x 79 cells.
    const Case cases[] = {
        {SurfaceMode::Lines, true, SurfacePrimitiveKind::Lines, 80u * 100u * 2u},
        {SurfaceMode::Quads, false, SurfacePrimitiveKind::Quads, 100u * 79u * 4u},
        {SurfaceMode::Quads, true, SurfacePrimitiveKind::TriangleStrip, 79u * 101u * 2u + 78u * 2u},
        {SurfaceMode::Triangles, false, SurfacePrimitiveKind::TriangleStrip, 79u * 101u * 2u + 78u * 2u},
    };
    // The strip count is 79 bands of two rows, each naming 101 points twice, plus 2 joining
    // indices at each of the 78 places where one band follows another: 15958 + 156 = 16114.
    for (const Case& c : cases) {
        SurfaceSettings s = model.Defaults();
        s.mode = c.mode;
        s.filled = c.filled;
        const SurfaceGeometry g = BuildSurfaceGeometry(model, s);
        EXPECT_EQ(g.columns, 101);
        EXPECT_EQ(g.rows, 80);
        EXPECT_EQ(g.kind, c.kind) << int(c.mode);
        EXPECT_EQ(g.indices.size(), c.indices) << int(c.mode);
        // Point numbers start at 0, so the largest valid index is 8079; a larger one would read
        // past the vertex array.
        EXPECT_LT(*std::max_element(g.indices.begin(), g.indices.end()), 101u * 80u);
    }
    // Grid point (column 3, row 2) is pixel (30, 20) at its luminance height, 20 rows deep.
    SurfaceSettings s = model.Defaults();
    const SurfaceGeometry g = BuildSurfaceGeometry(model, s);
    // Three floats per point: point 2 * 101 + 3 = 205 starts at float 615.
    const std::size_t p = (2 * 101 + 3) * 3;
    EXPECT_EQ(g.positions[p], 30.0f);
    EXPECT_EQ(g.positions[p + 1], float(model.Height(30, 20)));
    EXPECT_EQ(g.positions[p + 2], -20.0f);
}

// The strip's triangles are the triangle mode's: each cell split along (next c, r)-(c, next r), the
// joins between rows empty.
TEST(SurfaceMesh, TheStripCoversEveryCellWithTheTriangleModesSplit) {
    // At the default step of 10, 31 x 21 pixels give columns 0 to 30 and rows 0 to 20: 4 x 3
    // points, 3 x 2 cells, 12 triangles.
    const PackedDib picture = UniformPicture(31, 21, 50, 60, 70);
    const SurfaceModel model(picture);
    SurfaceSettings s = model.Defaults();
    s.mode = SurfaceMode::Triangles;
    const SurfaceGeometry g = BuildSurfaceGeometry(model, s);
    std::set<std::set<std::uint32_t>> strip;
    // Every three consecutive strip indices form a triangle. Those joining two rows repeat an
    // index, so their set has fewer than three members and is dropped. Sets also ignore winding
    // and duplicates, so this compares coverage only.
    for (std::size_t i = 2; i < g.indices.size(); ++i) {
        const std::set<std::uint32_t> t = {g.indices[i - 2], g.indices[i - 1], g.indices[i]};
        if (t.size() == 3)
            strip.insert(t);
    }
    std::set<std::set<std::uint32_t>> expected;
    for (std::uint32_t r = 0; r < 2; ++r)
        for (std::uint32_t c = 0; c < 3; ++c) {
            // For r = 1, c = 2 the corners are 6, 7, 10 and 11, split along 7-10 into {6, 7, 10}
            // and {7, 10, 11}.
            const std::uint32_t a = r * 4 + c, b = a + 1, d = a + 4, e = d + 1;
            expected.insert({a, b, d});
            expected.insert({b, d, e});
        }
    EXPECT_EQ(strip, expected);
}

TEST(SurfaceMesh, ColoursFollowTheSettingsAndKeysSayWhenToRebuild) {
    const PackedDib picture = UniformPicture(40, 30, 200, 10, 10);
    const SurfaceModel model(picture);
    SurfaceSettings s = model.Defaults();
    std::vector<std::uint8_t> rgba = BuildSurfaceColours(model, s);
    // 4 columns by 3 rows, four bytes per point.
    ASSERT_EQ(rgba.size(), 4u * 3u * 4u);
    EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3]}), (std::vector<int>{200, 10, 10, 255}));
    s.trueColour = false;
    rgba = BuildSurfaceColours(model, s);
    EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2]}), (std::vector<int>{255, 255, 0})) << "yellow";

    const SurfaceSettings base = model.Defaults();
    SurfaceSettings turned = base;
    turned.turn += 30;
    turned.tilt -= 10;
    turned.panX = 40;
    turned.scale = 0.5f;
    EXPECT_EQ(GeometryKeyOf(turned), GeometryKeyOf(base)) << "moving the view rebuilds nothing";
    EXPECT_EQ(ColourKeyOf(turned), ColourKeyOf(base));
    // Lighting belongs to the colour key alone, so switching it leaves positions and indices
    // valid.
    SurfaceSettings lit = base;
    lit.lighting = true;
    EXPECT_EQ(GeometryKeyOf(lit), GeometryKeyOf(base));
    EXPECT_FALSE(ColourKeyOf(lit) == ColourKeyOf(base));
    SurfaceSettings finer = base;
    // A new step changes the number of grid points, so the geometry key has to differ.
    finer.rowStep = 2;
    EXPECT_FALSE(GeometryKeyOf(finer) == GeometryKeyOf(base));
}

TEST(SurfaceRulerScene, LabelsTicksAndGlyphLayout) {
    const auto rulers = SurfaceRulers(2592, 1944, -44);
    const auto texts = [](const SurfaceRuler& r) {
        std::vector<std::string> out;
        for (const auto& l : r.labels)
            out.push_back(l.text);
        return out;
    };
    // The axis name comes first, then every 400 pixels that fit: 2400 is the last multiple below
    // 2592.
    EXPECT_EQ(texts(rulers[0]),
              (std::vector<std::string>{"X", "400", "800", "1200", "1600", "2000", "2400"}));
    EXPECT_EQ(texts(rulers[1]), (std::vector<std::string>{"Z", "400", "800", "1200", "1600"}));
    EXPECT_EQ(texts(rulers[2]), (std::vector<std::string>{"Y", "100", "200"}));
    EXPECT_EQ(rulers[2].ticks.size(), 51u) << "every 5 below 255";
    // Majors 13, halves 13, minors every 20 not on a half step: 130 - 26.
    EXPECT_EQ(rulers[0].ticks.size(), 13u + 13u + 104u);
    // The X ruler lies along the far edge: its origin maps to (0, 0, -h).
    EXPECT_EQ(rulers[0].frame.map(QVector3D(0, 0, 0)), QVector3D(0, 0, -1944));

    for (const auto& [w, h] : {std::pair{5, 5}, std::pair{15, 12}, std::pair{1, 1}})
        for (const SurfaceRuler& r : SurfaceRulers(w, h, -44))
            EXPECT_LE(r.ticks.size(), 60u) << w << "x" << h << ": tiny images make no endless ticks";

    // "X" then "12": left bearing, table sizes and 1152/64 = 18 pixels' advance at 0.8.
    const auto x = LayOutSurfaceLabel({QVector3D(10, -30, 0), "X", 2.0f, 0.5f});
    ASSERT_EQ(x.size(), 1u);
    EXPECT_FLOAT_EQ(x[0].x0, 10.0f);
    EXPECT_FLOAT_EQ(x[0].x1, 10.0f + 17 * 2.0f);
    EXPECT_FLOAT_EQ(x[0].y0, -30.0f);
    EXPECT_FLOAT_EQ(x[0].y1, -30.0f + 32 * 0.5f);
    const auto twelve = LayOutSurfaceLabel({QVector3D(0, 0, 0), "12", 1.0f, 1.0f});
    ASSERT_EQ(twelve.size(), 2u);
    // '1' has a left bearing of 6. '2' starts after one advance of 18 * 0.8 = 14.4 plus its own
    // bearing of 1, at 15.4.
    EXPECT_FLOAT_EQ(twelve[0].x0, 6.0f);
    EXPECT_FLOAT_EQ(twelve[1].x0, 18 * 0.8f + 1.0f);
    EXPECT_FLOAT_EQ(twelve[0].y0, 0.0f) << "'1' is 32 high with its top at 32: on the line";
    // The unknown character still yields an entry, so indexing [0] is valid; its right edge stays
    // at the label's origin.
    EXPECT_TRUE(LayOutSurfaceLabel({QVector3D(), "-", 1, 1})[0].x1 == 0) << "unknown: no size";
}

} // namespace
