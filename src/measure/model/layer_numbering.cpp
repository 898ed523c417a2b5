/*
 * Caches each shape's place in a layer's list and its running number within its name group.
 * Queries rebuild the cache through Number once it has been invalidated, and Number replays the
 * list through Appended, so both paths count alike.
 */
#include "measure/model/layer_numbering.h"

#include "measure/objects/shape.h"

#include <algorithm>
#include <iterator>

namespace {
// Name groups are small numbers; anything else is counted with the last one.
int GroupSlot(int group, int groups) {
    return std::clamp(group, 0, groups - 1);
}
} // namespace

void LayerNumbering::Number(const std::list<std::unique_ptr<Shape>>& shapes) {
    order_.clear();
    ordinals_.clear();
    order_.reserve(shapes.size());
    ordinals_.reserve(shapes.size());
    std::fill(std::begin(groupCounts_), std::end(groupCounts_), 0);
    // Set before the loop, because Appended ignores shapes while the numbering is invalid.
    valid_ = true;
    for (const auto& s : shapes)
        Appended(s.get());
}

void LayerNumbering::Appended(const Shape* shape) {
    if (!valid_)
        return;
    // The hint is the index the shape is about to take in order_, which lets Find skip the linear
    // search.
    shape->layerPositionHint = int(order_.size());
    order_.push_back(shape);
    ordinals_.push_back(++groupCounts_[GroupSlot(shape->GetAutoNameIndex(), kGroups)]);
}

// The shape's hint names its place; a shape whose hint is stale is looked for.
int LayerNumbering::Find(const Shape* shape) const {
    const int hint = shape->layerPositionHint;
    if (hint >= 0 && hint < int(order_.size()) && order_[std::size_t(hint)] == shape)
        return hint;
    const auto it = std::find(order_.begin(), order_.end(), shape);
    return it == order_.end() ? -1 : int(it - order_.begin());
}

int LayerNumbering::PositionOf(const Shape* shape, const std::list<std::unique_ptr<Shape>>& shapes) {
    if (!valid_)
        Number(shapes);
    return Find(shape);
}

int LayerNumbering::OrdinalOf(const Shape* shape, int nameGroup,
                              const std::list<std::unique_ptr<Shape>>& shapes) {
    if (!valid_)
        Number(shapes);
    const int position = Find(shape);
    // An unlisted shape gets the number it would have if appended now: 4 when its group already
    // counts 3.
    if (position < 0)
        return 1 + groupCounts_[GroupSlot(nameGroup, kGroups)];
    return ordinals_[std::size_t(position)];
}
