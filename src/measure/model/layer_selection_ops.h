#pragma once
// Selection and drawing-order operations on the current layer of a layer set: picking by click
// (with the object's composite group), by rectangle and all at once, removal of the selection and
// the four z-order moves of the single selected object or group.

#include "measure/objects/shape.h"

class LayerSet;

// Selects `shape` and the other members of its group; `add` keeps the previous selection.
void SelectWithGroup(LayerSet& set, Shape* shape, bool add);
// Selects the current layer's objects lying wholly inside `imageRect` (any corner order); `add`
// keeps the previous selection.
void SelectInRect(LayerSet& set, RECT imageRect, bool add);
void SelectAllInLayer(LayerSet& set);
// A click on `shape` (none: the selection empties): it alone becomes the selection, and the part of
// it under `image` is kept for a part drag. A grouped object is selected whole and has no part; an
// ungrouped one is selected only when a part is hit. Returns the part, -1 for none.
int ClickSelect(LayerSet& set, Shape* shape, POINT image);
// Removes the selected objects of the current layer with one removal event.
void DeleteSelection(LayerSet& set);

enum class ZOrderMove { Top, Bottom, Up, Down };
// The selected object, or the group every selected object belongs to: its first and last
// positions in the current layer; false when the selection is not one object or one group.
bool SingleSelectionRange(const LayerSet& set, int* first, int* last);
// Moves the single selected object or group; false when there is none or nothing moved.
bool MoveSelectionInZOrder(LayerSet& set, ZOrderMove move);
