/*
 * Drives a LayerSet and its layers through their public calls and compares the resulting state,
 * event codes and hook calls with fixed expectations. Options(), LayerHooks() and
 * TheMeasureEvents() are shared by the whole process, so the fixture resets the options and hooks
 * before a test and drops its own hooks afterwards. A Recorder logs only what is broadcast after
 * it is built; where one is created therefore decides which events a test sees. Shapes are handed
 * to a layer by unique_ptr, and the raw pointers the tests keep are valid only while the layer
 * holds the shape.
 */
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/test_shapes.h"
#include "measure/objects/units.h"

#include <QImage>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// A box's drawing that counts its calls.
class CountingDrawing : public BoxDrawing {
public:
    CountingDrawing(BoxShape& box, int* draws) : BoxDrawing(box), draws_(draws) {}
    void Draw(QPainter& p, bool exportMode) override {
        // The counter is optional: CountingBox passes null by default, and then only the drawing
        // is done.
        if (draws_)
            ++*draws_;
        // The normal drawing still runs, so counting does not change what reaches the painter.
        BoxDrawing::Draw(p, exportMode);
    }

private:
    // Borrowed from the test, so it must stay valid for as long as the shape can be drawn.
    int* draws_;
};

// Swaps the counting drawing in for the box's drawing role, so that a draw started by the LayerSet
// reaches the counter without the set knowing of it.
class CountingBox : public BoxShape {
public:
    explicit CountingBox(RECT r, int* draws = nullptr) : BoxShape(r) {
        SetRole(std::make_unique<CountingDrawing>(*this, draws));
    }
};

// Keeps two logs, one for each signal of the event source. Both lambdas hold this object's
// address, so it must stay where it was built; the QObject member already rules out copying and
// moving.
struct Recorder {
    Recorder() {
        MeasureEvents& events = TheMeasureEvents();
        QObject::connect(&events, &MeasureEvents::observed, &context,
                         [this](LayerSet*, MeasureEvent code, const void*) { codes.push_back(int(code)); });
        // This signal also names the view. Only the latest one is kept, which is enough to check
        // that an event went to the right window.
        QObject::connect(&events, &MeasureEvents::forApplication, &context,
                         [this](MeasureEvent code, QObject* view, const void*) {
                             callbackCodes.push_back(int(code));
                             lastView = view;
                         });
    }
    QObject context; // its end disconnects the record
    std::vector<int> codes;
    std::vector<int> callbackCodes;
    QObject* lastView = nullptr;
};

class LayerSetTest : public ::testing::Test {
protected:
    // Starts from default options and empty hooks, so nothing set by an earlier test can influence
    // this one, then installs hooks that count or store instead of showing anything.
    void SetUp() override {
        Options() = MeasureOptions{};
        LayerHooks() = LayerSetHooks{};
        LayerHooks().repaintView = [this](QObject*) { ++repaints; };
        LayerHooks().showError = [this](const char* key) { errors.push_back(key); };
        // The answer is read at the moment of the question, so a test can change answerYes between
        // two calls.
        LayerHooks().askYesNo = [this](const char*) { return answerYes; };
    }
    // The hooks capture this fixture, which googletest destroys after the test. Left in place,
    // they would point at a dead object.
    void TearDown() override { LayerHooks() = LayerSetHooks{}; }
    int repaints = 0;
    std::vector<std::string> errors;
    bool answerYes = true;
};

} // namespace

// A set built without a view exists from the start, so the null lookup shows that null matches no
// set, not even that one. Where two sets share a view, the one made first is found.
TEST_F(LayerSetTest, FindLayerSetByWindow) {
    QObject w1, w2;
    LayerSet temporary(nullptr, {});
    EXPECT_EQ(FindLayerSet(nullptr), nullptr);
    auto older = std::make_unique<LayerSet>(&w1, nullptr);
    LayerSet newer(&w1, {});
    // This successful lookup comes before the reset on purpose: an answer remembered here would
    // show up as a dangling pointer in the last check.
    EXPECT_EQ(FindLayerSet(&w1), older.get());
    EXPECT_EQ(FindLayerSet(&w2), nullptr);
    older.reset(); // the cache must not keep it
    EXPECT_EQ(FindLayerSet(&w1), &newer);
}

