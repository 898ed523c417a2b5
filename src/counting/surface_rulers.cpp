/*
 * Builds the three rulers as flat bands, tick lines and text, each with a matrix that stands it at
 * the far edge of the surface. One major step, taken from the image size, sets the tick spacing
 * and the text scale of all three. X and Z share a helper, while Y is built in place over the
 * fixed range 0 to 255. Labels remain text until they are laid out into character quads from the
 * metrics table.
 */
#include "counting/surface_rulers.h"

#include "counting/surface_model.h"

#include <algorithm>

namespace {

constexpr float kBandDepth = -14, kHalfTick = -7, kMinorTick = -3, kLabelY = -30;

// The X or Z ruler of `length` in its own frame: band, ticks, the letter and every second major.
void LengthRuler(SurfaceRuler& ruler, int length, int step, char letter) {
    // Seventeen font pixels span a tenth of the step: step 200 gives tx = 20 / 17. Height ignores
    // the step: 32 font pixels are 9.8 units, so text based at -30 ends near -20, clear of the
    // band.
    const float tx = float(step) * 0.1f / 17.0f, ty = 9.8f / 32.0f;
    const float l = float(length);
    ruler.band = {QVector3D(0, 0, 0), QVector3D(l, 0, 0), QVector3D(l, kBandDepth, 0),
                  QVector3D(0, kBandDepth, 0)};
    const SurfaceTicks ticks = SurfaceRulerTicks(length, step);
    const auto add = [&](const std::vector<int>& at, float depth) {
        for (int x : at)
            ruler.ticks.push_back({QVector3D(float(x), 0, 0), QVector3D(float(x), depth, 0)});
    };
    add(ticks.major, kBandDepth);
    add(ticks.half, kHalfTick);
    add(ticks.minor, kMinorTick);
    ruler.labels.push_back({QVector3D(3 * 17 * tx, kLabelY, 0), std::string(1, letter), tx, ty});
    for (int n : ticks.labels) {
        const std::string text = std::to_string(n);
        // Roughly centres the number on its tick by half its digits, rounded down: at step 200,
        // "1000" starts 40 units early.
        const float shift = float(int(text.size()) / 2) * 17 * tx;
        ruler.labels.push_back({QVector3D(float(n) - shift, kLabelY, 0), text, tx, ty});
    }
}

} // namespace

std::array<SurfaceRuler, 3> SurfaceRulers(int w, int h, float tilt) {
    std::array<SurfaceRuler, 3> rulers;
    const int step = SurfaceRulerStep(w, h);
    const float lean = SurfaceRulerLean(tilt);
    QMatrix4x4 far;
    far.translate(0, 0, float(-h)); // the far edge of the surface, beyond its last row

    SurfaceRuler& x = rulers[0];
    x.frame = far;
    x.frame.rotate(lean, 1, 0, 0);
    LengthRuler(x, w, step, 'X');

    SurfaceRuler& z = rulers[1];
    // The last matrix call acts first on a point: the band leans about its own axis, turns to run
    // towards +z, then moves to the right edge. Its 0 lies at z = -h.
    z.frame = far;
    z.frame.translate(float(w), 0, 0);
    z.frame.rotate(-90, 0, 1, 0);
    z.frame.rotate(lean, 1, 0, 0);
    LengthRuler(z, h, step, 'Z');

    SurfaceRuler& y = rulers[2];
    y.frame = far;
    // Ruler x becomes model height and ruler y points to -x, away from the surface.
    y.frame.rotate(90, 0, 0, 1);
    y.frame.rotate(20, 1, 0, 0);
    // Tiny images have a step below 4: the band keeps a width of one.
    const float quarter = float(std::max(step / 4, 1)), eighth = float(std::max(step / 8, 1)),
                sixteenth = float(std::max(step / 16, 1));
    y.band = {QVector3D(0, 0, 0), QVector3D(255, 0, 0), QVector3D(255, quarter, 0), QVector3D(0, quarter, 0)};
    for (int level = 0; level < 255; level += 5) {
        // At step 200 the lengths are 50, 25 and 12, for example at levels 100, 75 and 80.
        const float length = level % 50 == 0 ? quarter : level % 25 == 0 ? eighth : sixteenth;
        y.ticks.push_back({QVector3D(float(level), 0, 0), QVector3D(float(level), length, 0)});
    }
    const float tx = float(step) * 0.1f / 17.0f, ty = 9.8f / 32.0f;
    for (const auto& [at, text] : {std::pair{0, "Y"}, std::pair{100, "100"}, std::pair{200, "200"}})
        y.labels.push_back({QVector3D(float(at), 2 * quarter + 2, 0), text, ty, tx});
    return rulers;
}

SurfaceGlyph SurfaceGlyphOf(char c) {
    // Rows follow the character order of kSurfaceGlyphs, since the index found there selects the
    // row.
    static constexpr SurfaceGlyph kTable[13] = {
        {15, 33, 1, 32, 1152}, {5, 32, 6, 32, 1152},  {14, 32, 1, 32, 1152}, {13, 33, 2, 32, 1152},
        {15, 32, 1, 32, 1152}, {13, 33, 2, 32, 1152}, {14, 33, 2, 32, 1152}, {14, 33, 2, 32, 1152},
        {15, 33, 1, 32, 1152}, {14, 32, 2, 32, 1152}, {17, 32, 0, 32, 1088}, {15, 32, 0, 32, 960},
        {14, 32, 0, 32, 896}};
    for (int i = 0; i < 13; ++i)
        if (kSurfaceGlyphs[i] == c)
            return kTable[i];
    return {};
}

std::vector<SurfaceGlyphQuad> LayOutSurfaceLabel(const SurfaceRulerLabel& label) {
    std::vector<SurfaceGlyphQuad> quads;
    float x = label.at.x();
    for (char c : label.text) {
        const SurfaceGlyph g = SurfaceGlyphOf(c);
        const float x0 = x + float(g.left) * label.xScale;
        const float y0 = label.at.y() - float(g.height - g.top) * label.yScale;
        quads.push_back({c, x0, y0, x0 + float(g.width) * label.xScale, y0 + float(g.height) * label.yScale,
                         label.at.z()});
        // An advance of 1152 is 18 font pixels, tightened to 14.4.
        x += float(g.advance / 64) * label.xScale * 0.8f;
    }
    return quads;
}
