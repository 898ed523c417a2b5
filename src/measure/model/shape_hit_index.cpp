/*
 * Answers which object lies under a point by narrowing the layer to a few candidates and giving
 * those the exact test. Rebuild numbers the objects in drawing order and puts each number either
 * in the tree or in the unbounded list. HitTest rebuilds when needed, merges both sources and
 * tries the highest number first.
 */
#include "measure/model/shape_hit_index.h"

#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <functional>
#include <utility>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {
using Corner = bg::model::point<double, 2, bg::cs::cartesian>;
using Box = bg::model::box<Corner>;
using Entry = std::pair<Box, int>; // an object's extent and its position in drawing order
} // namespace

struct ShapeHitIndex::Tree {
    bgi::rtree<Entry, bgi::quadratic<16>> rtree;
};

ShapeHitIndex::ShapeHitIndex() : tree_(std::make_unique<Tree>()) {}
// Defined here because the unique_ptr can only destroy Tree where its type is complete.
ShapeHitIndex::~ShapeHitIndex() = default;

void ShapeHitIndex::Rebuild(const std::list<std::unique_ptr<Shape>>& shapes) {
    order_.clear();
    unbounded_.clear();
    std::vector<Entry> entries;
    entries.reserve(shapes.size());
    for (const auto& s : shapes) {
        const int position = int(order_.size());
        order_.push_back(s.get());
        RECT e;
        if (s->GetHitExtent(&e))
            entries.push_back({Box(Corner(e.left, e.top), Corner(e.right, e.bottom)), position});
        else
            unbounded_.push_back(position);
    }
    // The range constructor packs the tree in one pass, far quicker than inserting one by one.
    tree_->rtree = decltype(tree_->rtree)(entries.begin(), entries.end());
    stale_ = false;
}

Shape* ShapeHitIndex::HitTest(const std::list<std::unique_ptr<Shape>>& shapes, POINT p, double hitDistance) {
    // The size check catches additions and removals; a replacement that keeps the count needs
    // MarkStale, or order_ would hold a dangling pointer.
    if (stale_ || order_.size() != shapes.size())
        Rebuild(shapes);
    // A point (100, 50) with distance 3 queries 97..103 by 47..53.
    const Box near(Corner(p.x - hitDistance, p.y - hitDistance),
                   Corner(p.x + hitDistance, p.y + hitDistance));
    candidates_.assign(unbounded_.begin(), unbounded_.end());
    for (auto it = tree_->rtree.qbegin(bgi::intersects(near)); it != tree_->rtree.qend(); ++it)
        candidates_.push_back(it->second);
    // Tree results come in no useful order; 2, 7, 4 becomes 7, 4, 2.
    std::sort(candidates_.begin(), candidates_.end(), std::greater<>());
    for (int position : candidates_)
        if (order_[std::size_t(position)]->Editing().HitTest(p))
            return order_[std::size_t(position)];
    return nullptr;
}
