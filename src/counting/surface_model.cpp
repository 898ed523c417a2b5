/*
 * Treats a 24-bit picture as a height field, with a pixel's luminance as the height above its
 * column and negated row. The constructor keeps a pointer into the image, which must therefore
 * outlive the model. Colours go through GridPointColour, which picks a normal for the mode, shades
 * it and applies the result to the pixel; Build joins such points into primitives. The view
 * settings matter in Transform alone, and the functions at the end work out rulers, the viewport
 * and the answer to mouse input without needing a model.
 */
#include "counting/surface_model.h"

#include "image/packed_dib.h"

#include <algorithm>
#include <cmath>

namespace {

// SurfaceWheel derives its smallest scale from this too, so the viewport and the zoom limit change
// together.
constexpr int kViewportUnits = 8192;

// The unit normal pointing up out of the surface; a degenerate one is straight up.
QVector3D UnitUp(QVector3D n) {
    // The sign of a cross product depends on the order of its operands; flipping here frees the
    // callers from minding it.
    if (n.y() < 0)
        n = -n;
    return n.isNull() ? QVector3D(0, 1, 0) : n.normalized();
}

int RoundedLuminance(int r, int g, int b) {
    // Rounds to nearest, where ProfileLuminance truncates: 124.7 gives 125 here and 124 there.
    return int(std::lround(0.587 * g + 0.299 * r + 0.114 * b));
}

} // namespace

SurfaceModel::SurfaceModel(const PackedDib& image) {
    // The members then keep their initial values, and Build and GridColours test pixels_ before
    // they read.
    if (image.empty() || image.bitCount() != 24 || image.width() <= 0 || image.height() <= 0)
        return;
    pixels_ = image.bits();
    stride_ = image.stride();
    width_ = image.width();
    height_ = image.height();
    lowest_ = 255;
    highest_ = 0;
    for (int r = 0; r < height_; ++r) {
        const std::uint8_t* row = pixels_ + std::size_t(r) * stride_;
        // The scan ends at width * 3, so the padding of a DIB row stays out of the range. It
        // compares single channel bytes, not luminances: red 200, green 100, blue 50 widens the
        // range to 50..200, although its height is 124.
        const auto [lo, hi] = std::minmax_element(row, row + std::size_t(width_) * 3);
        lowest_ = std::min(lowest_, int(*lo));
        highest_ = std::max(highest_, int(*hi));
    }
    // Sampling one pixel in ten each way is cheap but can miss a narrow peak, so maxLuminance_ is
    // no upper bound on the heights.
    for (int r = 0; r < height_; r += 10)
        for (int c = 0; c < width_; c += 10)
            maxLuminance_ = std::max(maxLuminance_, Height(c, r));
}

SurfaceSettings SurfaceModel::Defaults() const {
    SurfaceSettings s;
    s.light = QVector3D(float(width_ / 2), float(maxLuminance_), float(height_ / 2));
    // With eye and light in one place, the highlight is strongest where the surface faces the
    // light.
    s.eye = s.light;
    return s;
}

int SurfaceModel::Height(int c, int r) const {
    const std::uint8_t* p = Pixel(c, r);
    return RoundedLuminance(p[2], p[1], p[0]);
}

QVector3D SurfaceModel::Colour(int c, int r) const {
    const std::uint8_t* p = Pixel(c, r);
    return QVector3D(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f);
}

int SurfaceModel::Cells(int size, int step) {
    if (step <= 0 || size <= 0)
        return 0;
    int cells = 0;
    // A cell needs a point at its far side too: size 10 and step 3 give cells at 0, 3 and 6, while
    // size 9 gives just 0 and 3.
    for (int i = 0; i + step < size; i += step)
        ++cells;
    return cells;
}

