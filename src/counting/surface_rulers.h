#pragma once
// The surface's three rulers as a scene both renderers draw: for X (along the width), Z (along the
// height) and Y (the intensity axis) a frame placing the ruler in the surface's model coordinates, its
// grey band, its tick lines and its labels, all in the ruler's own coordinates. Label text is laid
// out with a fixed table of character metrics (a 48-pixel sans-serif font) whatever font is installed.

#include <QMatrix4x4>
#include <QVector3D>

#include <array>
#include <string>
#include <vector>

struct SurfaceRulerLabel {
    QVector3D at;     // the text's baseline start
    std::string text; // digits and the letters X, Y, Z
    float xScale = 0; // ruler units per font pixel across
    float yScale = 0; // and up
};

struct SurfaceRuler {
    QMatrix4x4 frame; // ruler coordinates to the surface's model coordinates
    std::array<QVector3D, 4> band;
    std::vector<std::array<QVector3D, 2>> ticks;
    std::vector<SurfaceRulerLabel> labels;
};

// X, Z and Y rulers of a w x h image seen at the tilt (degrees).
std::array<SurfaceRuler, 3> SurfaceRulers(int width, int height, float tilt);

// The metrics of one label character, in font pixels (advance in 1/64 pixel).
struct SurfaceGlyph {
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
};
// The 13 characters "0123456789XYZ"; any other gives zeros (it draws nothing and takes no room).
SurfaceGlyph SurfaceGlyphOf(char c);
inline constexpr const char* kSurfaceGlyphs = "0123456789XYZ";

// One character's quad in ruler coordinates: x0, y0 (bottom left) and x1, y1 (top right).
struct SurfaceGlyphQuad {
    char c;
    float x0, y0, x1, y1, z;
};
// The characters of a label laid out along its baseline.
std::vector<SurfaceGlyphQuad> LayOutSurfaceLabel(const SurfaceRulerLabel& label);

inline constexpr float kSurfaceBandGrey = 0.46875f;
inline constexpr float kSurfaceTickGrey = 0.90625f;
