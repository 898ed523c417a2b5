#pragma once
// The hover and click hit test of one layer over an R-tree of its objects' hit extents: only the
// objects whose extent lies near the point get their exact test, topmost first, so the answer is
// the linear top-down scan's. The extents leave out the zoom's hit distance (the query adds it), so
// zooming keeps the tree; any change of the layer's objects marks it stale and the next hit test
// builds it again in one bulk load.

#include "measure/objects/shape.h"

#include <list>
#include <memory>
#include <vector>

class ShapeHitIndex {
public:
    ShapeHitIndex();
    ~ShapeHitIndex();
    ShapeHitIndex(const ShapeHitIndex&) = delete;
    ShapeHitIndex& operator=(const ShapeHitIndex&) = delete;

    void MarkStale() { stale_ = true; }
    bool stale() const { return stale_; }
    // The topmost object of `shapes` (drawing order) whose HitTest takes the point; `hitDistance`
    // is the farthest, in image pixels, any exact test reaches past an object's extent.
    Shape* HitTest(const std::list<std::unique_ptr<Shape>>& shapes, POINT p, double hitDistance);

private:
    struct Tree; // the R-tree, kept out of this header (its headers are heavy)

    void Rebuild(const std::list<std::unique_ptr<Shape>>& shapes);

    std::unique_ptr<Tree> tree_;
    std::vector<Shape*> order_;
    std::vector<int> unbounded_; // positions of objects that cannot bound their hit test
    std::vector<int> candidates_;
    bool stale_ = true;
};
