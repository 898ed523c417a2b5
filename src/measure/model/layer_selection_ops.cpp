/*
 * Changes which shapes of the current layer are selected, and deletes or reorders the selected
 * ones. The selection holds plain pointers to shapes the layer owns, so it has to be emptied
 * before those shapes are destroyed. Groups are treated as units when picking and moving. Changes
 * are followed by a repaint and a broadcast so that listeners can catch up.
 */
#include "measure/model/layer_selection_ops.h"

#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"

#include <algorithm>

namespace {

const ShapeGroup* GroupOf(CLayer& layer, const Shape* shape) {
    for (const ShapeGroup& g : layer.groups())
        if (std::find(g.members.begin(), g.members.end(), shape) != g.members.end())
            return &g;
    return nullptr;
}

void AnnounceSelection(LayerSet& set) {
    BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, set.ViewWindow());
    if (!set.selection().selected.empty())
        BroadcastMeasureEvent(&set, MeasureEvent::SelectionNotEmpty, nullptr);
    set.RepaintView();
}

// Keeps the selection free of duplicates, which matters when adding to an existing one; the order
// of picking is preserved.
void AddOnce(LayerSelection& sel, Shape* s) {
    if (!sel.Contains(s))
        sel.selected.push_back(s);
}

} // namespace

void SelectWithGroup(LayerSet& set, Shape* shape, bool add) {
    CLayer* layer = set.currentLayer();
    if (!layer || !shape)
        return;
    LayerSelection& sel = set.selection();
    if (!add)
        sel.selected.clear();
    if (const ShapeGroup* g = GroupOf(*layer, shape))
        for (Shape* m : g->members)
            AddOnce(sel, m);
    else
        AddOnce(sel, shape);
    AnnounceSelection(set);
}

void SelectInRect(LayerSet& set, RECT r, bool add) {
    CLayer* layer = set.currentLayer();
    if (!layer)
        return;
    // A rectangle dragged up or to the left arrives with its edges swapped, so they are sorted
    // before the hit tests.
    const RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
    LayerSelection& sel = set.selection();
    if (!add)
        sel.selected.clear();
    for (const auto& s : layer->shapes())
        if (s->IsInRect(n))
            AddOnce(sel, s.get());
    AnnounceSelection(set);
}

void SelectAllInLayer(LayerSet& set) {
    CLayer* layer = set.currentLayer();
    if (!layer)
        return;
    LayerSelection& sel = set.selection();
    sel.selected.clear();
    for (const auto& s : layer->shapes())
        sel.selected.push_back(s.get());
    AnnounceSelection(set);
}

int ClickSelect(LayerSet& set, Shape* shape, POINT image) {
    CLayer* layer = set.currentLayer();
    if (!layer)
        return -1;
    LayerSelection& sel = set.selection();
    // Copied so that listeners hear only of a real change; clicking the same shape again just
    // repaints, even if a different part was hit.
    const std::list<Shape*> before = sel.selected;
    sel.selected.clear();
    sel.hitPart = -1;
    if (shape) {
        if (const ShapeGroup* g = GroupOf(*layer, shape)) {
            for (Shape* m : g->members)
                AddOnce(sel, m);
        } else {
            // Only an ungrouped shape is tested for the part under the point, and a miss leaves
            // the selection empty. For a group the result stays -1 although its members are
            // selected.
            sel.hitPart = shape->Editing().HitTestPart(image);
            if (sel.hitPart >= 0)
                sel.selected.push_back(shape);
        }
    }
    if (sel.selected != before)
        AnnounceSelection(set);
    else
        set.RepaintView();
    return sel.hitPart;
}

