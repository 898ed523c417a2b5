/*
 * Labels the depth map in one raster scan, joins labels where two branches of a region meet, then
 * counts cells per root label and turns the labels into 0/1 marks. The caller's mark array holds
 * the labels meanwhile, so no second full-size array is needed. Removal marks everything first and
 * only then overwrites depths, so region sizes come from unchanged input.
 */
#include "composite/edf_equal_depth_regions.h"

#include "composite/edf_cells.h"

#include <cstddef>
#include <vector>

namespace {

// The rounded depth of a valid cell; -1 for any other.
int DepthKey(std::uint32_t d) {
    if ((d & kDepthValid) == 0 || (d & kDepthUnknown) != 0)
        return -1;
    // Adding 128 before the shift rounds to the nearest step of 256: 383 gives 1, 384 gives 2.
    return int(((d & 0xFFFF) + 128) >> 8);
}

// Label 0 is no region. A label's parent is never larger than the label, so one sweep in label
// order takes every label to its root.
class RegionSets {
public:
    std::int32_t Add() {
        parent_.push_back(std::int32_t(parent_.size()));
        return parent_.back();
    }
    std::int32_t Find(std::int32_t a) {
        while (parent_[std::size_t(a)] != a) {
            // Skips to the grandparent on the way up, which shortens later searches and never
            // raises a parent.
            parent_[std::size_t(a)] = parent_[std::size_t(parent_[std::size_t(a)])];
            a = parent_[std::size_t(a)];
        }
        return a;
    }
    void Join(std::int32_t a, std::int32_t b) {
        a = Find(a);
        b = Find(b);
        // The smaller root wins; Flatten's single sweep depends on that order.
        if (a < b)
            parent_[std::size_t(b)] = a;
        else if (b < a)
            parent_[std::size_t(a)] = b;
    }
    // Every label's root, indexed by label.
    const std::vector<std::int32_t>& Flatten() {
        // Parents come earlier in the sweep and are already final: 0,1,1,2 becomes 0,1,1,1.
        for (std::size_t i = 1; i < parent_.size(); ++i)
            parent_[i] = parent_[std::size_t(parent_[i])];
        return parent_;
    }
    std::size_t size() const { return parent_.size(); }

private:
    std::vector<std::int32_t> parent_{0};
};

} // namespace

void MarkSmallEqualDepthRegions(const std::uint32_t* depth, int width, int height, int minimumSize,
                                std::int32_t* marks) {
    RegionSets sets;
    // The marks' cells hold the labels until the regions' sizes are known.
    std::int32_t* labels = marks;
    // Only the left and upper neighbours are compared, so two rows of keys suffice, swapping roles
    // by the parity of y.
    std::vector<int> keys[2] = {std::vector<int>(std::size_t(width)), std::vector<int>(std::size_t(width))};
    for (int y = 0; y < height; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(width);
        std::vector<int>& key = keys[y % 2];
        const std::vector<int>& keyAbove = keys[(y + 1) % 2];
        for (int x = 0; x < width; ++x) {
            const std::size_t e = row + std::size_t(x);
            const int k = key[std::size_t(x)] = DepthKey(depth[e]);
            if (k < 0) {
                labels[e] = 0;
                continue;
            }
            const std::int32_t left = x > 0 && key[std::size_t(x) - 1] == k ? labels[e - 1] : 0;
            const std::int32_t up =
                y > 0 && keyAbove[std::size_t(x)] == k ? labels[e - std::size_t(width)] : 0;
            // Happens where, say, the two arms of a U, labelled 1 and 2, meet at its base.
            if (left != 0 && up != 0 && left != up)
                sets.Join(left, up);
            labels[e] = left != 0 ? left : up != 0 ? up : sets.Add();
        }
    }
    const std::vector<std::int32_t>& root = sets.Flatten();
    std::vector<std::int32_t> size(sets.size(), 0);
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    for (std::size_t e = 0; e < cells; ++e)
        ++size[std::size_t(root[std::size_t(labels[e])])];
    // Label 0 is tested apart because size[0] counts the cells without a region and could itself
    // be small. Each label is read before its own cell is overwritten. A region of exactly
    // minimumSize cells stays.
    for (std::size_t e = 0; e < cells; ++e)
        marks[e] = labels[e] != 0 && size[std::size_t(root[std::size_t(labels[e])])] < minimumSize ? 1 : 0;
}

void RemoveSmallEqualDepthRegions(std::uint32_t* depth, int width, int height, int minimumSize,
                                  std::int32_t* labels) {
    MarkSmallEqualDepthRegions(depth, width, height, minimumSize, labels);
    const std::size_t cells = std::size_t(width) * std::size_t(height);
    for (std::size_t e = 0; e < cells; ++e)
        if (labels[e] != 0)
            depth[e] = kDepthUnknown;
}
