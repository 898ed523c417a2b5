#pragma once
// Combine and Uncombine of the selected objects of a layer set's current layer, offered by the
// measurement panes module (ModuleHost::Offer) for the image view's commands.

#include "measure/model/layer_set.h"

class ObjectCombiner {
public:
    virtual ~ObjectCombiner() = default;
    // Combine (true): the selected objects become one plain group in selection order. Uncombine
    // (false): every group whose first member is selected goes. False when nothing changed.
    virtual bool CombineSelection(LayerSet& set, bool combine) = 0;
    // Whether the selection is exactly the members of one plain group.
    virtual bool IsSelectionOneGroup(const LayerSet& set) const = 0;
    // A copy of the layer's first group holding the object, or an empty group.
    virtual ShapeGroup FindGroupOfShape(CLayer& layer, const Shape* shape) const = 0;
};