TEST_F(LayerSetTest, AddingLayersMakesThemCurrent) {
    QObject view;
    int changed = 0;
    LayerSet set(&view, [&](QObject* v) {
        EXPECT_EQ(v, &view);
        ++changed;
    });
    Recorder rec;
    CLayer* a = set.AddLayer(nullptr);
    EXPECT_EQ(set.currentLayer(), a);
    EXPECT_EQ(set.currentIndex(), 0);
    // Two events are sent in this order for one new layer, while the change callback runs just
    // once.
    EXPECT_EQ(rec.codes, (std::vector<int>{5, 8}));
    EXPECT_EQ(rec.lastView, &view);
    EXPECT_EQ(changed, 1);
    // 62 characters is the longest name tried that is kept. One more character gives an empty
    // name, not a shortened one, and the layer is added all the same.
    const QString longName(62, QLatin1Char('x'));
    EXPECT_EQ(set.AddLayer(&longName)->name(), longName);
    const QString tooLong(63, QLatin1Char('x'));
    EXPECT_TRUE(set.AddLayer(&tooLong)->name().isEmpty());
}

TEST_F(LayerSetTest, RemovingLayersKeepsTheCurrentOne) {
    QObject view;
    LayerSet set(&view, {});
    // With no layers at all the removal is refused with the same message key as for the last
    // remaining layer.
    EXPECT_FALSE(set.RemoveLayer(0));
    EXPECT_EQ(errors.back(), "ids_only1layer");
    for (int i = 0; i < 4; ++i)
        set.AddLayer(nullptr);
    // Four layers have indices 0 to 3 and the current one is in the middle, so that layers on both
    // sides of it can be removed.
    set.SetCurrentLayer(2);
    CLayer* current = set.currentLayer();
    EXPECT_FALSE(set.RemoveLayer(2));
    EXPECT_EQ(errors.back(), "ids_removecurrent");
    EXPECT_FALSE(set.RemoveLayer(9));
    // Answering no keeps layer 0; the same index is removed further down once the answer is yes
    // again.
    answerYes = false;
    EXPECT_FALSE(set.RemoveLayer(0));
    answerYes = true;
    EXPECT_TRUE(set.RemoveLayer(3)); // after the current one: index unchanged
    EXPECT_EQ(set.currentIndex(), 2);
    EXPECT_TRUE(set.RemoveLayer(0)); // before it: index lowered, same layer
    EXPECT_EQ(set.currentIndex(), 1);
    EXPECT_EQ(set.currentLayer(), current);
    EXPECT_EQ(set.layers().size(), 2u);
}

// A label type that does not suit the shape is replaced when the shape is added, here 8 by 9,
// while 0 stays 0.
TEST_F(LayerSetTest, AddedShapesGetAnAllowedLabelType) {
    QObject view;
    LayerSet set(&view, {});
    CLayer* layer = set.AddLayer(nullptr);
    auto s = std::make_unique<BoxShape>(RECT{0, 0, 5, 5});
    s->labelType = 8; // an angle's label on a rectangle
    BoxShape* raw = s.get();
    // Built after AddLayer, so the log holds the event of AddShape alone.
    Recorder rec;
    layer->AddShape(std::move(s));
    EXPECT_EQ(raw->labelType, 9);
    EXPECT_EQ(raw->layer, layer);
    EXPECT_EQ(rec.codes, (std::vector<int>{10}));
    auto none = std::make_unique<BoxShape>(RECT{0, 0, 5, 5});
    BoxShape* rawNone = none.get();
    layer->AddShape(std::move(none));
    EXPECT_EQ(rawNone->labelType, 0);
}

