/*
 * Listens to the stages of the measurement event service and compares the order in which they are
 * heard with a fixed one. Each slot appends its name to one shared string, so a single comparison
 * shows both who heard an event and in what sequence. Further cases cover muting, layer renames,
 * listeners that end before or during an event, and changes of the active layer set. The service
 * is reached through a global accessor, so every connection is tied to a context object whose
 * destruction ends it before the next test.
 */
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"

#include <QObject>

#include <memory>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Connects a note per stage of the measurement events service, in the order the test names them.
class MeasureBroadcast : public ::testing::Test {
protected:
    void SetUp() override {
        // The observers and the application first: connect order does not make the order.
        Listen(&MeasureEvents::observed, "observer");
        QObject::connect(&events, &MeasureEvents::forApplication, &context,
                         [this](MeasureEvent, QObject*, const void*) { Note("callback"); });
        Listen(&MeasureEvents::forPropertyPane, "properties");
        Listen(&MeasureEvents::forMeasureList, "list");
        Listen(&MeasureEvents::forLayerList, "layers");
    }
    // Clears the global active set while the fixture's own set still exists; members are destroyed
    // after TearDown.
    void TearDown() override { SetActiveLayerSet(nullptr); }
    using Stage = void (MeasureEvents::*)(LayerSet*, MeasureEvent, const void*);
    // A test that passes its own context_ can end this one listener by destroying that object. The
    // name is captured by value because the slot outlives the call.
    QMetaObject::Connection Listen(Stage stage, std::string name, QObject* context_ = nullptr) {
        return QObject::connect(&events, stage, context_ ? context_ : &context,
                                [this, name](LayerSet*, MeasureEvent, const void*) { Note(name); });
    }
    // The space after each name is why the expected strings end in a space.
    void Note(const std::string& who) { heard += who + ' '; }

    MeasureEvents& events = TheMeasureEvents();
    std::string heard;
    QObject context; // its end disconnects the notes
    QObject view;
    // The set receives the address of view, so view is declared first and destroyed after it.
    LayerSet set{&view, {}};
};

TEST_F(MeasureBroadcast, PanesInTheirFixedOrderThenTheCallback) {
    BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, nullptr);
    EXPECT_EQ(heard, "layers list properties observer callback ");
    heard.clear();
    // The null method drops the slots of this one signal on context, here the single "layers"
    // note; the other notes stay connected.
    QObject::disconnect(&events, &MeasureEvents::forLayerList, &context, nullptr);
    BroadcastMeasureEvent(nullptr, MeasureEvent::DecimalsChanged, nullptr);
    EXPECT_EQ(heard, "list properties observer callback ") << "a missing pane is skipped";
}

TEST_F(MeasureBroadcast, APaneThatGoesHearsNoMore) {
    {
        // Qt ends a connection when its receiver is destroyed, so the second broadcast, after this
        // block, must not note "second-properties".
        QObject pane;
        // Qt calls the slots of one signal in the order they were connected, so this note comes
        // right after the fixture's "properties".
        Listen(&MeasureEvents::forPropertyPane, "second-properties", &pane);
        BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, nullptr);
        EXPECT_EQ(heard, "layers list properties second-properties observer callback ");
    }
    heard.clear();
    BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, nullptr);
    EXPECT_EQ(heard, "layers list properties observer callback ");
}

TEST_F(MeasureBroadcast, MutedWhileParsingAndLoadingMakesTheSetActive) {
    {
        // Muting lasts as long as this object; the broadcast in this block leaves neither a note
        // nor a new active set.
        MeasureEventMute mute;
        BroadcastMeasureEvent(&set, MeasureEvent::SetLoaded, nullptr);
    }
    EXPECT_EQ(heard, "") << "lost, not queued";
    EXPECT_NE(ActiveLayerSet(), &set);
    BroadcastMeasureEvent(&set, MeasureEvent::SetLoaded, nullptr);
    EXPECT_EQ(ActiveLayerSet(), &set);
    // If every event set the active set, this null pointer would clear it.
    BroadcastMeasureEvent(nullptr, MeasureEvent::LengthUnitChanged, nullptr);
    EXPECT_EQ(ActiveLayerSet(), &set) << "only code 2 changes the active set";
}

