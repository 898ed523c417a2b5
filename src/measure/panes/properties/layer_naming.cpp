/*
 * Maps list rows to layer names and carries out adding, renaming and showing or hiding layers on
 * the set. Adding and renaming both cut the name first, then test it against the names in use and
 * ask the user about a duplicate. After a change the set's callback and repaint bring the views up
 * to date.
 */
#include "measure/panes/properties/layer_naming.h"

#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"

QString LayerShownName(const LayerSet& set, int index) {
    if (index < 0 || index >= int(set.layers().size()))
        return QString();
    const CLayer& layer = *set.layers()[std::size_t(index)];
    return layer.name().isEmpty() ? layer.displayText() : layer.name();
}

QString LayerRowName(const LayerSet& set, int row) {
    // Row 3 reads layer 2; a negative row becomes a negative index and gives an empty name.
    return row == 0 ? GetBackgroundLayerName() : LayerShownName(set, row - 1);
}

bool IsLayerNameTaken(const LayerSet& set, const QString& name) {
    if (name.isEmpty())
        return false;
    // Own names are compared, not the default text shown for an unnamed layer.
    for (const auto& layer : set.layers())
        if (layer->name() == name)
            return true;
    return name == GetBackgroundLayerName();
}

bool AddNamedLayer(LayerSet& set, const QString& name, const std::function<bool()>& askSameName) {
    // Cutting comes before the test so that the name compared is the name stored: two long names
    // alike in their first 62 units count as equal.
    const QString cut = name.left(kLayerNameMaxUnits);
    if (IsLayerNameTaken(set, cut) && !(askSameName && askSameName()))
        return false;
    // A null name asks for the default name.
    set.AddLayer(cut.isEmpty() ? nullptr : &cut);
    set.CallChangeCallback();
    set.RepaintView();
    return true;
}

bool RenameLayer(LayerSet& set, int index, const QString& name, const std::function<bool()>& askSameName) {
    if (index < 0 || index >= int(set.layers().size()))
        return false;
    CLayer& layer = *set.layers()[std::size_t(index)];
    const QString cut = name.left(kLayerNameMaxUnits);
    // The layer's present name is let through first, since the search would otherwise find the
    // layer itself and ask about a duplicate.
    if (cut != layer.name() && !(IsLayerNameTaken(set, cut) && !(askSameName && askSameName())))
        layer.SetName(cut);
    set.CallChangeCallback();
    set.RepaintView();
    AnnounceLayerRename(set, index);
    return true;
}

void ApplyLayerVisibility(LayerSet& set, const std::vector<bool>& visible) {
    // The shorter of the two lists ends the loop, so layers without a flag keep their state.
    for (int i = 0; i < int(set.layers().size()) && i < int(visible.size()); ++i) {
        if (i == set.currentIndex())
            continue;
        set.layers()[std::size_t(i)]->visible = visible[std::size_t(i)];
        set.RepaintView();
        set.CallChangeCallback();
        const std::int32_t detail = i;
        BroadcastMeasureEvent(&set, MeasureEvent::LayerVisibility, &detail);
    }
}
