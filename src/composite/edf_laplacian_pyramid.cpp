#include "composite/edf_laplacian_pyramid.h"

#include "composite/edf_pyramid_expand.h"
#include "composite/edf_row_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// Levels taller than this spread their box filter over every worker.
constexpr int kOneWorkerMaxHeight = 128;

// Level 0 of a channel, the frame's channel times 16 inside its replicated border, a row at a
// time; the last six rows are kept. One per worker.
class ChannelLevel0Rows {
public:
    ChannelLevel0Rows(const EdfPyramidGeometry& pyramid, const std::uint32_t* frameCells,
                      const EdfFrameGeometry& frame, int channel);
    // Row y (0 <= y < height[0]); valid while the next five rows are asked for.
    const std::int32_t* Row(int y);

private:
    static constexpr int kRows = 6;
    const EdfPyramidGeometry& pyramid_;
    const std::uint32_t* frameCells_;
    const EdfFrameGeometry& frame_;
    EdfLevel0Values values_;
    std::vector<std::int32_t> rows_;
    int rowOfSlot_[kRows] = {-1, -1, -1, -1, -1, -1};
};

ChannelLevel0Rows::ChannelLevel0Rows(const EdfPyramidGeometry& pyramid, const std::uint32_t* frameCells,
                                     const EdfFrameGeometry& frame, int channel)
    : pyramid_(pyramid), frameCells_(frameCells), frame_(frame), values_(EdfChannelValues(channel)),
      rows_(std::size_t(pyramid.width[0]) * kRows) {}

const std::int32_t* ChannelLevel0Rows::Row(int y) {
    const int slot = y % kRows;
    std::int32_t* row = rows_.data() + std::size_t(slot) * std::size_t(pyramid_.width[0]);
    if (rowOfSlot_[slot] != y) {
        EdfLoadLevel0Row(pyramid_, frameCells_, frame_, values_, y, row);
        rowOfSlot_[slot] = y;
    }
    return row;
}

// The rows of a level held in a plane.
struct PlaneRows {
    const std::int32_t* level;
    int width;
    const std::int32_t* Row(int y) const { return level + std::size_t(y) * std::size_t(width); }
};

// Level i smoothed with a 5 x 5 box filter (the five rows around each row summed per column first,
// then five of those column sums: the same sums with a fifth of the additions) and reduced by 2 x 2
// means into `detailNext` and `gaussNext` (the same values), two smoothed rows at a time. Each
// worker reads the level's rows through its own `makeRows()`. A rounded next level's last inner row
// and column are left to ReplicateBorders, which replaces them.
template <typename MakeRows>
void SmoothAndReduce(const EdfPyramidGeometry& pyramid, int i, std::int32_t* detailNext,
                     std::int32_t* gaussNext, EdfWorkerPool& workers, const MakeRows& makeRows) {
    const int w = pyramid.width[i], h = pyramid.height[i];
    const int nextWidth = pyramid.width[i + 1], innerW = nextWidth - 4;
    // Rows 2 .. h - 3 are smoothed; each next row takes two of them.
    const int rows = std::min(pyramid.height[i + 1] - 4, (h - 4) / 2);
    workers.Run(
        [&](int k, int N) {
            auto level = makeRows();
            // The smoothed rows' last two cells are read for a rounded next level's last column only.
            std::vector<std::int32_t> buffers(std::size_t(w) * 3, 0);
            std::int32_t* column = buffers.data();
            std::int32_t* upper = column + w;
            std::int32_t* lower = upper + w;
            for (const int y : EdfRowsOfWorker(0, rows, k, N)) {
                const std::int32_t* around[6];
                for (int r = 0; r < 6; ++r)
                    around[r] = level.Row(2 * y + r);
                EdfColumnSums5(around, w, column);
                EdfBoxMeanRow5(column, upper, w);
                EdfColumnSums5(around + 1, w, column);
                EdfBoxMeanRow5(column, lower, w);
                std::int32_t* da = detailNext + std::size_t(y + 2) * nextWidth + 2;
                EdfReduceRow(upper + 2, lower + 2, da, innerW);
                std::memcpy(gaussNext + std::size_t(y + 2) * nextWidth + 2, da,
                            std::size_t(innerW) * sizeof(std::int32_t));
            }
        },
        h <= kOneWorkerMaxHeight ? EdfWorkerPool::Spread::OneWorker : EdfWorkerPool::Spread::AllWorkers);
    pyramid.ReplicateBorders(detailNext, i + 1);
    pyramid.ReplicateBorders(gaussNext, i + 1);
}

// Reduces level i (1 .. L) into `detailNext` and `gaussNext` (the same values), then leaves level i's
// detail.
void ChannelLevelStep(const EdfPyramidGeometry& pyramid, std::int32_t* level, int i, std::int32_t* detailNext,
                      std::int32_t* gaussNext, EdfWorkerPool& workers) {
    const int w = pyramid.width[i], h = pyramid.height[i];
    SmoothAndReduce(pyramid, i, detailNext, gaussNext, workers, [&] { return PlaneRows{level, w}; });
    workers.Run([&](int k, int N) {
        EdfExpandedRows expanded(pyramid, detailNext, i + 1);
        for (const int y : EdfRowsOfWorker(1, h - 1, k, N))
            expanded.SubtractSmoothed(y, level + std::size_t(y) * w, false);
    });
    pyramid.FillOuterRing(level, i);
}

} // namespace

void BuildChannelPyramid(const std::uint32_t* frameCells, int channel, const EdfFrameGeometry& frame,
                         const EdfPyramidGeometry& pyramid, std::int32_t* packed, EdfWorkerPool& workers) {
    std::int32_t* detail = packed;
    std::int32_t* gauss = packed + pyramid.sectionSize;
    SmoothAndReduce(pyramid, 0, detail + pyramid.offset[1], gauss + pyramid.offset[1], workers,
                    [&] { return ChannelLevel0Rows(pyramid, frameCells, frame, channel); });
    for (int i = 1; i <= pyramid.levelCount; ++i)
        ChannelLevelStep(pyramid, detail + pyramid.offset[i], i, detail + pyramid.offset[i + 1],
                         gauss + pyramid.offset[i + 1], workers);
}
