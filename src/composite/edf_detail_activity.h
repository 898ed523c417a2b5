#pragma once
// The single pass's focus measure. A frame's detail at a pixel is the squared difference between
// the frame and its sharpened version (the high boost's response), less a part that grows with
// brightness, summed over the channels; sums under 4 count as none. Five passes of a 3 x 3 box
// smoothing (the edges over their smaller neighbourhoods) then spread it, so that a pixel's weight
// says how sharp its surroundings are rather than itself alone.

#include "composite/edf_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One channel's detail along a row: `frame` is the row of 24-bit pixels, `byte` the channel's place in
// a pixel, `sharpened` the channel's `width` sharpened values. Added to `activity`, or written there
// for the first channel.
void AddChannelDetail(const std::uint8_t* frame, int byte, const std::uint8_t* sharpened, int width,
                      std::int32_t* activity, bool first);
// One pass of in-place box smoothing; `rows` are three rows of `width` values to work in, and the
// map has a zero row below it. False when the run flag was found cleared.
bool SmoothActivity(std::int32_t* map, int width, int height, std::vector<std::int32_t> (&rows)[3],
                    const EdfFlag* runFlag);

// The same pass with its interior in bands of rows that may be smoothed at the same time: the rows
// either side of each boundary between bands are kept first, then every band is smoothed, then the
// edges. The result is that of SmoothActivity.
class EdfActivityBands {
public:
    EdfActivityBands(int width, int height, int bandRows);
    int count() const { return (height_ + bandRows_ - 1) / bandRows_; }
    void KeepBorders(const std::int32_t* map);
    // False when the run flag was found cleared.
    bool SmoothBand(std::int32_t* map, int band, const EdfFlag* runFlag) const;
    void SmoothEdges(std::int32_t* map) const;

private:
    // Row `side` (0: the last of band b - 1, 1: the first of band b) of the boundary above band b.
    const std::int32_t* Kept(int b, int side) const {
        return kept_.data() + (std::size_t(b - 1) * 2 + std::size_t(side)) * std::size_t(width_);
    }
    std::int32_t* Kept(int b, int side) {
        return kept_.data() + (std::size_t(b - 1) * 2 + std::size_t(side)) * std::size_t(width_);
    }

    int width_;
    int height_;
    int bandRows_;
    std::vector<std::int32_t> kept_;
};