TEST_F(LayerSetTest, DeletingAShapeInTwoGroupsDestroysOnlyTheFirst) {
    QObject view;
    LayerSet set(&view, {});
    CLayer* layer = set.AddLayer(nullptr);
    layer->AddShape(std::make_unique<BoxShape>(RECT{0, 0, 1, 1}));
    layer->AddShape(std::make_unique<BoxShape>(RECT{0, 0, 2, 2}));
    Shape* a = layer->shapes().front().get();
    Shape* b = layer->shapes().back().get();
    // Both groups hold the same two shapes. Deleting one shape removes the whole first group, not
    // just its member, and stops there.
    layer->groups().push_back({"", true, {a, b}, QStringLiteral("first"), {}});
    layer->groups().push_back({"{T}", true, {a, b}, QStringLiteral("second"), {}});
    // The deleted shape is selected as well, so the test sees that the selection lets go of it
    // too.
    set.selection().selected.push_back(b);
    Recorder rec;
    layer->DeleteShape(b);
    ASSERT_EQ(layer->groups().size(), 1u);
    EXPECT_EQ(layer->groups().front().name,
              QStringLiteral("second")); // its member pointer is stale but unused here
    EXPECT_EQ(layer->shapes().size(), 1u);
    EXPECT_TRUE(set.selection().selected.empty());
    // Losing the shape, a group and the selection is reported by a single event.
    EXPECT_EQ(rec.codes, (std::vector<int>{11}));
}

TEST_F(LayerSetTest, EmptyImageRectangleIsIgnored) {
    LayerSet set(nullptr, {});
    Recorder rec;
    set.SetImageRect({0, 0, 50, 40});
    // Left equals right here, so the width is zero. The earlier rectangle stays, with its right
    // edge at 50, and no second event is sent.
    set.SetImageRect({10, 10, 10, 20});
    EXPECT_EQ(set.imageRect().right, 50);
    EXPECT_EQ(rec.codes, (std::vector<int>{4}));
}

// A hidden layer stays out of the screen and of exports alike: a picture shows what the view shows.
TEST_F(LayerSetTest, ExportLeavesHiddenLayersOutAndDrawsNoMarks) {
    QObject view;
    LayerSet set(&view, {});
    int drawsHidden = 0, drawsShown = 0;
    CLayer* hidden = set.AddLayer(nullptr);
    hidden->AddShape(std::make_unique<CountingBox>(RECT{1, 1, 5, 5}, &drawsHidden));
    CLayer* shown = set.AddLayer(nullptr);
    shown->AddShape(std::make_unique<CountingBox>(RECT{1, 1, 5, 5}, &drawsShown));
    hidden->visible = false;
    // Declared before the painter because Qt needs the paint device to outlive a painter that is
    // active on it.
    QImage img(20, 20, QImage::Format_RGB32);
    QPainter p(&img);
    set.DrawScreen(&p);
    EXPECT_EQ(drawsHidden, 0);
    EXPECT_EQ(drawsShown, 1);
    set.Draw(&p, false, 10, 0);
    EXPECT_EQ(drawsHidden, 0);
    set.Draw(&p, true, 10, 1);
    EXPECT_EQ(drawsHidden, 0);
    // The counter adds up over the calls: one from DrawScreen and one from each of the two Draw
    // calls makes 3.
    EXPECT_EQ(drawsShown, 3);
    EXPECT_EQ(set.exportFont(), nullptr); // only while the export draws
}

TEST_F(LayerSetTest, HitTestsTakeTheTopmostOfTheCurrentLayer) {
    LayerSet set(nullptr, {});
    // Without layers there is no current one, and the hit test answers null.
    EXPECT_EQ(set.HitTest({1, 1}), nullptr);
    CLayer* layer = set.AddLayer(nullptr);
    layer->AddShape(std::make_unique<BoxShape>(RECT{0, 0, 10, 10}));
    layer->AddShape(std::make_unique<BoxShape>(RECT{5, 5, 20, 20}));
    // The point (7, 7) lies in both boxes. The one added later is on top and wins; (1, 1) lies in
    // the first box only.
    EXPECT_EQ(set.HitTest({7, 7}), layer->shapes().back().get());
    EXPECT_EQ(set.HitTest({1, 1}), layer->shapes().front().get());
    EXPECT_EQ(set.HitTest({50, 50}), nullptr);
}

