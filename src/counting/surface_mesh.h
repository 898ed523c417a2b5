#pragma once
// The surface's grid as vertex arrays for the graphics library's buffers: one position (model units)
// and one colour (RGBA bytes) per grid point, and the element indices of the mode's primitives (line
// pieces, quads or triangles). Positions and indices depend on the image, the steps and the mode;
// colours also on the colour and light settings. Turning, tilting, panning and zooming change
// neither, so a frame of a moved view only draws the buffers it already has.

#include "counting/surface_model.h"

#include <cstdint>
#include <vector>

// How the indices are read: line pieces, quads, or one triangle strip (rows of cells joined by
// repeated indices that make empty triangles).
enum class SurfacePrimitiveKind { Lines, Quads, TriangleStrip };

struct SurfaceGeometry {
    int columns = 0, rows = 0;
    std::vector<float> positions; // x, y, z of each grid point, row after row
    SurfacePrimitiveKind kind = SurfacePrimitiveKind::Lines;
    std::vector<std::uint32_t> indices;
};

// What the geometry and the colours are built from; equal keys give equal arrays.
struct SurfaceGeometryKey {
    int columnStep = 0, rowStep = 0;
    SurfaceMode mode = SurfaceMode::Quads;
    bool outlinedQuads = false;
    bool operator==(const SurfaceGeometryKey&) const = default;
};
struct SurfaceColourKey {
    SurfaceGeometryKey geometry;
    bool trueColour = true, lighting = false;
    float ambient = 0, shininess = 0, specular = 0, diffuse = 0;
    QVector3D light, eye;
    bool operator==(const SurfaceColourKey&) const = default;
};
SurfaceGeometryKey GeometryKeyOf(const SurfaceSettings& s);
SurfaceColourKey ColourKeyOf(const SurfaceSettings& s);

// Lines: the pieces of every sampled row. Quads and triangles cover the cells with a following
// column and row. Filled, both are drawn as triangle strips, which split each cell along the
// diagonal from (next c, r) to (c, next r) as the triangle mode does and send each point about twice
// instead of four or six times; a filled quad looks the same either way. Outlined quads stay quads,
// corners (c, r), (next c, r), (next c, next r), (c, next r), so no diagonal shows.
SurfaceGeometry BuildSurfaceGeometry(const SurfaceModel& model, const SurfaceSettings& s);
// The grid points' colours as RGBA bytes (each channel clamped to 0..1 first).
std::vector<std::uint8_t> BuildSurfaceColours(const SurfaceModel& model, const SurfaceSettings& s);