QVector3D SurfaceModel::QuadNormal(int c, int r, int columnStep, int rowStep) const {
    const float centre = float(Height(c, r));
    const auto at = [&](int cc, int rr) {
        // A neighbour outside the picture keeps its position but takes the centre's height, as if
        // the surface ran on level there.
        const bool inside = cc >= 0 && cc < width_ && rr >= 0 && rr < height_;
        return QVector3D(float(cc), inside ? float(Height(cc, rr)) : centre, float(-rr));
    };
    const QVector3D o = Vertex(c, r);
    const QVector3D left = at(c - columnStep, r) - o, right = at(c + columnStep, r) - o;
    const QVector3D previous = at(c, r - rowStep) - o, next = at(c, r + rowStep) - o;
    // The centre cancels out of both differences, so inside the picture the normal follows from
    // the four neighbours alone.
    return UnitUp(QVector3D::crossProduct(left - right, previous - next));
}

// Takes the normal from the six triangles that meet at the point when cells are split from (next
// c, r) to (c, next r). The ring of neighbours must follow that diagonal, or the light would not
// fit the triangles drawn.
QVector3D SurfaceModel::HexRingNormal(int c, int r, int cs, int rs) const {
    const bool hasPrevC = c - cs >= 0, hasNextC = c + cs < width_;
    const bool hasPrevR = r - rs >= 0, hasNextR = r + rs < height_;
    const int pr = hasPrevR ? r - rs : r, nr = hasNextR ? r + rs : r; // a missing row: the centre row's
    const auto at = [&](int cc, int rr, int heightC, int heightR) {
        return QVector3D(float(cc), float(Height(heightC, heightR)), float(-rr));
    };
    const QVector3D o = Vertex(c, r);
    // A missing column takes the centre column's heights (of the same row).
    const QVector3D ring[6] = {at(c + cs, r - rs, hasNextC ? c + cs : c, pr),
                               at(c + cs, r, hasNextC ? c + cs : c, r),
                               at(c, r + rs, c, nr),
                               at(c - cs, r + rs, hasPrevC ? c - cs : c, nr),
                               at(c - cs, r, hasPrevC ? c - cs : c, r),
                               at(c, r - rs, c, pr)};
    // The products are summed before normalising, so a larger triangle has more weight.
    QVector3D sum;
    for (int i = 0; i < 6; ++i)
        sum += QVector3D::crossProduct(ring[i] - o, ring[(i + 1) % 6] - o);
    return UnitUp(sum);
}

QVector3D SurfaceModel::DiagonalNormal(int c, int r, int cs, int rs) const {
    // Heights are held at the border but positions are not, so the two diagonals keep their full
    // length across the grid at the edges.
    const int pc = c - cs >= 0 ? c - cs : c, nc = c + cs < width_ ? c + cs : c;
    const int pr = r - rs >= 0 ? r - rs : r, nr = r + rs < height_ ? r + rs : r;
    const auto at = [&](int cc, int rr, int heightC, int heightR) {
        return QVector3D(float(cc), float(Height(heightC, heightR)), float(-rr));
    };
    const QVector3D pl = at(c - cs, r - rs, pc, pr), prr = at(c + cs, r - rs, nc, pr);
    const QVector3D nl = at(c - cs, r + rs, pc, nr), nrr = at(c + cs, r + rs, nc, nr);
    return UnitUp(QVector3D::crossProduct(pl - nrr, nl - prr));
}

// The normals span the grid steps, not single pixels, so another step also changes the light.
QVector3D SurfaceModel::NormalFor(const SurfaceSettings& s, int c, int r) const {
    switch (s.mode) {
    case SurfaceMode::Lines:
        return DiagonalNormal(c, r, s.columnStep, s.rowStep);
    case SurfaceMode::Triangles:
        return HexRingNormal(c, r, s.columnStep, s.rowStep);
    default:
        return QuadNormal(c, r, s.columnStep, s.rowStep);
    }
}

