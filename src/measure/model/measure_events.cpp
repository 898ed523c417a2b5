/*
 * Delivers measurement changes to the panes, the observers and the application, and holds two
 * process-wide values: the mute count and the active layer set. Changes enter through the
 * broadcast and notify functions, which drop them while muted, and leave as signals in a fixed
 * order. What a pane should do for a code is looked up in a separate table, which emits nothing.
 */
#include "measure/model/measure_events.h"

#include "measure/model/layer_set.h"
#include "measure/objects/units.h"

#include <cstdint>

namespace {
// A count rather than a flag, so an inner mute that ends does not lift an outer one.
int g_muted = 0;
LayerSet* g_active = nullptr;
} // namespace

MeasureEvents& TheMeasureEvents() {
    static MeasureEvents events;
    return events;
}

// The set may be null, as for a unit change that concerns no single set; the application then gets
// no window.
void MeasureEvents::Announce(LayerSet* set, MeasureEvent code, const void* detail) {
    // A receiver disconnected while the event runs hears no more (Qt skips it).
    emit forLayerList(set, code, detail);
    emit forMeasureList(set, code, detail);
    emit forPropertyPane(set, code, detail);
    emit observed(set, code, detail);
    AnnounceToApplication(code, set ? set->ViewWindow() : nullptr, detail);
}

void MeasureEvents::AnnounceToApplication(MeasureEvent code, QObject* window, const void* detail) {
    emit forApplication(code, window, detail);
}

bool MeasureEventsMuted() {
    return g_muted != 0;
}
MeasureEventMute::MeasureEventMute() {
    ++g_muted;
}
MeasureEventMute::~MeasureEventMute() {
    --g_muted;
}

LayerSet* ActiveLayerSet() {
    return g_active;
}
void SetActiveLayerSet(LayerSet* set) {
    const bool changed = set != g_active;
    // Stored before the signals go out, so a receiver that calls ActiveLayerSet already gets the
    // new set. Setting the same set again emits nothing.
    g_active = set;
    if (!changed)
        return;
    MeasureEvents& events = TheMeasureEvents();
    emit events.activeSetForMeasureList(set);
    emit events.activeLayerSetChanged(set);
}

// In each row the flags follow their pane's reaction: the layer list and its active-only flag, the
// measurement list and its flag, then the property pane, which has none.
MeasureReactions MeasureReactionsTo(MeasureEvent code) {
    using L = LayerListReaction;
    using M = MeasureListReaction;
    using P = PropertyPaneReaction;
    switch (code) {
    case MeasureEvent::SetCleared:
        return {L::ResetRows, false, M::ResetRows, false, P::RebuildEvenHidden};
    case MeasureEvent::SetReset:
        return {L::None, false, M::None, false, P::RebuildEvenHidden};
    case MeasureEvent::SetLoaded:
        return {L::ResetRows, false, M::ResetRows, false, P::None};
    case MeasureEvent::CalibrationChanged:
        return {L::None, false, M::RedrawAll, true, P::RefreshCalculatedValues};
    // No pane reacts, yet Announce still emits every stage, so observers and the application hear
    // the code.
    case MeasureEvent::ImageRectChanged:
        return {};
    case MeasureEvent::LayerAdded:
        return {L::InsertLastRow, true, M::None, false, P::Rebuild};
    case MeasureEvent::LayerRemoved:
        return {L::DeleteLastRow, true, M::None, false, P::Rebuild};
    case MeasureEvent::LayerVisibility:
        return {L::RedrawAll, true, M::None, false, P::None};
    case MeasureEvent::CurrentLayerChanged:
        return {L::RedrawAll, true, M::ResetRows, false, P::Rebuild};
    case MeasureEvent::DrawingOrderChanged:
        return {L::None, false, M::RedrawAll, true, P::None};
    case MeasureEvent::ShapesAdded:
    case MeasureEvent::ShapesRemoved:
    case MeasureEvent::CompositeFinished:
        return {L::None, false, M::SyncRowCount, true, P::Rebuild};
    case MeasureEvent::ShapesChanged:
        return {L::None, false, M::RedrawShapeRows, true, P::UpdateValues};
    case MeasureEvent::ShapePropertyChanged:
        return {L::None, false, M::None, false, P::RefreshItems};
    case MeasureEvent::SelectionChanged:
        return {L::None, false, M::ShowSelectedRow, true, P::Rebuild};
    case MeasureEvent::SelectionNotEmpty:
        return {};
    case MeasureEvent::ShapeRenamed:
        return {L::None, false, M::RedrawAll, false, P::RefreshItems};
    case MeasureEvent::UnitTableChanged:
    case MeasureEvent::LengthUnitChanged:
    case MeasureEvent::AngleUnitChanged:
    case MeasureEvent::DecimalsChanged:
        return {L::None, false, M::RedrawAll, false, P::RefreshCalculatedValues};
    case MeasureEvent::ShowAllAngleChanged:
        return {L::None, false, M::None, false, P::ForgetAndRebuild};
    case MeasureEvent::AllShapesMoved:
        return {L::None, false, M::RedrawAll, true, P::UpdateValues};
    case MeasureEvent::ShapeFinished:
        return {L::None, false, M::RedrawShapeRows, true, P::UpdateValues};
    case MeasureEvent::ListLayoutChanged:
        return {L::None, false, M::ResetRows, false, P::None};
    }
    return {};
}

// A muted event is dropped, not queued; whoever mutes must announce the outcome afterwards, as
// LayerSet::Parse does with SetLoaded.
void BroadcastMeasureEvent(LayerSet* set, MeasureEvent code, const void* detail) {
    if (MeasureEventsMuted())
        return;
    // Makes the loaded set active before any receiver runs, without the active-set signals; Parse
    // has sent those through SetActiveLayerSet by then.
    if (code == MeasureEvent::SetLoaded)
        g_active = set;
    TheMeasureEvents().Announce(set, code, detail);
}

void NotifyShapeChangedEvent(LayerSet* set, const Shape* shape, const ShapeChangeInfo& info) {
    // Checked here as well because shapeChanged is emitted directly, outside the broadcast that
    // has its own check.
    if (MeasureEventsMuted())
        return;
    emit TheMeasureEvents().shapeChanged(set, shape, info);
    BroadcastMeasureEvent(set, MeasureEvent::ShapesChanged, &info);
}

void SelectLengthUnit(int slot) {
    const UnitTable& t = LengthUnits();
    // The range test must come first, as it guards the table access after it. A slot not in use is
    // ignored too.
    if (slot < 0 || slot >= kUnitSlots || !t[slot].inUse || slot == CurrentLengthUnit())
        return;
    SetCurrentLengthUnit(slot);
    BroadcastMeasureEvent(nullptr, MeasureEvent::LengthUnitChanged, nullptr);
}

void AnnounceLayerRename(LayerSet& set, int index) {
    if (MeasureEventsMuted())
        return;
    MeasureEvents& events = TheMeasureEvents();
    emit events.layerRenamedForLayerList(&set);
    emit events.layerRenamedForPropertyPane(&set);
    // The detail points to this local, so a receiver must read the index during the signal and not
    // keep the pointer.
    const std::int32_t detail = index;
    events.AnnounceToApplication(MeasureEvent::LayerAdded, set.ViewWindow(), &detail);
}
