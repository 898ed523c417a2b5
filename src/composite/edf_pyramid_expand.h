#pragma once
// The expand operation of the fusion pyramids (Burt & Adelson 1983, here in its cheap form): a
// coarser level is doubled by cell replication into the next finer level (its two-cell border
// replicated from the edge cells) and then smoothed with the 3 x 3 binomial kernel
// (1 2 1 / 2 4 2 / 1 2 1) / 16, truncated toward zero. Values are integers with 4 fraction bits.
//
// The finer level is made a row at a time from the coarse rows it doubles, so that no plane holds
// the expanded level or its smoothing (two planes of 15 MB each for a 2048 x 1536 frame). Each
// worker keeps its own; the rows it gives are the same whatever the order they are asked in.

#include "composite/edf_pyramid_geometry.h"
#include "composite/edf_row_kernels.h"

#include <cstdint>
#include <vector>

class EdfExpandedRows {
public:
    // Expands level `coarseLevel` (1 .. L + 1), read at `coarse`, into level `coarseLevel` - 1.
    EdfExpandedRows(const EdfPyramidGeometry& pyramid, const std::int32_t* coarse, int coarseLevel);

    // Row y (1 <= y <= height - 2) of the finer level less the smoothing there, for the cells
    // 1 .. width - 2; `squared` squares the difference.
    void SubtractSmoothed(int y, std::int32_t* levelRow, bool squared);
    // Row y (0 <= y < height) of the smoothed level, its outer ring filled from the ring inside it
    // (EdfPyramidGeometry::FillOuterRing). Valid until the next call.
    const std::int32_t* Smoothed(int y);

    int width() const { return width_; }
    int height() const { return height_; }

private:
    static constexpr int kSlots = 3;
    const std::int32_t* Expanded(int y);
    EdfRowsAround Around(int y);

    const std::int32_t* coarse_;
    int coarseWidth_;
    int width_, height_;
    int lastX_, lastY_; // the last inner column and row; the border beyond repeats them
    bool roundedX_;
    std::vector<std::int32_t> rows_; // kSlots expanded rows, then the smoothed row
    int slotCoarseRow_[kSlots] = {-1, -1, -1};
    unsigned slotUsed_[kSlots] = {};
    unsigned uses_ = 0;
};
