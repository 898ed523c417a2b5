#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"

#include <QObject>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class MeasureBroadcast : public ::testing::Test {
protected:
    void SetUp() override {
        const char* names[] = {"layers", "list", "properties"};
        for (int slot = 0; slot < int(MeasurePaneSlot::Count); ++slot)
            SetMeasurePaneReceiver(MeasurePaneSlot(slot),
                                   [this, name = std::string(names[slot])](LayerSet*, MeasureEvent,
                                                                           const void*) { Note(name); });
        observer =
            AddMeasureEventReceiver([this](LayerSet*, MeasureEvent, const void*) { Note("observer"); });
        SetMeasureEventCallback([this](MeasureEvent, QObject*, const void*) { Note("callback"); });
    }
    void TearDown() override {
        for (int slot = 0; slot < int(MeasurePaneSlot::Count); ++slot)
            SetMeasurePaneReceiver(MeasurePaneSlot(slot), {});
        RemoveMeasureEventReceiver(observer);
        SetMeasureEventCallback({});
        SetActiveLayerSet(nullptr);
    }
    void Note(const std::string& who) { heard += who + ' '; }

    std::string heard;
    int observer = 0;
    QObject view;
    LayerSet set{&view, {}};
};

TEST_F(MeasureBroadcast, PanesInTheirFixedOrderThenTheCallback) {
    // Registration order does not matter: the list registered again still comes second.
    SetMeasurePaneReceiver(MeasurePaneSlot::MeasureList,
                           [this](LayerSet*, MeasureEvent, const void*) { Note("list"); });
    BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, nullptr);
    EXPECT_EQ(heard, "layers list properties observer callback ");
    heard.clear();
    SetMeasurePaneReceiver(MeasurePaneSlot::LayerList, {});
    BroadcastMeasureEvent(nullptr, MeasureEvent::DecimalsChanged, nullptr);
    EXPECT_EQ(heard, "list properties observer callback ") << "a missing pane is skipped";
}

TEST_F(MeasureBroadcast, MutedWhileParsingAndLoadingMakesTheSetActive) {
    {
        MeasureEventMute mute;
        BroadcastMeasureEvent(&set, MeasureEvent::SetLoaded, nullptr);
    }
    EXPECT_EQ(heard, "") << "lost, not queued";
    EXPECT_NE(ActiveLayerSet(), &set);
    BroadcastMeasureEvent(&set, MeasureEvent::SetLoaded, nullptr);
    EXPECT_EQ(ActiveLayerSet(), &set);
    BroadcastMeasureEvent(nullptr, MeasureEvent::LengthUnitChanged, nullptr);
    EXPECT_EQ(ActiveLayerSet(), &set) << "only code 2 changes the active set";
}

TEST(MeasureReactions, TableOfTheMeasurementList) {
    using M = MeasureListReaction;
    const struct {
        MeasureEvent code;
        M list;
        bool activeOnly;
        PropertyPaneReaction properties;
    } cases[] = {
        {MeasureEvent::SetCleared, M::ResetRows, false, PropertyPaneReaction::RebuildEvenHidden},
        {MeasureEvent::SetReset, M::None, false, PropertyPaneReaction::RebuildEvenHidden},
        {MeasureEvent::CalibrationChanged, M::RedrawAll, true, PropertyPaneReaction::RefreshCalculatedValues},
        {MeasureEvent::CurrentLayerChanged, M::ResetRows, false, PropertyPaneReaction::Rebuild},
        {MeasureEvent::ShapesAdded, M::SyncRowCount, true, PropertyPaneReaction::Rebuild},
        {MeasureEvent::ShapesChanged, M::RedrawShapeRows, true, PropertyPaneReaction::UpdateValues},
        {MeasureEvent::SelectionChanged, M::ShowSelectedRow, true, PropertyPaneReaction::Rebuild},
        {MeasureEvent::ShapeRenamed, M::RedrawAll, false, PropertyPaneReaction::RefreshItems},
        {MeasureEvent::LengthUnitChanged, M::RedrawAll, false, PropertyPaneReaction::RefreshCalculatedValues},
        {MeasureEvent::ShowAllAngleChanged, M::None, false, PropertyPaneReaction::ForgetAndRebuild},
        {MeasureEvent::ShapeFinished, M::RedrawShapeRows, true, PropertyPaneReaction::UpdateValues},
        {MeasureEvent::ListLayoutChanged, M::ResetRows, false, PropertyPaneReaction::None},
    };
    for (const auto& c : cases) {
        const MeasureReactions r = MeasureReactionsTo(c.code);
        EXPECT_EQ(r.measureList, c.list) << int(c.code);
        EXPECT_EQ(r.measureListActiveOnly, c.activeOnly) << int(c.code);
        EXPECT_EQ(r.propertyPane, c.properties) << int(c.code);
    }
    EXPECT_EQ(MeasureReactionsTo(MeasureEvent::LayerAdded).layerList, LayerListReaction::InsertLastRow);
    EXPECT_TRUE(MeasureReactionsTo(MeasureEvent::LayerAdded).layerListActiveOnly);
}

} // namespace

namespace {

TEST_F(MeasureBroadcast, ALayerRenameReachesTheLayerListThePropertyPaneThenTheCallback) {
    std::vector<int> callback;
    SetMeasureEventCallback([&](MeasureEvent code, QObject* window, const void* detail) {
        Note("callback");
        EXPECT_EQ(window, &view);
        callback = {int(code), detail ? *static_cast<const std::int32_t*>(detail) : -1};
    });
    // Registered in the other order: the layer list still hears first.
    const int properties =
        AddLayerRenameReceiver(MeasurePaneSlot::PropertyPane, [this](LayerSet*) { Note("properties"); });
    const int layers = AddLayerRenameReceiver(MeasurePaneSlot::LayerList, [this](LayerSet* s) {
        EXPECT_EQ(s, &set);
        Note("layers");
    });
    AnnounceLayerRename(set, 2);
    EXPECT_EQ(heard, "layers properties callback ") << "no measurement list, no observer";
    EXPECT_EQ(callback, (std::vector<int>{int(MeasureEvent::LayerAdded), 2}));
    heard.clear();
    {
        MeasureEventMute mute;
        AnnounceLayerRename(set, 0);
    }
    EXPECT_EQ(heard, "");
    RemoveLayerRenameReceiver(layers);
    AnnounceLayerRename(set, 0);
    EXPECT_EQ(heard, "properties callback ");
    RemoveLayerRenameReceiver(properties);
}

} // namespace

namespace {

TEST_F(MeasureBroadcast, FurtherPaneReceiversKeepTheirPanesPlace) {
    SetMeasurePaneReceiver(MeasurePaneSlot::LayerList, {});
    SetMeasurePaneReceiver(MeasurePaneSlot::PropertyPane, {});
    // Added after the observer and in the other order: still layers, list, properties.
    const int properties = AddMeasurePaneReceiver(
        MeasurePaneSlot::PropertyPane, [this](LayerSet*, MeasureEvent, const void*) { Note("properties"); });
    int layers = 0;
    layers = AddMeasurePaneReceiver(MeasurePaneSlot::LayerList, [&](LayerSet*, MeasureEvent, const void*) {
        Note("layers");
        RemoveMeasureEventReceiver(properties); // a pane that goes while the event runs hears no more
    });
    BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, nullptr);
    EXPECT_EQ(heard, "layers list observer callback ");
    heard.clear();
    RemoveMeasureEventReceiver(layers);
    BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, nullptr);
    EXPECT_EQ(heard, "list observer callback ");
}

} // namespace
