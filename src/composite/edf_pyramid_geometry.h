#pragma once
// The level layout of the fusion pyramids. Level 0 is the padded plane with a two-cell border;
// every further level halves the inner size (an odd half rounded up to even, the extra column or
// row repeating its neighbour) down to 2 x 2 inner cells. Levels 1 .. L + 1 are packed one after
// another into a section; a packed plane holds three sections (details, Gaussian, and decisions or
// weights).

#include <cstddef>
#include <cstdint>

struct EdfPyramidGeometry {
    static constexpr int kMaxLevels = 26;

    int levelCount = 0; // L: detail levels 0 .. L, residual at L + 1; 0 when there is no pyramid
    int width[kMaxLevels] = {};
    int height[kMaxLevels] = {};
    int offset[kMaxLevels] = {};    // of levels 1 .. L + 1 within a section
    bool roundedX[kMaxLevels] = {}; // the level's inner width was rounded up
    bool roundedY[kMaxLevels] = {};
    int sectionSize = 0;

    std::size_t cells(int level) const { return std::size_t(width[level]) * std::size_t(height[level]); }
    // Copies the level's edge cells out into its two-cell border.
    void ReplicateBorders(std::int32_t* level, int i) const;
    // Level 0 is the padded frame inside that border: its row y is the frame plane's row
    // Level0PlaneRow(y), whose cells go to 2 .. width[0] - 3; ReplicateLevel0RowEnds fills the rest.
    int Level0PlaneRow(int y) const;
    void ReplicateLevel0RowEnds(std::int32_t* row) const;
    // Copies the outermost ring from the ring inside it (the padded column too, when rounded).
    void FillOuterRing(std::int32_t* level, int i) const;
};

// No pyramid (levelCount 0) when three sections do not fit a plane of `cellsPerPlane` cells.
EdfPyramidGeometry ComputePyramidGeometry(int paddedWidth, int paddedHeight, std::size_t cellsPerPlane);
