/*
 * Sorts a layer set's selection into one case by trying the tests in a fixed order, and that order
 * matters: two selected shapes that make up a whole group are reported as the group, not as a
 * pair. The results carry plain pointers and own nothing. ShapeExists stands apart from this and
 * tells whether a held pointer still matches a shape in an open set.
 */
#include "measure/panes/properties/property_subject.h"

#include "measure/model/layer_set.h"

#include <algorithm>

namespace {

// Goes through the shape's own layer pointer; a null shape or a layer that is not a CLayer gives
// null.
ShapeGroup* GroupOfShape(const Shape* shape) {
    auto* layer = shape ? dynamic_cast<CLayer*>(shape->layer) : nullptr;
    if (!layer)
        return nullptr;
    for (ShapeGroup& group : layer->groups())
        if (std::find(group.members.begin(), group.members.end(), shape) != group.members.end())
            return &group;
    return nullptr;
}

} // namespace

ShapeGroup* FindSelectedGroup(LayerSet& set) {
    const auto& selected = set.selection().selected;
    if (selected.empty())
        return nullptr;
    ShapeGroup* group = GroupOfShape(selected.front());
    // With equal sizes it is enough that every member is selected: members A, B against selection
    // A, C agree in size, but B fails the loop below.
    if (!group || group->typeGuid.empty() || group->members.size() != selected.size())
        return nullptr;
    for (Shape* member : group->members)
        if (!set.selection().Contains(member))
            return nullptr;
    return group;
}

SelectedSubject FindSelectedSubject(LayerSet* set) {
    SelectedSubject subject;
    if (!set)
        return subject;
    const auto& selected = set->selection().selected;
    if (selected.size() == 1) {
        subject.kind = SelectedSubject::Kind::Object;
        subject.object = selected.front();
    } else if (ShapeGroup* group = FindSelectedGroup(*set)) {
        subject.kind = SelectedSubject::Kind::Composite;
        subject.group = group;
    } else if (selected.size() == 2) {
        subject.kind = SelectedSubject::Kind::Pair;
        subject.object = selected.front();
        subject.second = *std::next(selected.begin());
    }
    return subject;
}

// The pointer is only compared, not dereferenced, so the shape it once named may already be gone.
bool ShapeExists(const Shape* shape) {
    if (!shape)
        return false;
    for (const LayerSet* set : AllLayerSets())
        for (const auto& layer : set->layers())
            for (const auto& owned : layer->shapes())
                if (owned.get() == shape)
                    return true;
    return false;
}