void DeleteSelection(LayerSet& set) {
    CLayer* layer = set.currentLayer();
    if (!layer)
        return;
    LayerSelection& sel = set.selection();
    std::vector<std::int32_t> positions;
    std::vector<Shape*> doomed;
    // All positions are taken before anything is destroyed, since each removal would shift the
    // later ones. Selected shapes that are not in the current layer are skipped.
    for (Shape* s : sel.selected) {
        const int i = layer->IndexOfShape(s);
        if (i >= 0) {
            positions.push_back(i);
            doomed.push_back(s);
        }
    }
    if (doomed.empty())
        return;
    std::sort(positions.begin(), positions.end());
    sel.selected.clear();
    sel.currentItem = -1;
    for (Shape* s : doomed)
        layer->DestroyShape(s);
    set.RepaintView();
    // The event carries the positions from before the removal, in ascending order. They point into
    // a local vector, so they are valid only until this function returns.
    const ShapeChangeInfo info{0, std::uint32_t(positions.size()), set.GetLayerIndex(layer), 0,
                               positions.data()};
    BroadcastMeasureEvent(&set, MeasureEvent::ShapesRemoved, &info);
}

// Succeeds for one ungrouped shape or for shapes that all belong to one group. Selecting part of a
// group is enough to get the range of the whole group.
bool SingleSelectionRange(const LayerSet& set, int* first, int* last) {
    CLayer* layer = set.currentLayer();
    const LayerSelection& sel = set.selection();
    if (!layer || sel.selected.empty())
        return false;
    const Shape* head = sel.selected.front();
    const ShapeGroup* g = GroupOf(*layer, head);
    if (!g) {
        if (sel.selected.size() != 1)
            return false;
        *first = *last = layer->IndexOfShape(head);
        return *first >= 0;
    }
    for (const Shape* s : sel.selected)
        if (std::find(g->members.begin(), g->members.end(), s) == g->members.end())
            return false;
    // Starting values beyond any real index let the first member set both ends. A member missing
    // from the layer gives a negative low end, which the final test rejects.
    int lo = 1 << 30, hi = -1;
    for (const Shape* m : g->members) {
        const int i = layer->IndexOfShape(m);
        lo = std::min(lo, i);
        hi = std::max(hi, i);
    }
    *first = lo;
    *last = hi;
    return lo >= 0 && hi >= lo;
}

bool MoveSelectionInZOrder(LayerSet& set, ZOrderMove move) {
    CLayer* layer = set.currentLayer();
    int first = 0, last = 0;
    if (!layer || !SingleSelectionRange(set, &first, &last))
        return false;
    const int n = int(layer->shapes().size());
    const int span = last - first + 1;
    // The neighbour stepped over may itself be a group: a step passes the whole of it.
    auto extentAt = [&](int i, bool upward) {
        const auto it = std::next(layer->shapes().begin(), i);
        const ShapeGroup* g = GroupOf(*layer, it->get());
        if (!g)
            return 1;
        int lo = n, hi = -1;
        for (const Shape* m : g->members) {
            const int k = layer->IndexOfShape(m);
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        }
        // Counts the places from the neighbour to the far end of its group. Going up from index 3
        // into a group at 3 to 5 gives 3.
        return upward ? hi - i + 1 : i - lo + 1;
    };
    int to = first;
    switch (move) {
    case ZOrderMove::Top:
        // The target is the new index of the range's first shape: with 6 shapes and a span of 2,
        // the top is 4, filling places 4 and 5.
        to = n - span;
        break;
    case ZOrderMove::Bottom:
        to = 0;
        break;
    case ZOrderMove::Up:
        if (last + 1 < n)
            to = first + extentAt(last + 1, true);
        break;
    case ZOrderMove::Down:
        if (first > 0)
            to = first - extentAt(first - 1, false);
        break;
    }
    // A range already at its end leaves the target equal to its start, so nothing is moved or
    // announced.
    if (to == first || !layer->MoveShapes(first, last, to))
        return false;
    set.RepaintView();
    BroadcastMeasureEvent(&set, MeasureEvent::DrawingOrderChanged, nullptr);
    return true;
}
