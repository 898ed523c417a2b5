#pragma once
// Level 0 of the frame pyramids made a row at a time for the fusion, which reads it once: the
// frame's grey or one of its channels inside a two-cell border that repeats its edge cells (the
// level itself), and that less the smoothing of level 1 expanded (edf_pyramid_expand.h), squared
// for the activity (its detail). No plane holds level 0 (15 MB for a 2048 x 1536 frame).

#include "composite/edf_frame_geometry.h"
#include "composite/edf_pyramid_expand.h"
#include "composite/edf_pyramid_geometry.h"

#include <cstdint>
#include <vector>

enum class EdfLevel0Values { Red, Green, Blue, Grey };

// The channel `c` (0, 1, 2 for red, green, blue) names.
constexpr EdfLevel0Values EdfChannelValues(int c) {
    return c == 0 ? EdfLevel0Values::Red : c == 1 ? EdfLevel0Values::Green : EdfLevel0Values::Blue;
}

// Row y (0 <= y < height[0]) of level 0 into `row` (width[0] cells): the channels times 16, the grey
// as it is.
void EdfLoadLevel0Row(const EdfPyramidGeometry& pyramid, const std::uint32_t* frameCells,
                      const EdfFrameGeometry& frame, EdfLevel0Values values, int y, std::int32_t* row);

// What level 0's detail is made from.
struct EdfLevel0Source {
    const std::uint32_t* frameCells;
    const EdfFrameGeometry* frame;
    EdfLevel0Values values;
    const std::int32_t* level1; // level 1 as reduced, before it became detail itself
    bool squared;               // the activity
};

// Level 0's detail row by row; one per worker.
class EdfLevel0DetailRows {
public:
    EdfLevel0DetailRows(const EdfPyramidGeometry& pyramid, const EdfLevel0Source& source);
    // Row y (0 <= y < height[0]), its outer ring filled from the ring inside it. Valid until the next
    // call.
    const std::int32_t* Row(int y);

private:
    const EdfPyramidGeometry& pyramid_;
    EdfLevel0Source source_;
    EdfExpandedRows expanded_;
    std::vector<std::int32_t> row_;
};
