#pragma once
// Combine and Uncombine of the current layer's selected objects: a plain group (no object type)
// holds them so that they are selected, copied and ordered together; it has no table row.

class LayerSet;

// Appends a plain group of the selected objects in selection order; false with fewer than two.
bool CombineSelection(LayerSet& set);
// Dissolves every group whose first member is selected; false when none was.
bool UncombineSelection(LayerSet& set);
// Whether the selection is exactly the members of one plain group.
bool IsSelectionOneGroup(const LayerSet& set);
