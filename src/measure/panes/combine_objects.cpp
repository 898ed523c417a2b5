/*
 * Edits the current layer's list of groups according to the selection; the shapes themselves are
 * not touched. The free functions do the work, and LayerObjectCombiner forwards to them behind the
 * ObjectCombiner interface. An empty typeGuid marks a plain group, and combining and the one-group
 * test treat such groups differently from typed ones.
 */
#include "measure/panes/combine_objects.h"

#include "measure/model/layer_set.h"

#include <algorithm>

bool CombineSelection(LayerSet& set) {
    CLayer* layer = set.currentLayer();
    const auto& selected = set.selection().selected;
    if (!layer || selected.size() < 2)
        return false;
    ShapeGroup group;
    group.complete = true;
    group.members.assign(selected.begin(), selected.end());
    // An object belongs to one group at most: its old plain group goes.
    std::erase_if(layer->groups(), [&](const ShapeGroup& g) {
        // One shared member is enough to remove the whole plain group: with A, B and C grouped,
        // combining A and D leaves B and C ungrouped. Typed groups stay, even when they hold a
        // selected object.
        return g.typeGuid.empty() && std::any_of(g.members.begin(), g.members.end(), [&](Shape* m) {
                   return std::find(selected.begin(), selected.end(), m) != selected.end();
               });
    });
    layer->groups().push_back(std::move(group));
    return true;
}

bool UncombineSelection(LayerSet& set) {
    CLayer* layer = set.currentLayer();
    if (!layer)
        return false;
    const LayerSelection& selection = set.selection();
    return std::erase_if(layer->groups(), [&](const ShapeGroup& g) {
               // Only the first member counts, so selecting just a later member leaves the group
               // alone. Typed groups are dissolved too.
               return !g.members.empty() && selection.Contains(g.members.front());
           }) > 0;
}

bool IsSelectionOneGroup(const LayerSet& set) {
    CLayer* layer = set.currentLayer();
    const auto& selected = set.selection().selected;
    if (!layer || selected.empty())
        return false;
    const Shape* first = selected.front();
    for (const ShapeGroup& g : layer->groups()) {
        // The first group that holds the first selected object settles the answer; later groups
        // are not looked at.
        if (std::find(g.members.begin(), g.members.end(), first) == g.members.end())
            continue;
        if (!g.typeGuid.empty() || g.members.size() != selected.size())
            return false;
        // Sorted copies make the comparison independent of the order of selection, and leave the
        // group's own order unchanged.
        std::vector<const Shape*> a(g.members.begin(), g.members.end());
        std::vector<const Shape*> b(selected.begin(), selected.end());
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        return a == b;
    }
    return false;
}

ShapeGroup FindGroupOfShape(CLayer& layer, const Shape* shape) {
    for (const ShapeGroup& g : layer.groups())
        if (std::find(g.members.begin(), g.members.end(), shape) != g.members.end())
            return g;
    // The caller recognises "not found" by the empty member list.
    return {};
}

bool LayerObjectCombiner::CombineSelection(LayerSet& set, bool combine) {
    // The leading :: reaches the free function, which the method of the same name hides here.
    return combine ? ::CombineSelection(set) : UncombineSelection(set);
}

bool LayerObjectCombiner::IsSelectionOneGroup(const LayerSet& set) const {
    return ::IsSelectionOneGroup(set);
}

ShapeGroup LayerObjectCombiner::FindGroupOfShape(CLayer& layer, const Shape* shape) const {
    return ::FindGroupOfShape(layer, shape);
}