TEST_F(LayerSetTest, ShapeMovesReachTheApplicationCallbackWithTheirIndex) {
    QObject view;
    LayerSet set(&view, {});
    set.SetImageRect({0, 0, 100, 100});
    CLayer* layer = set.AddLayer(nullptr);
    layer->AddShape(std::make_unique<BoxShape>(RECT{0, 0, 10, 10}));
    layer->AddShape(std::make_unique<BoxShape>(RECT{20, 20, 30, 30}));
    Shape* second = layer->shapes().back().get();
    set.selection().selected.push_back(second);
    Recorder rec;
    // Starts at a value that is no position in a list, so a signal that never arrives would be
    // noticed.
    std::int32_t index = -5;
    const QMetaObject::Connection shapeChanged = QObject::connect(
        &TheMeasureEvents(), &MeasureEvents::shapeChanged,
        [&](LayerSet*, const Shape*, const ShapeChangeInfo& info) { index = info.indices[0]; });
    EXPECT_TRUE(set.NudgeSelection({1, 1}, kMoveFlagKeyboard));
    EXPECT_EQ(second->bounds.left, 21);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(rec.callbackCodes, (std::vector<int>{12}));
    // This connection has no context object to end it and its lambda refers to a local variable,
    // so it must be cut before the test returns.
    QObject::disconnect(shapeChanged);
}

// The layer keeps its numbering between calls; each change of the list must show in the names and
// positions exactly as a fresh count would give them.
TEST_F(LayerSetTest, AutomaticNamesAndPositionsFollowEveryChangeOfTheList) {
    LayerSet set(nullptr, {});
    CLayer* layer = set.AddLayer(nullptr);
    // Sets the kind before the layer sees the shape. Names go by this number and not by the class,
    // so plain boxes can play points and lines.
    auto add = [&](int kind) {
        auto box = std::make_unique<BoxShape>(RECT{0, 0, 10, 10});
        box->kind = kind;
        Shape* added = box.get();
        layer->AddShape(std::move(box));
        return added;
    };
    auto names = [&] {
        std::vector<QString> out;
        for (const auto& s : layer->shapes()) {
            QString n;
            s->GetDisplayName(&n);
            out.push_back(n);
        }
        return out;
    };
    auto positions = [&] {
        std::vector<int> out;
        for (const auto& s : layer->shapes())
            out.push_back(layer->IndexOfShape(s.get()));
        return out;
    };
    const int kPoint = ObjectKind::Point, kLine = ObjectKind::Line;
    Shape* first = add(kPoint);
    add(kLine);
    Shape* third = add(kPoint);
    using N = std::vector<QString>;
    // Each kind counts on its own. Asking here also makes the layer build its numbering, so the
    // changes that follow are tested against numbers that already exist.
    EXPECT_EQ(names(), (N{"Pt1", "L1", "Pt2"}));
    add(kLine); // appended after the numbering was made
    EXPECT_EQ(names(), (N{"Pt1", "L1", "Pt2", "L2"}));
    EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2, 3}));
    layer->DeleteShape(first);
    // Names come from the place in the list and are not stored in the shape: with the first point
    // gone, the former Pt2 answers to Pt1 and sits at position 1.
    EXPECT_EQ(names(), (N{"L1", "Pt1", "L2"}));
    EXPECT_EQ(layer->IndexOfShape(third), 1);
    // The line at position 2 passes the point, so the kinds read line, line, point and the names
    // are dealt out afresh.
    ASSERT_TRUE(layer->MoveShapes(2, 2, 0));
    EXPECT_EQ(names(), (N{"L1", "L2", "Pt1"}));
    EXPECT_EQ(positions(), (std::vector<int>{0, 1, 2}));
    // A shape of another list has no place here and is named after all of its group.
    BoxShape stranger(RECT{0, 0, 1, 1});
    stranger.kind = kLine;
    // The stranger names the layer as its own but is not in its list. The list holds two lines,
    // hence L3, and the position is -1.
    stranger.layer = layer;
    QString n;
    stranger.GetDisplayName(&n);
    EXPECT_EQ(n, QStringLiteral("L3"));
    EXPECT_EQ(layer->IndexOfShape(&stranger), -1);
    layer->RemoveAll();
    EXPECT_TRUE(names().empty());
    // Numbering starts at 1 again after the list has been emptied.
    add(kLine);
    EXPECT_EQ(names(), (N{"L1"}));
}