TEST(MeasureReactions, TableOfTheMeasurementList) {
    using M = MeasureListReaction;
    // The flag activeOnly is compared with measureListActiveOnly and says nothing about the
    // property pane.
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
    // The slot below takes over the "callback" note and also checks the arguments; with both
    // connected the name would be noted twice.
    QObject::disconnect(&events, &MeasureEvents::forApplication, &context, nullptr);
    std::vector<int> callback;
    QObject local; // the record below goes with this test's locals
    QObject::connect(&events, &MeasureEvents::forApplication, &local,
                     [&](MeasureEvent code, QObject* window, const void* detail) {
                         Note("callback");
                         EXPECT_EQ(window, &view);
                         // The number behind detail is copied while the slot runs, and -1 stands
                         // for a null pointer. Announcing a rename with 2 therefore records
                         // {LayerAdded, 2}.
                         callback = {int(code), detail ? *static_cast<const std::int32_t*>(detail) : -1};
                     });
    // Connected in the other order: the layer list still hears first.
    QObject properties;
    QObject::connect(&events, &MeasureEvents::layerRenamedForPropertyPane, &properties,
                     [this](LayerSet*) { Note("properties"); });
    // Held by pointer so that the layer list's listener can be ended in the middle of the test.
    auto layers = std::make_unique<QObject>();
    QObject::connect(&events, &MeasureEvents::layerRenamedForLayerList, layers.get(), [this](LayerSet* s) {
        EXPECT_EQ(s, &set);
        Note("layers");
    });
    AnnounceLayerRename(set, 2);
    EXPECT_EQ(heard, "layers properties callback ") << "no measurement list, no observer";
    // The application hears of a rename under the LayerAdded code, with the number given to
    // AnnounceLayerRename as detail.
    EXPECT_EQ(callback, (std::vector<int>{int(MeasureEvent::LayerAdded), 2}));
    heard.clear();
    {
        MeasureEventMute mute;
        AnnounceLayerRename(set, 0);
    }
    EXPECT_EQ(heard, "");
    layers.reset();
    AnnounceLayerRename(set, 0);
    EXPECT_EQ(heard, "properties callback ");
}

} // namespace

namespace {

TEST_F(MeasureBroadcast, APaneDisconnectedWhileTheEventRunsHearsNoMore) {
    auto properties = std::make_unique<QObject>();
    Listen(&MeasureEvents::forPropertyPane, "late-properties", properties.get());
    QObject local;
    // This slot runs in the layer list's stage, after the fixture's "layers" note, and destroys
    // the second property pane before the property stage is reached.
    QObject::connect(&events, &MeasureEvents::forLayerList, &local,
                     [&](LayerSet*, MeasureEvent, const void*) { properties.reset(); });
    BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, nullptr);
    EXPECT_EQ(heard, "layers list properties observer callback ");
}

TEST_F(MeasureBroadcast, TheActiveSetReachesTheMeasurementListFirst) {
    // Connected in the opposite order to the expected one, so the result shows the order of the
    // signals and not of the connections.
    QObject::connect(&events, &MeasureEvents::activeLayerSetChanged, &context,
                     [this](LayerSet*) { Note("panes"); });
    QObject::connect(&events, &MeasureEvents::activeSetForMeasureList, &context,
                     [this](LayerSet* s) { Note(s == &set ? "list" : "list?"); });
    SetActiveLayerSet(&set);
    // Setting the set that is already active must send nothing, or the pair of notes would appear
    // twice.
    SetActiveLayerSet(&set);
    EXPECT_EQ(heard, "list panes ") << "once per change";
}

} // namespace
