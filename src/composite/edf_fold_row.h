#pragma once
// One row of a frame folded into the single pass's sums: its detail activity made at least 1 where
// the frame covers the cell and 0 where it does not, added to the weights; its colours (highlights
// compressed) added weighted by that activity; and its covered values taken into the darkest and
// brightest maps. Written as plain loops over the row the compiler vectorises.

#include <cstdint>

struct EdfFoldTarget {
    std::int32_t* activity; // in: the smoothed activity; out: the weight the row was folded with
    std::int32_t* weights;
    float* red;
    float* green;
    float* blue;
    std::uint8_t* darkest; // 3 bytes per cell, as the frame
    std::uint8_t* brightest;
};

// `frame` holds 24-bit BGR cells, `inside` 0 where the frame does not cover the cell.
void EdfFoldRow(const std::uint8_t* frame, const std::uint8_t* inside, int width, const EdfFoldTarget& row);
