/*
 * Keeps the composite object being drawn as the last group of its layer: shapes are appended as
 * they are drawn, and the group is then either closed and selected or deleted with its shapes.
 * OpenGroup derives the open state from that last group's complete flag, so there is no separate
 * state to keep in step.
 */
#include "measure/model/composite_groups.h"

#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"

namespace {

ShapeGroup* OpenGroup(CLayer& layer) {
    auto& groups = layer.groups();
    return !groups.empty() && !groups.back().complete ? &groups.back() : nullptr;
}

} // namespace

void AddToOpenGroup(CLayer& layer, Shape* shape, const std::string& typeGuid) {
    ShapeGroup* open = OpenGroup(layer);
    if (!open) {
        layer.groups().push_back(ShapeGroup{typeGuid, false, {}, QString(), {}});
        open = &layer.groups().back();
    }
    open->members.push_back(shape);
}

void DeleteOpenGroup(LayerSet& set) {
    CLayer* layer = set.currentLayer();
    ShapeGroup* open = layer ? OpenGroup(*layer) : nullptr;
    if (!open)
        return;
    // The members are copied because pop_back destroys the list that holds them.
    const std::vector<Shape*> members = open->members;
    layer->groups().pop_back();
    // The positions are all taken before the first shape is destroyed, since each removal would
    // shift the indices of later shapes.
    std::vector<std::int32_t> positions;
    for (Shape* m : members)
        positions.push_back(layer->IndexOfShape(m));
    for (Shape* m : members) {
        set.selection().Remove(m);
        if (layer->IndexOfShape(m) >= 0)
            layer->DestroyShape(m);
    }
    set.layoutDirty = true;
    set.RepaintView();
    const ShapeChangeInfo info{0, std::uint32_t(positions.size()), set.GetLayerIndex(layer), 0,
                               positions.data()};
    BroadcastMeasureEvent(&set, MeasureEvent::ShapesRemoved, &info);
}

bool CloseOpenGroup(LayerSet& set) {
    CLayer* layer = set.currentLayer();
    ShapeGroup* open = layer ? OpenGroup(*layer) : nullptr;
    if (!open)
        return false;
    open->complete = true;
    if (!open->members.empty())
        SelectWithGroup(set, open->members.back(), false);
    set.layoutDirty = true;
    set.RepaintView();
    BroadcastMeasureEvent(&set, MeasureEvent::CompositeFinished, nullptr);
    return true;
}
