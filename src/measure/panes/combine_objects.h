#pragma once
// Combine and Uncombine of the current layer's selected objects: a plain group (no object type)
// holds them so that they are selected, copied and ordered together; it has no table row.

#include "measure/model/object_combiner.h"

// Appends a plain group of the selected objects in selection order; false with fewer than two.
bool CombineSelection(LayerSet& set);
// Dissolves every group whose first member is selected; false when none was.
bool UncombineSelection(LayerSet& set);
// Whether the selection is exactly the members of one plain group.
bool IsSelectionOneGroup(const LayerSet& set);
// A copy of the layer's first group holding the object, or an empty group.
ShapeGroup FindGroupOfShape(CLayer& layer, const Shape* shape);

// The service form of the three operations above.
class LayerObjectCombiner final : public ObjectCombiner {
public:
    bool CombineSelection(LayerSet& set, bool combine) override;
    bool IsSelectionOneGroup(const LayerSet& set) const override;
    ShapeGroup FindGroupOfShape(CLayer& layer, const Shape* shape) const override;
};
