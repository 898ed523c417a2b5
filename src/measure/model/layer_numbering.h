#pragma once
// A layer's numbering of its objects: each object's position in drawing order and its ordinal among
// the objects of its automatic-name group ("L3"). Built in one pass when first asked after a change
// of the list and extended in place when an object is appended, so naming or locating every object
// of a long list stays linear instead of recounting the list for each one.

#include <list>
#include <memory>
#include <vector>

class Shape;

class LayerNumbering {
public:
    // The list changed in some other way than an append: number it afresh when next asked.
    void Forget() { valid_ = false; }
    // The shape was appended to the list `shapes`.
    void Appended(const Shape* shape);
    // Position in drawing order, or -1 when the shape is not in the list.
    int PositionOf(const Shape* shape, const std::list<std::unique_ptr<Shape>>& shapes);
    // 1 + the objects of the shape's name group before it (all of the group when it is not in the
    // list).
    int OrdinalOf(const Shape* shape, int nameGroup, const std::list<std::unique_ptr<Shape>>& shapes);

private:
    static constexpr int kGroups = 32;
    void Number(const std::list<std::unique_ptr<Shape>>& shapes);
    int Find(const Shape* shape) const;

    bool valid_ = false;
    std::vector<const Shape*> order_;
    std::vector<int> ordinals_;
    int groupCounts_[kGroups] = {};
};