// Moving many selected objects is one change: one repaint, one change callback and one change event
// that names every moved object by its position.
TEST_F(LayerSetTest, MovingManySelectedObjectsIsOneChange) {
    QObject view;
    int callbacks = 0;
    LayerSet set(&view, [&](QObject*) { ++callbacks; });
    set.SetImageRect({0, 0, 100, 100});
    CLayer* layer = set.AddLayer(nullptr);
    for (int i = 0; i < 4; ++i)
        layer->AddShape(std::make_unique<BoxShape>(RECT{10 * i, 0, 10 * i + 5, 5}));
    auto it = layer->shapes().begin();
    Shape* second = std::next(it, 1)->get();
    Shape* fourth = std::next(it, 3)->get();
    // Selected in the reverse of the list order. The event reports positions in selection order,
    // so {3, 1} is expected and not {1, 3}.
    set.selection().selected = {fourth, second};
    Recorder rec;
    std::vector<std::int32_t> indices;
    // Starts as a real shape so that the null check below proves the event itself passed null:
    // with several objects moved, no single one is named.
    const Shape* named = second;
    int events = 0;
    const QMetaObject::Connection shapeChanged =
        QObject::connect(&TheMeasureEvents(), &MeasureEvents::shapeChanged,
                         [&](LayerSet*, const Shape* shape, const ShapeChangeInfo& info) {
                             ++events;
                             named = shape;
                             // Copies the positions while the signal runs, as the event hands over
                             // only a pointer and a count.
                             indices.assign(info.indices, info.indices + info.count);
                         });
    // Adding the layer has already run the change callback, so both counters start again just
    // before the move.
    repaints = 0;
    callbacks = 0;
    EXPECT_TRUE(set.NudgeSelection({2, 3}, 0));
    QObject::disconnect(shapeChanged);
    EXPECT_EQ(second->bounds.left, 12);
    EXPECT_EQ(fourth->bounds.top, 3);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(indices, (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(named, nullptr);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(rec.callbackCodes, (std::vector<int>{int(MeasureEvent::ShapesChanged)}));
}

// The selection moves as one: the object nearest an edge stops the others too, and one reaching out
// of the image goes no further out, however often the drag asks.
TEST_F(LayerSetTest, ASelectionMovesRigidlyWithinTheImage) {
    QObject view;
    LayerSet set(&view, {});
    set.SetImageRect({0, 0, 100, 100});
    CLayer* layer = set.AddLayer(nullptr);
    layer->AddShape(std::make_unique<BoxShape>(RECT{10, 10, 20, 20}));
    layer->AddShape(std::make_unique<BoxShape>(RECT{80, 40, 95, 50}));
    layer->AddShape(std::make_unique<BoxShape>(RECT{-5, 60, 10, 70})); // reaches out on the left
    Shape* inner = layer->shapes().front().get();
    Shape* nearEdge = std::next(layer->shapes().begin())->get();
    Shape* outside = layer->shapes().back().get();
    set.selection().selected = {inner, nearEdge};
    // The right edge at 95 goes to 97, 99 and 100, then stays. Across, the steps add up to 2 + 2 +
    // 1 + 0 = 5, which takes the inner box from 10 to 15. Down, nothing is in the way, so all four
    // steps count and its top goes from 10 to 14.
    for (int step = 0; step < 4; ++step)
        EXPECT_TRUE(set.NudgeSelection({2, 1}, 0));
    EXPECT_EQ(nearEdge->bounds.right, 100);
    EXPECT_EQ(inner->bounds.left, 15) << "stopped with the object at the edge";
    EXPECT_EQ(inner->bounds.top, 14);
    EXPECT_TRUE(set.NudgeSelection({-6, 0}, 0));
    EXPECT_EQ(inner->bounds.left, 9);

    set.selection().selected = {outside, inner};
    // The outside box may not go further left than -5, so the whole selection stands still. The
    // call still returns true.
    EXPECT_TRUE(set.NudgeSelection({-3, 0}, 0));
    EXPECT_EQ(outside->bounds.left, -5) << "no further out";
    EXPECT_EQ(inner->bounds.left, 9);
    EXPECT_TRUE(set.NudgeSelection({2, 0}, 0));
    // Moving right brought the box from -5 to -3. The way back is refused, since it still reaches
    // out of the image, so the inner box stays at 11 too.
    EXPECT_TRUE(set.NudgeSelection({-2, 0}, 0));
    EXPECT_EQ(outside->bounds.left, -3) << "back in, still not further out";
    EXPECT_EQ(inner->bounds.left, 11);
}

// What a drag keeps between its moves follows changes made elsewhere: another selection of the same
// size, and an object resized in between.
TEST_F(LayerSetTest, RepeatedMovesFollowTheSelectionAndTheObjectsOfTheMoment) {
    QObject view;
    LayerSet set(&view, {});
    set.SetImageRect({0, 0, 100, 100});
    CLayer* layer = set.AddLayer(nullptr);
    for (int i = 0; i < 3; ++i)
        layer->AddShape(std::make_unique<BoxShape>(RECT{10 + 20 * i, 10, 20 + 20 * i, 20}));
    auto at = [&](int i) { return std::next(layer->shapes().begin(), i)->get(); };
    set.selection().selected = {at(0), at(1)};
    EXPECT_TRUE(set.NudgeSelection({1, 0}, 0));
    // Swaps one selected object without telling the set, and the count stays at two. Comparing
    // sizes alone would miss this change.
    set.selection().selected.back() = at(2);
    std::vector<std::int32_t> indices;
    const QMetaObject::Connection shapeChanged =
        QObject::connect(&TheMeasureEvents(), &MeasureEvents::shapeChanged,
                         [&](LayerSet*, const Shape*, const ShapeChangeInfo& info) {
                             indices.assign(info.indices, info.indices + info.count);
                         });
    EXPECT_TRUE(set.NudgeSelection({1, 0}, 0));
    QObject::disconnect(shapeChanged);
    // The first box moved in both calls, 10 to 12; the second only in the first call, 30 to 31;
    // the third only in the second call, 50 to 51.
    EXPECT_EQ(at(0)->bounds.left, 12);
    EXPECT_EQ(at(1)->bounds.left, 31) << "no longer selected";
    EXPECT_EQ(at(2)->bounds.left, 51);
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 2}));

    // Its handle drags the third object to the right edge: the selection can no longer go right.
    at(2)->Editing().MoveHandle(4, {100, 15}, 0);
    // The third box now ends at 100, so the step of 5 is cut to 0 for both, and the call still
    // succeeds.
    EXPECT_TRUE(set.NudgeSelection({5, 0}, 0));
    EXPECT_EQ(at(0)->bounds.left, 12);
    EXPECT_EQ(at(2)->bounds.right, 100);
}

