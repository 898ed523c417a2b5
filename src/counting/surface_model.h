#pragma once
// The surface plot of a 24-bit image apart from any window: the height field (each pixel's rounded
// luminance), the view's settings with their defaults, the grid of sampled pixels drawn as lines,
// quads or triangles, per-vertex normals and lighting computed here (not by the graphics library),
// the five-band false colour, the model-view transform and the rulers' step.

#include <QMatrix4x4>
#include <QVector3D>

#include <cstdint>
#include <vector>

class PackedDib;

enum class SurfaceMode : int { Lines = 0, Quads = 1, Triangles = 2 };

struct SurfaceSettings {
    int rowStep = 10, columnStep = 10;
    int zoomLevel = 0;
    float scale = 0.1f, wheelStep = 12.0f, heightFactor = 2.0f;
    float ambient = 1.0f, shininess = 1.0f, specular = 1.0f, diffuse = 0.8f;
    float turn = 10.0f, tilt = -44.0f;
    bool trueColour = true, filled = true, lighting = false, axes = false;
    SurfaceMode mode = SurfaceMode::Quads;
    int panX = 0, panY = 0;
    QVector3D light, eye; // model units; set from the image
};

// One drawn primitive: 2 points (a line piece), 3 (triangle) or 4 (quad), with a colour per vertex.
struct SurfacePrimitive {
    int count = 0;
    QVector3D points[4];
    QVector3D colours[4]; // red, green, blue, 0 to 1
};

class SurfaceModel {
public:
    explicit SurfaceModel(const PackedDib& image);
    // The model reads the image's pixels where they are: a temporary would leave it reading freed memory.
    explicit SurfaceModel(PackedDib&&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int lowest() const { return lowest_; }
    int highest() const { return highest_; }
    int maximumLuminance() const { return maxLuminance_; }
    // The defaults for this image (light and eye over its middle at the sampled maximum luminance).
    SurfaceSettings Defaults() const;

    // Height of pixel (column c, stored row r, bottom-up) and its colour.
    int Height(int c, int r) const;
    QVector3D Colour(int c, int r) const;

    // The primitives of the grid in the settings' mode, lit and coloured.
    std::vector<SurfacePrimitive> Build(const SurfaceSettings& s) const;
    // Grid points along a side of `size` pixels sampled every `step`: 0, step, ... below size.
    static int GridPoints(int size, int step) { return size > 0 && step > 0 ? (size - 1) / step + 1 : 0; }
    // Each grid point's colour (lit when lighting is on), row after row of GridPoints(width) points.
    std::vector<QVector3D> GridColours(const SurfaceSettings& s) const;
    // The colour of the grid point at pixel (c, r), lit with the normal of the settings' steps when
    // lighting is on.
    QVector3D GridPointColour(const SurfaceSettings& s, int c, int r) const;
    // The model-view transform of the settings: model units to the -1..1 view volume.
    QMatrix4x4 Transform(const SurfaceSettings& s) const;

    // The quad cells of a grid: columns and rows that have a following sample.
    static int Cells(int size, int step);
    // Unit normal of a quad-mode grid point from its left, right, previous-row and next-row
    // neighbours (a missing one takes the centre's height).
    QVector3D QuadNormal(int c, int r, int columnStep, int rowStep) const;
    // Triangle mode: the unit sum of the cross products of consecutive vectors to the six neighbours
    // of the hexagonal ring (previous row and next column, next column, next row, next row and
    // previous column, previous column, previous row).
    QVector3D HexRingNormal(int c, int r, int columnStep, int rowStep) const;
    // Line mode: from the four diagonal neighbours, (PL - NR) x (NL - PR).
    QVector3D DiagonalNormal(int c, int r, int columnStep, int rowStep) const;
    // The normal of the settings' mode.
    QVector3D NormalFor(const SurfaceSettings& s, int c, int r) const;
    // The lighting factor of a vertex (per channel), as the lit colour's multiplier.
    static QVector3D Shade(const QVector3D& normal, const QVector3D& position, const QVector3D& colour,
                           const SurfaceSettings& s);
    // The vertex colour: the pixel's own (times the lighting factor) or the false colour.
    static QVector3D VertexColour(int red, int green, int blue, const QVector3D& factor, bool trueColour);

private:
    QVector3D Vertex(int c, int r) const { return QVector3D(float(c), float(Height(c, r)), float(-r)); }
    const std::uint8_t* Pixel(int c, int r) const {
        return pixels_ + std::size_t(r) * stride_ + std::size_t(c) * 3;
    }

    const std::uint8_t* pixels_ = nullptr;
    std::size_t stride_ = 0;
    int width_ = 0, height_ = 0, lowest_ = 0, highest_ = 0, maxLuminance_ = 0;
};

// The five false-colour bands by the largest of red, green and blue.
QVector3D SurfaceFalseColour(int red, int green, int blue);

// The rulers' major step: the leading digit's value of max(w, h) / 10 (2592 x 1944 gives 200); 0
// for images too small to have one.
int SurfaceRulerStep(int width, int height);
// Tick positions of a ruler `length` long: majors every step, halves between, minors every tenth;
// steps that come out 0 on tiny images give no ticks of that kind.
struct SurfaceTicks {
    std::vector<int> major, half, minor, labels;
};
SurfaceTicks SurfaceRulerTicks(int length, int step);
// The X and Z bands' lean about their own axis for a tilt: 26.25 - 0.375 x tilt degrees.
float SurfaceRulerLean(float tilt);

// The viewport of the view volume: 8192 pixels wide and 8192 x h / w high, centred on a client of
// cw x ch. Clamped to `limit` pixels on its larger side it keeps its centre, and the scale
// correction (8192 / clamped width) keeps the pixels a model unit takes.
struct SurfaceViewport {
    int x = 0, y = 0, width = 0, height = 0;
    float scaleCorrection = 1.0f; // multiply the model scale by this after a clamp
};
SurfaceViewport SurfaceViewportFor(int cw, int ch, int w, int h, int limit);

// Rotation of a drag: one degree per pixel, the turn clamped to -90..90 and the tilt to -90..-10.
void SurfaceRotate(SurfaceSettings& s, int dx, int dy);
// One wheel notch of `delta`: the new scale (kept unless above 2.0) and zoom level.
void SurfaceWheel(SurfaceSettings& s, int delta, int clientWidth);