// Expects n to have unit length, as UnitUp returns it, and p in the same model units as the light
// and the eye.
QVector3D SurfaceModel::Shade(const QVector3D& n, const QVector3D& p, const QVector3D& colour,
                              const SurfaceSettings& s) {
    const QVector3D l = (s.light - p).normalized();
    // A point turned away from the light gets no diffuse part, rather than a negative one.
    const float d = std::max(0.0f, QVector3D::dotProduct(n, l));
    const QVector3D in = -l;
    // Mirrors the incoming ray at the surface: straight down, (0,-1,0), on a level normal comes
    // back as (0,1,0).
    const QVector3D reflected = in - 2.0f * QVector3D::dotProduct(n, in) * n;
    const QVector3D v = (s.eye - p).normalized();
    // The highlight is scaled by the point's own brightness, so dark pixels hardly shine.
    const float brightness = 0.587f * colour.y() + 0.299f * colour.x() + 0.114f * colour.z();
    // The clamp to 0 matters for more than the look: a negative base with a fractional exponent
    // would make pow return NaN.
    const float sp =
        std::pow(std::max(0.0f, QVector3D::dotProduct(reflected, v)), s.shininess) * brightness * s.specular;
    return colour * d * s.diffuse + s.ambient * colour + QVector3D(sp, sp, sp);
}

QVector3D SurfaceFalseColour(int red, int green, int blue) {
    // The brightest channel picks the band, not the height: pure blue of 255 comes out yellow
    // although its height is 29. The limits are 25, 33, 50 and 75 percent of 255, so 63 is in the
    // first band and 64 in the second.
    const double m = std::max({red, green, blue});
    if (m < 63.75)
        return {0.2f, 0.2f, 0.2f};
    if (m < 84.15)
        return {0.0f, 0.2f, 0.7f};
    if (m < 127.5)
        return {0.0f, 0.6f, 0.5f};
    if (m < 191.25)
        return {1.0f, 0.0f, 0.0f};
    return {1.0f, 1.0f, 0.0f};
}

QVector3D SurfaceModel::VertexColour(int red, int green, int blue, const QVector3D& f, bool trueColour) {
    // False colour ignores the factor, so its bands look the same lit or unlit.
    if (!trueColour)
        return SurfaceFalseColour(red, green, blue);
    return QVector3D(red / 255.0f * f.x(), green / 255.0f * f.y(), blue / 255.0f * f.z());
}

std::vector<QVector3D> SurfaceModel::GridColours(const SurfaceSettings& s) const {
    const int columns = GridPoints(width_, s.columnStep), rows = GridPoints(height_, s.rowStep);
    std::vector<QVector3D> colours(std::size_t(columns) * std::size_t(rows));
    if (!pixels_)
        return colours;
    // Lighting each point once matters: four cells share it, and the lighting is the costly part.
    for (int ri = 0; ri < rows; ++ri)
        for (int ci = 0; ci < columns; ++ci)
            colours[std::size_t(ri) * std::size_t(columns) + std::size_t(ci)] =
                GridPointColour(s, ci * s.columnStep, ri * s.rowStep);
    return colours;
}

// Reads the model without changing it, which lets BuildSurfaceColours call it from several
// threads. The pixel is read unconditionally, so the model must hold a picture.
QVector3D SurfaceModel::GridPointColour(const SurfaceSettings& s, int c, int r) const {
    const std::uint8_t* p = Pixel(c, r);
    const QVector3D factor =
        s.lighting ? Shade(NormalFor(s, c, r), Vertex(c, r), Colour(c, r), s) : QVector3D(1, 1, 1);
    return VertexColour(p[2], p[1], p[0], factor, s.trueColour);
}