TEST_F(LayerSetTest, MuteSuppressesEveryEvent) {
    QObject view;
    LayerSet set(&view, {});
    Recorder rec;
    {
        // Silences both signals for as long as this object lives. The braces end it before the
        // broadcast that has to get through.
        MeasureEventMute mute;
        set.AddLayer(nullptr);
        BroadcastMeasureEvent(&set, MeasureEvent::SetLoaded, &set);
    }
    EXPECT_TRUE(rec.codes.empty());
    EXPECT_TRUE(rec.callbackCodes.empty());
    BroadcastMeasureEvent(&set, MeasureEvent::SetLoaded, &set);
    EXPECT_EQ(ActiveLayerSet(), &set);
    // Clearing the set also ends its role as the active one, which it held after the broadcast.
    set.Clear();
    EXPECT_EQ(ActiveLayerSet(), nullptr);
}

TEST_F(LayerSetTest, NewImageAndFinishingForgetCachedIntensities) {
    LayerSet set(nullptr, {});
    CLayer* layer = set.AddLayer(nullptr);
    layer->AddShape(std::make_unique<BoxShape>(RECT{0, 0, 4, 4}));
    Shape* s = layer->shapes().front().get();
    // Plants values as if they had been measured, so their removal can be seen; -1 is what remains
    // once a cached intensity has been dropped.
    s->meanIntensity = 12;
    s->customValues[QStringLiteral("g")] = QStringLiteral("1");
    auto img = std::make_shared<PackedDib>(PackedDib::Create(8, 8, 8));
    set.SetImage(img);
    EXPECT_EQ(s->meanIntensity, -1.0);
    QString text;
    EXPECT_TRUE(s->Values().FormatColumn(24, &text, true) || text.isEmpty());
    s->meanIntensity = 3;
    Recorder rec;
    // Finishing drops the cached intensity again, along with the custom values, and sends one
    // event for it all.
    FinishShape(s, true);
    EXPECT_TRUE(s->complete);
    EXPECT_EQ(s->meanIntensity, -1.0);
    EXPECT_TRUE(s->customValues.empty());
    EXPECT_EQ(rec.codes, (std::vector<int>{24}));
}

