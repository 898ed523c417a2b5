/*
 * Lays the height grid of a SurfaceModel out as flat arrays of positions, indices and colours. The
 * key functions pick out the settings that the arrays depend on, so comparing keys tells which
 * arrays have to be rebuilt. Positions and colours number the points alike, row by row, and the
 * indices rely on that, so both must be built with the same steps.
 */
#include "counting/surface_mesh.h"

#include <opencv2/core/utility.hpp>

#include <algorithm>

SurfaceGeometryKey GeometryKeyOf(const SurfaceSettings& s) {
    // Filling changes the indices in quad mode alone; the flag stays false in the other modes, so
    // switching it there keeps the key equal.
    return {s.columnStep, s.rowStep, s.mode, s.mode == SurfaceMode::Quads && !s.filled};
}

SurfaceColourKey ColourKeyOf(const SurfaceSettings& s) {
    // The geometry key belongs in here because the steps set the number of colours and, with the
    // mode, the normals used for lighting.
    return {GeometryKeyOf(s), s.trueColour, s.lighting, s.ambient, s.shininess,
            s.specular,       s.diffuse,    s.light,    s.eye};
}

SurfaceGeometry BuildSurfaceGeometry(const SurfaceModel& model, const SurfaceSettings& s) {
    SurfaceGeometry g;
    if (model.width() <= 0 || s.columnStep <= 0 || s.rowStep <= 0)
        return g;
    g.columns = SurfaceModel::GridPoints(model.width(), s.columnStep);
    g.rows = SurfaceModel::GridPoints(model.height(), s.rowStep);
    g.positions.reserve(std::size_t(g.columns) * std::size_t(g.rows) * 3);
    for (int ri = 0; ri < g.rows; ++ri)
        for (int ci = 0; ci < g.columns; ++ci) {
            // Rows run towards negative z, as SurfaceModel::Transform expects when it centres the
            // grid.
            const int c = ci * s.columnStep, r = ri * s.rowStep;
            g.positions.insert(g.positions.end(), {float(c), float(model.Height(c, r)), float(-r)});
        }
    const auto at = [&](int ci, int ri) {
        return std::uint32_t(ri) * std::uint32_t(g.columns) + std::uint32_t(ci);
    };
    if (s.mode == SurfaceMode::Lines) {
        g.indices.reserve(std::size_t(g.rows) * std::size_t(std::max(0, g.columns - 1)) * 2);
        // The pieces are separate index pairs, so the end of one row is not joined to the start of
        // the next.
        for (int ri = 0; ri < g.rows; ++ri)
            for (int ci = 0; ci + 1 < g.columns; ++ci)
                g.indices.insert(g.indices.end(), {at(ci, ri), at(ci + 1, ri)});
        return g;
    }
    // Cells need a following sample inside the image in both directions.
    const int cellColumns = SurfaceModel::Cells(model.width(), s.columnStep);
    const int cellRows = SurfaceModel::Cells(model.height(), s.rowStep);
    if (s.mode == SurfaceMode::Quads && !s.filled) {
        g.kind = SurfacePrimitiveKind::Quads;
        g.indices.reserve(std::size_t(cellColumns) * std::size_t(cellRows) * 4);
        for (int ri = 0; ri < cellRows; ++ri)
            for (int ci = 0; ci < cellColumns; ++ci)
                g.indices.insert(g.indices.end(),
                                 {at(ci, ri), at(ci + 1, ri), at(ci + 1, ri + 1), at(ci, ri + 1)});
        return g;
    }
    g.kind = SurfacePrimitiveKind::TriangleStrip;
    // With a single grid column the loop below would still push points for each row, making
    // nothing but empty triangles.
    if (cellColumns == 0)
        return g;
    // Two points per grid column plus two for the joins; the first and last rows need one join
    // point less.
    g.indices.reserve(std::size_t(cellRows) * (std::size_t(cellColumns + 1) * 2 + 2));
    for (int ri = 0; ri < cellRows; ++ri) {
        // The strip runs (c, r), (c, next r), (next c, r), (next c, next r), ...; a row after the first
        // repeats its first point (and the last row its last) so the joins make only empty triangles.
        if (ri > 0)
            g.indices.push_back(at(0, ri));
        for (int ci = 0; ci <= cellColumns; ++ci)
            g.indices.insert(g.indices.end(), {at(ci, ri), at(ci, ri + 1)});
        // Two by two cells on three columns give 0 3 1 4 2 5, the joins 5 and 3, then 3 6 4 7 5 8.
        // The two join points keep the count before a row even, so its triangles keep their
        // winding.
        if (ri + 1 < cellRows)
            g.indices.push_back(at(cellColumns, ri + 1));
    }
    return g;
}

std::vector<std::uint8_t> BuildSurfaceColours(const SurfaceModel& model, const SurfaceSettings& s) {
    const int columns = SurfaceModel::GridPoints(model.width(), s.columnStep);
    const int rows = SurfaceModel::GridPoints(model.height(), s.rowStep);
    std::vector<std::uint8_t> rgba(std::size_t(columns) * std::size_t(rows) * 4);
    // Lit colours can exceed 1, so the clamp is needed before the narrowing to a byte.
    const auto byte = [](float v) { return std::uint8_t(std::clamp(int(v * 255.0f + 0.5f), 0, 255)); };
    // Lighting millions of points is most of a rebuild's time: rows are lit in parallel, each point once.
    cv::parallel_for_(cv::Range(0, rows), [&](const cv::Range& range) {
        // Ranges do not share rows and the array has its full size beforehand, so the threads need
        // no lock.
        for (int ri = range.start; ri < range.end; ++ri)
            for (int ci = 0; ci < columns; ++ci) {
                const QVector3D colour = model.GridPointColour(s, ci * s.columnStep, ri * s.rowStep);
                std::uint8_t* p =
                    rgba.data() + (std::size_t(ri) * std::size_t(columns) + std::size_t(ci)) * 4;
                p[0] = byte(colour.x());
                p[1] = byte(colour.y());
                p[2] = byte(colour.z());
                p[3] = 255;
            }
    });
    return rgba;
}
