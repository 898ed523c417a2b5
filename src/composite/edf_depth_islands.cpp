#include "composite/edf_depth_islands.h"

#include "composite/edf_cells.h"

#include <algorithm>
#include <vector>

namespace {

class IslandLabelling {
public:
    IslandLabelling(std::uint32_t* depth, int width, int height, int depthCount)
        : depth_(depth), width_(width), height_(height), depthCount_(depthCount),
          cells_(std::size_t(width) * std::size_t(height)), label_(cells_), visited_(cells_) {}

    // One pass: labels the regions and clears the small ones.
    void Pass(int pass, int minimumSize);

private:
    bool Valid(std::size_t e) const {
        return (depth_[e] & kDepthValid) != 0 && (depth_[e] & kDepthUnknown) == 0;
    }
    int Rounded(std::size_t e) const { return int(((depth_[e] & 0xFFFF) + 128) >> 8); }
    bool Joins(std::size_t e, int pass, int seedDepth) const {
        if (!Valid(e))
            return false;
        const int r = Rounded(e);
        return pass == 0 ? (r > seedDepth - 2 && r < std::min(depthCount_, seedDepth + 2)) : r == seedDepth;
    }
    int Flood(std::size_t seed, int id, int pass);

    std::uint32_t* depth_;
    int width_;
    int height_;
    int depthCount_;
    std::size_t cells_;
    std::vector<std::int32_t> label_;
    std::vector<std::uint32_t> visited_;
    std::vector<std::int32_t> sizes_;
    std::vector<std::uint32_t> stack_;
};

// Labels the region of `seed` with `id`; its size.
int IslandLabelling::Flood(std::size_t seed, int id, int pass) {
    const int seedDepth = Rounded(seed);
    int count = 0;
    stack_.clear();
    stack_.push_back(std::uint32_t(seed));
    visited_[seed] = std::uint32_t(id);
    while (!stack_.empty()) {
        const std::size_t e = stack_.back();
        stack_.pop_back();
        label_[e] = id;
        ++count;
        const int x = int(e % std::size_t(width_)), y = int(e / std::size_t(width_));
        const std::size_t neighbour[4] = {e - 1, e + 1, e - std::size_t(width_), e + std::size_t(width_)};
        const bool inside[4] = {x > 0, x<width_ - 1, y> 0, y < height_ - 1};
        for (int q = 0; q < 4; ++q)
            if (inside[q] && visited_[neighbour[q]] != std::uint32_t(id) &&
                Joins(neighbour[q], pass, seedDepth)) {
                visited_[neighbour[q]] = std::uint32_t(id);
                stack_.push_back(std::uint32_t(neighbour[q]));
            }
    }
    return count;
}

void IslandLabelling::Pass(int pass, int minimumSize) {
    std::fill(label_.begin(), label_.end(), 0);
    std::fill(visited_.begin(), visited_.end(), 0);
    sizes_.assign(1, 0);
    for (std::size_t seed = 0; seed < cells_; ++seed) {
        if (label_[seed] != 0 || !Valid(seed))
            continue;
        sizes_.push_back(Flood(seed, int(sizes_.size()), pass));
    }
    for (std::size_t e = 0; e < cells_; ++e)
        if (label_[e] != 0 && sizes_[std::size_t(label_[e])] < minimumSize)
            depth_[e] = kDepthUnknown;
}

} // namespace

void RemoveDepthIslands(std::uint32_t* depth, int width, int height, int depthCount, int minimumSize,
                        const EdfFlag* runFlag) {
    IslandLabelling labelling(depth, width, height, depthCount);
    for (int pass = 0; pass < 2 && edf_flag_set(runFlag); ++pass)
        labelling.Pass(pass, pass == 0 ? 3 * minimumSize : minimumSize);
}

void RemoveDepthIslands(const EdfStepContext& step, int depthCount, int minimumSize) {
    EdfPlaneLease depth(step.planes, kPlaneDepth);
    if (depth)
        RemoveDepthIslands(depth.cells(), step.frame.paddedWidth, step.frame.paddedHeight, depthCount,
                           minimumSize, step.runFlag);
}