TEST_F(LayerSetTest, ClientPointsMapToImagePixels) {
    QObject view;
    LayerSet set(&view, {});
    set.selection().r1 = 3;
    set.selection().r2 = 2;
    set.selection().originX = 10;
    set.selection().originY = 20;
    // The origin is taken off before scaling: 41 - 10 = 31 across and 20 - 20 = 0 down.
    POINT p{41, 20};
    ClientToImagePoint(&p, &view);
    EXPECT_EQ(p.x, 21); // MulDiv(31, 2, 3) = 20.67 -> 21
    EXPECT_EQ(p.y, 0);
    POINT q{5, 5};
    QObject other;
    // No set belongs to this view, so the point comes back as it was.
    ClientToImagePoint(&q, &other);
    EXPECT_EQ(q.x, 5);
}

TEST_F(LayerSetTest, OffsetShapesMovesEveryShape) {
    LayerSet set(nullptr, {});
    Recorder rec;
    set.OffsetShapes(5, 5); // no layers: nothing
    CLayer* layer = set.AddLayer(nullptr);
    layer->AddShape(std::make_unique<BoxShape>(RECT{10, 10, 20, 20}));
    // Drops the events of adding the layer and the shape, leaving only those of the move.
    rec.codes.clear();
    set.OffsetShapes(4, 6);
    // The amounts are subtracted: 10 - 4 = 6 for the left edge and 10 - 6 = 4 for the top.
    EXPECT_EQ(layer->shapes().front()->bounds.left, 6);
    EXPECT_EQ(layer->shapes().front()->bounds.top, 4);
    EXPECT_EQ(rec.codes, (std::vector<int>{23}));
}

TEST_F(LayerSetTest, ChoosingALengthUnit) {
    Recorder rec;
    SetCurrentLengthUnit(0);
    SelectLengthUnit(3);
    EXPECT_EQ(CurrentLengthUnit(), 3);
    SelectLengthUnit(3);
    SelectLengthUnit(20); // not in use
    SelectLengthUnit(-1);
    // One event for five calls: setting the unit directly is silent, choosing the current unit
    // again changes nothing, and 20 and -1 are refused.
    EXPECT_EQ(rec.codes, (std::vector<int>{18}));
    // The unit outlives the test, so it is put back for whatever runs next.
    SetCurrentLengthUnit(0);
}
