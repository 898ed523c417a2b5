/*
 * Lays out the levels of a fusion pyramid and fills the border cells around them. The sizes and
 * offsets are computed once from the padded frame; the methods only read them and write into the
 * caller's row-major buffers, so the geometry must be computed first.
 */
#include "composite/edf_pyramid_geometry.h"

#include <algorithm>
#include <cstring>

EdfPyramidGeometry ComputePyramidGeometry(int paddedWidth, int paddedHeight, std::size_t cellsPerPlane) {
    EdfPyramidGeometry g;
    g.width[0] = paddedWidth + 4;
    g.height[0] = paddedHeight + 4;
    g.width[1] = paddedWidth / 2 + 4;
    g.height[1] = paddedHeight / 2 + 4;
    int i = 1;
    for (;;) {
        const int innerX = (g.width[i] - 4) / 2;
        const int innerY = (g.height[i] - 4) / 2;
        // An inner width of 10 halves to 5, is stored as 6 and gives a full width of 5 + 5 = 10.
        g.width[i + 1] = innerX % 2 == 0 ? innerX + 4 : innerX + 5;
        g.height[i + 1] = innerY % 2 == 0 ? innerY + 4 : innerY + 5;
        g.roundedX[i + 1] = innerX % 2 != 0;
        g.roundedY[i + 1] = innerY % 2 != 0;
        // Level i + 1 is already sized here, for the residual; the cap of 24 keeps that index
        // inside the arrays.
        if ((i >= 2 && g.width[i] == 6 && g.height[i] == 6) || i >= 24)
            break;
        ++i;
    }
    g.levelCount = i;
    g.offset[1] = 0;
    for (int k = 1; k <= g.levelCount; ++k)
        g.offset[k + 1] = g.offset[k] + g.width[k] * g.height[k];
    // After a 6 x 6 level, inner size 2 halves to 1 and rounds back to 2, so the residual again
    // takes 36 cells.
    g.sectionSize = g.offset[g.levelCount + 1] + 36;
    // Frames too small for three packed sections in one plane get no pyramid.
    if (std::size_t(g.sectionSize) * 3 > cellsPerPlane)
        g.levelCount = 0;
    return g;
}

void EdfPyramidGeometry::ReplicateBorders(std::int32_t* level, int i) const {
    const int w = width[i], h = height[i];
    // With w = 10 and rounding, lastX is 6, so column 7 is overwritten along with border columns 8
    // and 9.
    const int lastX = roundedX[i] ? w - 4 : w - 3;
    const int lastY = roundedY[i] ? h - 4 : h - 3;
    for (int y = 2; y <= lastY; ++y) {
        std::int32_t* row = level + std::size_t(y) * w;
        row[0] = row[1] = row[2];
        for (int x = lastX + 1; x < w; ++x)
            row[x] = row[lastX];
    }
    // Copying whole rows after their ends are filled also sets the corners.
    for (int y = 0; y < 2; ++y)
        std::memcpy(level + std::size_t(y) * w, level + std::size_t(2) * w, std::size_t(w) * 4);
    for (int y = lastY + 1; y < h; ++y)
        std::memcpy(level + std::size_t(y) * w, level + std::size_t(lastY) * w, std::size_t(w) * 4);
}

int EdfPyramidGeometry::Level0PlaneRow(int y) const {
    // For 480 padded rows, level rows 0 to 2 give 0 and rows 481 to 483 give 479.
    return std::clamp(y - 2, 0, height[0] - 5);
}

void EdfPyramidGeometry::ReplicateLevel0RowEnds(std::int32_t* row) const {
    const int w = width[0];
    row[0] = row[1] = row[2];
    row[w - 2] = row[w - 1] = row[w - 3];
}

void EdfPyramidGeometry::FillOuterRing(std::int32_t* level, int i) const {
    const int w = width[i], h = height[i];
    for (int y = 1; y < h - 1; ++y) {
        std::int32_t* row = level + std::size_t(y) * w;
        row[0] = row[1];
        if (roundedX[i])
            row[w - 1] = row[w - 2] = row[w - 3];
        else
            row[w - 1] = row[w - 2];
    }
    // Needs the side columns done first, as the corners come with the copied rows.
    std::memcpy(level, level + w, std::size_t(w) * 4);
    std::memcpy(level + std::size_t(h - 1) * w, level + std::size_t(h - 2) * w, std::size_t(w) * 4);
}
