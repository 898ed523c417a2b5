#include "composite/edf_depth_islands.h"

#include "composite/edf_cells.h"
#include "composite/edf_equal_depth_regions.h"
#include "image/huge_page_vector.h"

#include <algorithm>
#include <vector>

namespace {

// Span flood fill (Heckbert, "A seed fill algorithm", Graphics Gems, 1990): a region is filled a
// row run at a time, and only the starts of runs in the rows above and below are stacked. The
// region a seed reaches does not depend on the order cells are visited in, so the islands found are
// those of a cell-by-cell fill.
class IslandLabelling {
public:
    // `labels` holds width x height cells of scratch.
    IslandLabelling(std::uint32_t* depth, int width, int height, int depthCount, std::int32_t* labels)
        : depth_(depth), width_(width), height_(height), depthCount_(depthCount),
          cells_(std::size_t(width) * std::size_t(height)), label_(labels), sizes_(1, 0) {
        std::fill(label_, label_ + cells_, 0);
    }

    // Labels the regions of cells within a frame of their seed and clears the small ones.
    void Pass(int minimumSize);

private:
    bool Valid(std::size_t e) const {
        return (depth_[e] & kDepthValid) != 0 && (depth_[e] & kDepthUnknown) == 0;
    }
    int Rounded(std::size_t e) const { return int(((depth_[e] & 0xFFFF) + 128) >> 8); }
    bool Joins(std::size_t e, int seedDepth) const {
        if (!Valid(e))
            return false;
        const int r = Rounded(e);
        return r > seedDepth - 2 && r < std::min(depthCount_, seedDepth + 2);
    }
    std::size_t At(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
    bool Open(int x, int y, int id, int seedDepth) const {
        const std::size_t e = At(x, y);
        return label_[e] != id && Joins(e, seedDepth);
    }
    // Labels the region of `seed` with `id`; its size. The seed itself belongs to it whatever its
    // depth; its neighbours only when they join.
    int Flood(std::size_t seed, int id);
    int FillFrom(int x, int y, int id, int seedDepth);
    void StackRuns(int left, int right, int y, int id, int seedDepth);

    struct Cell {
        int x;
        int y;
    };

    std::uint32_t* depth_;
    int width_;
    int height_;
    int depthCount_;
    std::size_t cells_;
    std::int32_t* label_;
    std::vector<std::int32_t> sizes_;
    std::vector<Cell> stack_;
};

void IslandLabelling::StackRuns(int left, int right, int y, int id, int seedDepth) {
    if (y < 0 || y >= height_)
        return;
    bool inRun = false;
    for (int x = left; x <= right; ++x) {
        const bool open = Open(x, y, id, seedDepth);
        if (open && !inRun)
            stack_.push_back({x, y});
        inRun = open;
    }
}

int IslandLabelling::FillFrom(int x0, int y0, int id, int seedDepth) {
    int count = 0;
    stack_.assign(1, {x0, y0});
    while (!stack_.empty()) {
        const Cell c = stack_.back();
        stack_.pop_back();
        if (!Open(c.x, c.y, id, seedDepth))
            continue;
        int left = c.x, right = c.x;
        while (left > 0 && Open(left - 1, c.y, id, seedDepth))
            --left;
        while (right < width_ - 1 && Open(right + 1, c.y, id, seedDepth))
            ++right;
        std::fill(label_ + At(left, c.y), label_ + At(right, c.y) + 1, id);
        count += right - left + 1;
        StackRuns(left, right, c.y - 1, id, seedDepth);
        StackRuns(left, right, c.y + 1, id, seedDepth);
    }
    return count;
}

int IslandLabelling::Flood(std::size_t seed, int id) {
    const int seedDepth = Rounded(seed);
    const int x = int(seed % std::size_t(width_)), y = int(seed / std::size_t(width_));
    if (Joins(seed, seedDepth))
        return FillFrom(x, y, id, seedDepth);
    label_[seed] = id;
    int count = 1;
    const Cell neighbour[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const Cell& n : neighbour)
        if (n.x >= 0 && n.x < width_ && n.y >= 0 && n.y < height_)
            count += FillFrom(n.x, n.y, id, seedDepth);
    return count;
}

void IslandLabelling::Pass(int minimumSize) {
    for (std::size_t seed = 0; seed < cells_; ++seed) {
        if (label_[seed] != 0 || !Valid(seed))
            continue;
        sizes_.push_back(Flood(seed, int(sizes_.size())));
    }
    for (std::size_t e = 0; e < cells_; ++e)
        if (label_[e] != 0 && sizes_[std::size_t(label_[e])] < minimumSize)
            depth_[e] = kDepthUnknown;
}

} // namespace

namespace {

void RemoveIslandsWith(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                       const EdfFlag* runFlag, std::int32_t* labels) {
    IslandLabelling labelling(depth, width, height, depthCount, labels);
    if (!edf_flag_set(runFlag))
        return;
    labelling.Pass(3 * minimumSize);
    // Equal depths join whatever the seed: plain connected regions, found faster without a fill.
    if (edf_flag_set(runFlag))
        RemoveSmallEqualDepthRegions(depth, width, height, minimumSize, labels);
}

} // namespace

void RemoveDepthIslands(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                        const EdfFlag* runFlag) {
    HugePageVector<std::int32_t> labels(std::size_t(width) * std::size_t(height));
    RemoveIslandsWith(depth, width, height, depthCount, minimumSize, runFlag, labels.data());
}

void RemoveDepthIslands(const EdfStepContext& step, int depthCount, int minimumSize) {
    // The labels go in a work plane: the votes' planes are done with by now, and their memory is
    // already backed, which fresh memory is not.
    const EdfPlanePins pins(step.planes, {kPlaneDepth, kPlaneScratch0});
    if (pins.complete())
        RemoveIslandsWith(step.planes.Bound(kPlaneDepth), step.frame.paddedWidth, step.frame.paddedHeight,
                          depthCount, minimumSize, step.runFlag, step.planes.BoundSigned(kPlaneScratch0));
}
