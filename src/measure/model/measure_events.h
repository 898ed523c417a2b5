#pragma once
// The one path of measurement change events. Every change of a layer set or its objects goes
// through BroadcastMeasureEvent, which reaches, always in this order, the layer list, the
// measurement list and the property pane (each registered in its slot), then the observers, and
// last the application's measurement callback. Each pane reacts as MeasureReactionsTo says. While a
// set is being parsed the process-wide mute flag suppresses every event.

#include "measure/objects/measure_event_types.h"

#include <functional>

class LayerSet;
class QObject;
class Shape;

void BroadcastMeasureEvent(LayerSet* set, MeasureEvent code, const void* detail);

bool MeasureEventsMuted();
// Mutes events for its lifetime (the parser of a layer set uses it).
class MeasureEventMute {
public:
    MeasureEventMute();
    ~MeasureEventMute();
    MeasureEventMute(const MeasureEventMute&) = delete;
    MeasureEventMute& operator=(const MeasureEventMute&) = delete;
};

LayerSet* ActiveLayerSet();
// Changing the active set calls the refresher (the measurement pane shows the active set's layer).
void SetActiveLayerSet(LayerSet* set);
using ActiveLayerSetRefresher = std::function<void(LayerSet*)>;
void SetActiveLayerSetRefresher(ActiveLayerSetRefresher refresher);
// Further listeners of the active set's changes (called after the refresher); an id for removal.
int AddActiveLayerSetListener(ActiveLayerSetRefresher listener);
void RemoveActiveLayerSetListener(int id);

using MeasureEventReceiver = std::function<void(LayerSet*, MeasureEvent, const void*)>;

// The panes' fixed places in the broadcast order.
enum class MeasurePaneSlot { LayerList, MeasureList, PropertyPane, Count };
// Fills or (with an empty receiver) clears a pane's place.
void SetMeasurePaneReceiver(MeasurePaneSlot slot, MeasureEventReceiver receiver);
// A further receiver in a pane's place (after the one set above), for panes that may exist more
// than once; an id for RemoveMeasureEventReceiver.
int AddMeasurePaneReceiver(MeasurePaneSlot slot, MeasureEventReceiver receiver);

// A layer rename has no code of its own: the layer list's receivers, then the property pane's, then
// the application callback with code 5 and the layer's index. Receivers register under their pane's
// slot (the measurement list takes none); an id for removal.
using LayerRenameReceiver = std::function<void(LayerSet*)>;
int AddLayerRenameReceiver(MeasurePaneSlot slot, LayerRenameReceiver receiver);
void RemoveLayerRenameReceiver(int id);
void AnnounceLayerRename(LayerSet& set, int index);

// An observer of every event, called after the panes; returns an id for removing it.
int AddMeasureEventReceiver(MeasureEventReceiver receiver);
void RemoveMeasureEventReceiver(int id);

// What each pane does for a code. "Active only": only when the event's set is the active one.
enum class LayerListReaction { None, ResetRows, InsertLastRow, DeleteLastRow, RedrawAll };
enum class MeasureListReaction { None, ResetRows, SyncRowCount, RedrawAll, ShowSelectedRow, RedrawShapeRows };
enum class PropertyPaneReaction {
    None,
    RebuildEvenHidden,
    Rebuild,
    RefreshCalculatedValues,
    UpdateValues, // with the detail's values-only flag (1 without a detail)
    RefreshItems,
    ForgetAndRebuild,
};
struct MeasureReactions {
    LayerListReaction layerList = LayerListReaction::None;
    bool layerListActiveOnly = false;
    MeasureListReaction measureList = MeasureListReaction::None;
    bool measureListActiveOnly = false;
    PropertyPaneReaction propertyPane = PropertyPaneReaction::None; // while it is visible
};
MeasureReactions MeasureReactionsTo(MeasureEvent code);

// The application's measurement callback: code, the set's view window (or none), detail.
using MeasureEventCallbackFn = std::function<void(MeasureEvent, QObject*, const void*)>;
void SetMeasureEventCallback(MeasureEventCallbackFn callback);
void CallMeasureEventCallback(MeasureEvent code, QObject* view, const void* detail);

// The refresh after one shape's geometry changed (list rows and property pane), set by the panes.
using ShapeChangedReceiver = std::function<void(LayerSet*, const Shape*, const struct ShapeChangeInfo&)>;
void SetShapeChangedReceiver(ShapeChangedReceiver receiver);
void NotifyShapeChangedEvent(LayerSet* set, const Shape* shape, const ShapeChangeInfo& info);
// Further receivers of one shape's change (called after the one above); an id for removal.
int AddShapeChangedListener(ShapeChangedReceiver listener);
void RemoveShapeChangedListener(int id);

// Makes a slot in use the current length unit; out of range or already current: nothing.
void SelectLengthUnit(int slot);
