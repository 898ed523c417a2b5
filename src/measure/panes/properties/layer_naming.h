#pragma once
// Names in the layer lists: row 0 is the background (the image itself), row k layer k - 1; a layer
// without a name of its own shows its default name. New and renamed layers are checked against
// every layer's own name and the background's name, and the show/hide dialog's flags are applied.

#include <QString>

#include <functional>
#include <vector>

class LayerSet;
class QObject;

constexpr int kLayerNameMaxUnits = 62;

// The name a list shows for a row; empty for a row beyond the layers.
QString LayerRowName(const LayerSet& set, int row);
// A layer's own name, or its default name when it has none.
QString LayerShownName(const LayerSet& set, int layerIndex);
// Whether a non-empty name equals a layer's own name or else the background's name.
bool IsLayerNameTaken(const LayerSet& set, const QString& name);

// A layer dialog's choice turned into a layer index: entry 0 (the background) or none gives -1.
inline int LayerIndexOfCurrentEntry(int entry) {
    return entry <= 0 ? -1 : entry - 1;
}

// Adds a layer named `name` (empty: its default name) after asking when the name is taken
// (`askSameName` answering false stops); the set's change callback runs. False when not added.
bool AddNamedLayer(LayerSet& set, const QString& name, const std::function<bool()>& askSameName);
// Renames layer `index` to `name` unless it is taken and `askSameName` says no; then the change
// callback runs and the rename is announced. False when the index is out of range.
bool RenameLayer(LayerSet& set, int index, const QString& name, const std::function<bool()>& askSameName);

// Writes the show/hide dialog's flags into every layer except the current one, each announced
// with event 7 (changed or not).
void ApplyLayerVisibility(LayerSet& set, const std::vector<bool>& visible);