// Gives primitives that carry their own copies of points and colours, in model units.
// BuildSurfaceGeometry describes the same surface with shared points, so a change of the cell
// layout or the split has to be made in both.
std::vector<SurfacePrimitive> SurfaceModel::Build(const SurfaceSettings& s) const {
    std::vector<SurfacePrimitive> out;
    if (!pixels_ || s.columnStep <= 0 || s.rowStep <= 0)
        return out;
    const int columns = GridPoints(width_, s.columnStep);
    const std::vector<QVector3D> gridColours = GridColours(s);
    const auto gridColour = [&](int c, int r) {
        // The divisions leave no remainder, as the loops below pass multiples of the steps.
        return gridColours[std::size_t(r / s.rowStep) * std::size_t(columns) + std::size_t(c / s.columnStep)];
    };
    if (s.mode == SurfaceMode::Lines) {
        for (int r = 0; r < height_; r += s.rowStep)
            for (int c = 0; c + s.columnStep < width_; c += s.columnStep) {
                SurfacePrimitive line;
                line.count = 2;
                const int cs[2] = {c, c + s.columnStep};
                for (int i = 0; i < 2; ++i) {
                    line.points[i] = Vertex(cs[i], r);
                    line.colours[i] = gridColour(cs[i], r);
                }
                out.push_back(line);
            }
        return out;
    }
    out.reserve(std::size_t(Cells(width_, s.columnStep)) * std::size_t(Cells(height_, s.rowStep)) *
                (s.mode == SurfaceMode::Triangles ? 2 : 1));
    for (int r = 0; r + s.rowStep < height_; r += s.rowStep)
        for (int c = 0; c + s.columnStep < width_; c += s.columnStep) {
            const int nc = c + s.columnStep, nr = r + s.rowStep;
            // The corners go round the cell, so a quad can take them in this order as its outline.
            const int corners[4][2] = {{c, r}, {nc, r}, {nc, nr}, {c, nr}};
            QVector3D points[4], colours[4];
            for (int i = 0; i < 4; ++i) {
                points[i] = Vertex(corners[i][0], corners[i][1]);
                colours[i] = gridColour(corners[i][0], corners[i][1]);
            }
            if (s.mode == SurfaceMode::Quads) {
                SurfacePrimitive quad;
                quad.count = 4;
                std::copy(points, points + 4, quad.points);
                std::copy(colours, colours + 4, quad.colours);
                out.push_back(quad);
                continue;
            }
            // Two triangles split along the diagonal from (next c, r) to (c, next r).
            for (const auto& order : {std::array<int, 3>{0, 1, 3}, std::array<int, 3>{1, 3, 2}}) {
                SurfacePrimitive triangle;
                triangle.count = 3;
                for (int i = 0; i < 3; ++i) {
                    triangle.points[i] = points[order[std::size_t(i)]];
                    triangle.colours[i] = colours[order[std::size_t(i)]];
                }
                out.push_back(triangle);
            }
        }
    return out;
}

QMatrix4x4 SurfaceModel::Transform(const SurfaceSettings& s) const {
    QMatrix4x4 m;
    if (width_ <= 0 || height_ <= 0)
        return m;
    // Dividing by the size makes both sides equally long whatever the picture's shape: at scale 1,
    // a width of 400 spans 1 unit.
    const float sx = s.scale / float(width_), sz = s.scale / float(height_);
    // A uniform image has no range: divide by 1 rather than 0.
    const float sy = s.scale / (float(std::max(1, highest_ - lowest_)) * s.heightFactor);
    // QMatrix4x4 applies the last call first, so a point is scaled, centred, tilted, turned and
    // then moved. Panning therefore follows the screen and not the turned model.
    m.translate(float(s.panX) * 0.5f * sx, -float(s.panY) * 0.5f * sz, 0);
    m.rotate(s.turn, 0, 1, 0);
    m.rotate(s.tilt, 1, 0, 0);
    // z is shifted the positive way because rows run towards negative z; y puts the middle of the
    // value range at the centre of rotation.
    m.translate(-float(width_) * 0.5f * sx, -float(lowest_ + highest_) * 0.5f * sy,
                float(height_) * 0.5f * sz);
    m.scale(sx, sy, sz);
    return m;
}

int SurfaceRulerStep(int width, int height) {
    // A tenth of the longer side is cut down to its leading digit: 1234 gives 123 and then 100,
    // 640 gives 64 and then 60. Sides below 10 give 0, for which SurfaceRulerTicks returns no
    // ticks.
    const int q = std::max(width, height) / 10;
    if (q <= 0)
        return 0;
    int e = 1;
    while (e * 10 <= q)
        e *= 10;
    return q - q % e;
}

