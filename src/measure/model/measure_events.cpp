#include "measure/model/measure_events.h"

#include "measure/model/layer_set.h"
#include "measure/objects/units.h"

#include <array>
#include <cstdint>
#include <map>

namespace {
int g_muted = 0;
LayerSet* g_active = nullptr;
std::map<int, MeasureEventReceiver>& Receivers() {
    static std::map<int, MeasureEventReceiver> receivers;
    return receivers;
}
int g_nextReceiver = 1;
// Keyed by pane slot first: the panes' own order.
std::map<std::pair<int, int>, MeasureEventReceiver>& SlotReceivers() {
    static std::map<std::pair<int, int>, MeasureEventReceiver> receivers;
    return receivers;
}
std::array<MeasureEventReceiver, std::size_t(MeasurePaneSlot::Count)>& PaneReceivers() {
    static std::array<MeasureEventReceiver, std::size_t(MeasurePaneSlot::Count)> panes;
    return panes;
}
MeasureEventCallbackFn& Callback() {
    static MeasureEventCallbackFn callback;
    return callback;
}
ShapeChangedReceiver& ShapeReceiver() {
    static ShapeChangedReceiver receiver;
    return receiver;
}
ActiveLayerSetRefresher& Refresher() {
    static ActiveLayerSetRefresher refresher;
    return refresher;
}
std::map<int, ActiveLayerSetRefresher>& ActiveSetListeners() {
    static std::map<int, ActiveLayerSetRefresher> listeners;
    return listeners;
}
std::map<int, ShapeChangedReceiver>& ShapeListeners() {
    static std::map<int, ShapeChangedReceiver> listeners;
    return listeners;
}
int g_nextListener = 1;
// Keyed by pane slot first, so the layer list always hears before the property pane.
std::map<std::pair<int, int>, LayerRenameReceiver>& RenameReceivers() {
    static std::map<std::pair<int, int>, LayerRenameReceiver> receivers;
    return receivers;
}
} // namespace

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
    g_active = set;
    if (!changed)
        return;
    if (Refresher())
        Refresher()(set);
    const auto listeners = ActiveSetListeners();
    for (const auto& [id, listener] : listeners)
        listener(set);
}

int AddActiveLayerSetListener(ActiveLayerSetRefresher listener) {
    const int id = g_nextListener++;
    ActiveSetListeners()[id] = std::move(listener);
    return id;
}

void RemoveActiveLayerSetListener(int id) {
    ActiveSetListeners().erase(id);
}

int AddShapeChangedListener(ShapeChangedReceiver listener) {
    const int id = g_nextListener++;
    ShapeListeners()[id] = std::move(listener);
    return id;
}

void RemoveShapeChangedListener(int id) {
    ShapeListeners().erase(id);
}
void SetActiveLayerSetRefresher(ActiveLayerSetRefresher refresher) {
    Refresher() = std::move(refresher);
}

int AddMeasureEventReceiver(MeasureEventReceiver receiver) {
    const int id = g_nextReceiver++;
    Receivers()[id] = std::move(receiver);
    return id;
}

void RemoveMeasureEventReceiver(int id) {
    Receivers().erase(id);
    std::erase_if(SlotReceivers(), [id](const auto& entry) { return entry.first.second == id; });
}

int AddMeasurePaneReceiver(MeasurePaneSlot slot, MeasureEventReceiver receiver) {
    const int id = g_nextReceiver++;
    SlotReceivers()[{int(slot), id}] = std::move(receiver);
    return id;
}

void SetMeasurePaneReceiver(MeasurePaneSlot slot, MeasureEventReceiver receiver) {
    PaneReceivers()[std::size_t(slot)] = std::move(receiver);
}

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

void SetMeasureEventCallback(MeasureEventCallbackFn callback) {
    Callback() = std::move(callback);
}

void CallMeasureEventCallback(MeasureEvent code, QObject* view, const void* detail) {
    if (Callback())
        Callback()(code, view, detail);
}

void BroadcastMeasureEvent(LayerSet* set, MeasureEvent code, const void* detail) {
    if (MeasureEventsMuted())
        return;
    if (code == MeasureEvent::SetLoaded)
        g_active = set;
    // The panes in their fixed order; a receiver may clear or remove itself while being called.
    const auto slotReceivers = SlotReceivers();
    for (std::size_t slot = 0; slot < PaneReceivers().size(); ++slot) {
        if (const MeasureEventReceiver pane = PaneReceivers()[slot])
            pane(set, code, detail);
        for (const auto& [key, receiver] : slotReceivers)
            if (key.first == int(slot) && SlotReceivers().count(key))
                receiver(set, code, detail);
    }
    const auto receivers = Receivers();
    for (const auto& [id, receiver] : receivers)
        receiver(set, code, detail);
    CallMeasureEventCallback(code, set ? set->ViewWindow() : nullptr, detail);
}

void SetShapeChangedReceiver(ShapeChangedReceiver receiver) {
    ShapeReceiver() = std::move(receiver);
}

void NotifyShapeChangedEvent(LayerSet* set, const Shape* shape, const ShapeChangeInfo& info) {
    if (MeasureEventsMuted())
        return;
    if (ShapeReceiver())
        ShapeReceiver()(set, shape, info);
    const auto listeners = ShapeListeners();
    for (const auto& [id, listener] : listeners)
        listener(set, shape, info);
    BroadcastMeasureEvent(set, MeasureEvent::ShapesChanged, &info);
}

void SelectLengthUnit(int slot) {
    const UnitTable& t = LengthUnits();
    if (slot < 0 || slot >= kUnitSlots || !t[slot].inUse || slot == CurrentLengthUnit())
        return;
    SetCurrentLengthUnit(slot);
    BroadcastMeasureEvent(nullptr, MeasureEvent::LengthUnitChanged, nullptr);
}

int AddLayerRenameReceiver(MeasurePaneSlot slot, LayerRenameReceiver receiver) {
    const int id = g_nextListener++;
    RenameReceivers()[{int(slot), id}] = std::move(receiver);
    return id;
}

void RemoveLayerRenameReceiver(int id) {
    std::erase_if(RenameReceivers(), [id](const auto& entry) { return entry.first.second == id; });
}

void AnnounceLayerRename(LayerSet& set, int index) {
    if (MeasureEventsMuted())
        return;
    const auto receivers = RenameReceivers();
    for (const auto& [key, receiver] : receivers)
        receiver(&set);
    const std::int32_t detail = index;
    CallMeasureEventCallback(MeasureEvent::LayerAdded, set.ViewWindow(), &detail);
}
