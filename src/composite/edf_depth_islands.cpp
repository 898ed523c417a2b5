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

    // Labels the regions of cells within a frame of their seed; the depths are only read.
    void Label();
    // Whether the cells of a region of equal depth may have been labelled apart: a seed whose
    // depth is past the count joins no neighbour of its own depth.
    bool SplitEqualDepths() const { return unjoinedSeeds_; }
    // Whether cell e lies in a labelled region under `minimumSize` cells.
    bool Small(std::size_t e, int minimumSize) const {
        return label_[e] != 0 && sizes_[std::size_t(label_[e])] < minimumSize;
    }
    // Sets the cells of the labelled regions under `minimumSize` cells unknown.
    void ClearSmall(int minimumSize);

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
    bool unjoinedSeeds_ = false;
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
    unjoinedSeeds_ = true;
    label_[seed] = id;
    int count = 1;
    const Cell neighbour[4] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
    for (const Cell& n : neighbour)
        if (n.x >= 0 && n.x < width_ && n.y >= 0 && n.y < height_)
            count += FillFrom(n.x, n.y, id, seedDepth);
    return count;
}

void IslandLabelling::Label() {
    for (std::size_t seed = 0; seed < cells_; ++seed) {
        if (label_[seed] != 0 || !Valid(seed))
            continue;
        sizes_.push_back(Flood(seed, int(sizes_.size())));
    }
}

void IslandLabelling::ClearSmall(int minimumSize) {
    for (std::size_t e = 0; e < cells_; ++e)
        if (Small(e, minimumSize))
            depth_[e] = kDepthUnknown;
}

} // namespace

namespace {

// The labelled first pass cleared, then the second pass over what it left.
void ClearInTurn(IslandLabelling& labelling, std::uint32_t* depth, int width, int height, int minimumSize,
                 const EdfFlag* runFlag, std::int32_t* labels) {
    labelling.ClearSmall(3 * minimumSize);
    // Equal depths join whatever the seed: plain connected regions, found faster without a fill.
    if (edf_flag_set(runFlag))
        RemoveSmallEqualDepthRegions(depth, width, height, minimumSize, labels);
}

void RemoveIslandsWith(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                       const EdfFlag* runFlag, std::int32_t* labels) {
    IslandLabelling labelling(depth, width, height, depthCount, labels);
    if (!edf_flag_set(runFlag))
        return;
    labelling.Label();
    ClearInTurn(labelling, depth, width, height, minimumSize, runFlag, labels);
}

// The two passes side by side, the second on the depths as they came. A region of equal depth lies
// whole within each region of the first pass that reaches it (that region joins every depth the
// equal one has), so the first pass clears it whole or not at all, and the second pass finds the
// same regions before the first clears as after. Only a seed past the depth count, which joins no
// neighbour of its own depth, can split one: then the second pass runs again after the first.
void RemoveIslandsSideBySide(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                             const EdfFlag* runFlag, std::int32_t* labels, std::int32_t* marks,
                             EdfWorkerPool& workers) {
    IslandLabelling labelling(depth, width, height, depthCount, labels);
    if (!edf_flag_set(runFlag))
        return;
    workers.Run([&](int k, int n) {
        if (k == 0)
            labelling.Label();
        if (k == std::min(1, n - 1))
            MarkSmallEqualDepthRegions(depth, width, height, minimumSize, marks);
    });
    if (labelling.SplitEqualDepths()) {
        ClearInTurn(labelling, depth, width, height, minimumSize, runFlag, labels);
        return;
    }
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    workers.Run([&](int k, int n) {
        const auto [first, end] = EdfCellsOfWorker(cells, k, n);
        for (std::size_t e = first; e < end; ++e)
            if (marks[e] != 0 || labelling.Small(e, 3 * minimumSize))
                depth[e] = kDepthUnknown;
    });
}

} // namespace

void RemoveDepthIslands(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                        const EdfFlag* runFlag) {
    HugePageVector<std::int32_t> labels(std::size_t(width) * std::size_t(height));
    RemoveIslandsWith(depth, width, height, depthCount, minimumSize, runFlag, labels.data());
}

void RemoveDepthIslands(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                        const EdfFlag* runFlag, EdfWorkerPool& workers) {
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    HugePageVector<std::int32_t> labels(cells), marks(cells);
    RemoveIslandsSideBySide(depth, width, height, depthCount, minimumSize, runFlag, labels.data(),
                            marks.data(), workers);
}

void RemoveDepthIslands(const EdfStepContext& step, int depthCount, int minimumSize) {
    // The labels and marks go in work planes: the votes' planes are done with by now, and their
    // memory is already backed, which fresh memory is not.
    const EdfPlanePins pins(step.planes, {kPlaneDepth, kPlaneScratch0, kPlaneScratch0 + 1});
    if (pins.complete())
        RemoveIslandsSideBySide(step.planes.Bound(kPlaneDepth), step.frame.paddedWidth,
                                step.frame.paddedHeight, depthCount, minimumSize, step.runFlag,
                                step.planes.BoundSigned(kPlaneScratch0),
                                step.planes.BoundSigned(kPlaneScratch0 + 1), step.workers);
}