SurfaceTicks SurfaceRulerTicks(int length, int step) {
    SurfaceTicks t;
    if (step <= 0)
        return t;
    for (int v = 0; v < length; v += step)
        t.major.push_back(v);
    // Labels stand at every second major tick from 2 * step on, so 0 has none: length 130 and step
    // 60 label 120 alone.
    for (int v = 2 * step; v < length; v += 2 * step)
        t.labels.push_back(v);
    if (const int half = step / 2; half > 0)
        for (int v = half; v < length; v += step)
            t.half.push_back(v);
    // Multiples of half a step are left out, as a major or half tick stands there already. Step 60
    // gives 6, 12, 18, 24, then 36.
    if (const int tenth = step / 10; tenth > 0)
        for (int v = 0; v < length; v += tenth)
            if (step / 2 == 0 || v % (step / 2) != 0)
                t.minor.push_back(v);
    return t;
}

float SurfaceRulerLean(float tilt) {
    // Over the range that SurfaceRotate allows, the result goes from 30 at a tilt of -10 to 60 at
    // -90.
    return 26.25f - 0.375f * tilt;
}

SurfaceViewport SurfaceViewportFor(int cw, int ch, int w, int h, int limit) {
    SurfaceViewport v;
    if (w <= 0 || h <= 0)
        return v;
    // The product is taken in 64 bits because a very tall picture would overflow an int.
    int width = kViewportUnits, height = int(std::int64_t(kViewportUnits) * h / w);
    const int larger = std::max(width, height);
    if (limit > 0 && larger > limit) {
        // A picture of 800 x 600 gives 8192 x 6144; a limit of 4096 halves that to 4096 x 3072 and
        // sets the correction to 2.
        v.scaleCorrection = float(larger) / float(limit);
        width = int(std::int64_t(width) * limit / larger);
        height = int(std::int64_t(height) * limit / larger);
    }
    v.width = width;
    v.height = height;
    // Centres the viewport on the client area: 4096 wide over 1000 gives x = -1548, so the
    // overhang is equal on both sides.
    v.x = -(width - cw) / 2;
    v.y = -(height - ch) / 2;
    return v;
}

void SurfaceRotate(SurfaceSettings& s, int dx, int dy) {
    // One pixel of dragging is one degree, and the clamp stops the view at its limits: tilt -80
    // with dy = 20 stays at -90.
    s.turn = std::clamp(s.turn - float(dx), -90.0f, 90.0f);
    s.tilt = std::clamp(s.tilt - float(dy), -90.0f, -10.0f);
}

void SurfaceWheel(SurfaceSettings& s, int delta, int clientWidth) {
    if (delta == 0)
        return;
    // Both branches take the step from the level before this turn of the wheel, so it has to be
    // saved before zoomLevel changes.
    const int before = s.zoomLevel;
    double step = 12.0;
    if (delta < 0 && s.scale <= 1.0f) {
        s.zoomLevel += 1;
        // Zooming out from scale 1 or less slows down: level 0 gives a step of 6, level 1 gives 3,
        // and 3 is the floor. With a delta of -120 those lower the scale by 0.05 and 0.025,
        // against 0.1 for the full step.
        step = std::max(12.0 / std::pow(2.0, before + 1), 3.0);
    } else if (delta > 0 && 0.5 * 12.0 / std::abs(delta) >= s.scale) {
        s.zoomLevel -= 1;
        step = std::max(12.0 / std::pow(2.0, before + 1), 3.0);
    }
    s.wheelStep = float(step);
    const double next =
        std::max(double(s.scale) + step / delta, double(clientWidth) / (2.0 * kViewportUnits));
    // A scale above 2 is dropped, not clamped: 1.95 plus 0.1 leaves 1.95. The step and the level
    // stored above stay changed even then.
    if (next <= 2.0)
        s.scale = float(next);
}
