#pragma once
// The one path of measurement change events: the measurement events service. Every change of a
// layer set or its objects goes through BroadcastMeasureEvent, which emits, always in this order,
// the layer list's, the measurement list's and the property pane's signal, then the observers', and
// last the application's, which carries the set's image window. Each pane reacts as
// MeasureReactionsTo says. While a set is being parsed the process-wide mute flag suppresses every
// event. The measurement module offers the service; receivers connect with a context object, so a
// pane that goes hears no more.

#include "measure/objects/measure_event_types.h"

#include <QObject>

class LayerSet;
class Shape;
// The signals carry these by pointer; the headers that connect need not see them whole.
Q_DECLARE_OPAQUE_POINTER(LayerSet*)
Q_DECLARE_OPAQUE_POINTER(const Shape*)

class MeasureEvents final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The stages of one event, in their order (the announcers below emit them).
    void Announce(LayerSet* set, MeasureEvent code, const void* detail);
    // An event for the application alone (a list layout change the panes made themselves).
    void AnnounceToApplication(MeasureEvent code, QObject* window, const void* detail);

signals:
    // The panes' fixed places in the order, then the observers, then the application.
    void forLayerList(LayerSet* set, MeasureEvent code, const void* detail);
    void forMeasureList(LayerSet* set, MeasureEvent code, const void* detail);
    void forPropertyPane(LayerSet* set, MeasureEvent code, const void* detail);
    void observed(LayerSet* set, MeasureEvent code, const void* detail);
    // window: the set's image window, or none.
    void forApplication(MeasureEvent code, QObject* window, const void* detail);

    // A layer rename has no code of its own: the layer list, then the property pane, then the
    // application with LayerAdded and the layer's index as detail.
    void layerRenamedForLayerList(LayerSet* set);
    void layerRenamedForPropertyPane(LayerSet* set);

    // One shape's geometry changed; the ShapesChanged event follows.
    void shapeChanged(LayerSet* set, const Shape* shape, const ShapeChangeInfo& info);

    // The active layer set changed: the measurement list first, then the other panes.
    void activeSetForMeasureList(LayerSet* set);
    void activeLayerSetChanged(LayerSet* set);
};

// The measurement model's events (one for the process, as the active set is); the measurement
// module offers them through the host.
MeasureEvents& TheMeasureEvents();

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
// Changing the active set emits the active-set signals.
void SetActiveLayerSet(LayerSet* set);

void AnnounceLayerRename(LayerSet& set, int index);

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

// One shape's geometry changed (list rows and property pane), then ShapesChanged.
void NotifyShapeChangedEvent(LayerSet* set, const Shape* shape, const ShapeChangeInfo& info);

// Makes a slot in use the current length unit; out of range or already current: nothing.
void SelectLengthUnit(int slot);
