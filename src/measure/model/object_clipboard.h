#pragma once
// The measurement objects' clipboard block: the measurement clipboard tag with its NUL, the object
// count, the object records in the current measurement-file encoding, the group count and the group
// records, whose member indices are positions among the block's objects (-1 for a member that was
// not copied). Copy writes it for the selection, or the whole current layer when nothing is
// selected; Paste reads it with the bounded reader and adds the objects on top of the current
// layer, selected, at the positions they were copied from.

#include "measure/model/layer_set.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// What a block holds once read: the objects in block order and the groups that resolved.
struct ClipboardObjects {
    std::vector<std::unique_ptr<Shape>> shapes;
    std::vector<ShapeGroup> groups; // members point into `shapes`
};

// The block for these objects of `layer` in this order; the groups travelling along are those whose
// first member is copied. Empty for no object or when a record cannot be written.
std::vector<std::uint8_t> WriteObjectClipboard(const CLayer& layer, const std::vector<const Shape*>& shapes);
// Reads a whole block; false, with nothing in `out`, when it is foreign or cut short anywhere. A
// group naming a member that is not in the block is read whole and left out.
bool ReadObjectClipboard(std::span<const std::uint8_t> block, ShapeOwner* layer, ClipboardObjects* out);

// The block of the current layer's selection, or of every object of the layer when nothing is
// selected; empty without a current layer or objects.
std::vector<std::uint8_t> CopyObjects(const LayerSet& set);
// Adds a block's objects on top of the current layer as the new selection (objects-added and
// selection events, change callback); false when nothing was pasted.
bool PasteObjects(LayerSet& set, std::span<const std::uint8_t> block);
