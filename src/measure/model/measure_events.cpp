#include "measure/model/measure_events.h"

#include "measure/model/layer_set.h"
#include "measure/objects/units.h"

#include <map>

namespace {
int g_muted = 0;
LayerSet* g_active = nullptr;
std::map<int, MeasureEventReceiver>& Receivers() {
    static std::map<int, MeasureEventReceiver> receivers;
    return receivers;
}
int g_nextReceiver = 1;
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
    // A receiver may remove itself while being called.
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
    CallMeasureEventCallback(MeasureEvent::ShapesChanged, set ? set->ViewWindow() : nullptr, &info);
}

void SelectLengthUnit(int slot) {
    const UnitTable& t = LengthUnits();
    if (slot < 0 || slot >= kUnitSlots || !t[slot].inUse || slot == CurrentLengthUnit())
        return;
    SetCurrentLengthUnit(slot);
    BroadcastMeasureEvent(nullptr, MeasureEvent::LengthUnitChanged, nullptr);
}
