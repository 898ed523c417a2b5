// The layer's indexed hit test answers as the plain top-down scan of every object does, for every
// kind drawn, at several zooms and pens, and after the edits that move, reorder, remove or restore
// objects; each object's hit extent holds every point its own test takes.

#include "measure/model/drawing_tools.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/objects/shape.h"

#include <QObject>

#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace {

class ShapeHitIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options() = MeasureOptions{};
        LayerHooks() = LayerSetHooks{};
        set.SetImageRect({0, 0, 200, 100});
        set.AddLayer(nullptr);
        tools.InstallObjectHooks();
        DrawEveryKind();
    }
    void TearDown() override {
        LayerHooks() = LayerSetHooks{};
        Tools() = ToolState{};
    }
    POINT Client(POINT p) const {
        const LayerSelection& m = set.selection();
        return {m.originX + p.x * m.r1 / m.r2, m.originY + p.y * m.r1 / m.r2};
    }
    // Each tool clicks through the same points until its object is finished; a right click ends
    // the ones that take any number.
    void DrawEveryKind() {
        const POINT points[] = {{20, 20}, {150, 25}, {160, 80}, {40, 85},
                                {95, 50}, {170, 60}, {100, 90}, {30, 60}};
        for (int type = DT_POINT; type <= DT_RECT3; ++type) {
            if (type == DT_TEXT)
                continue; // asks for its text
            tools.SetDrawType(type);
            const std::size_t before = Shapes().size();
            for (const POINT& p : points) {
                tools.MouseMove(set, Client(p), 0, false);
                tools.LButtonDown(set, Client(p), 0);
                tools.LButtonUp(set);
                if (Shapes().size() > before && Shapes().back()->complete)
                    break;
            }
            if (Shapes().size() > before && !Shapes().back()->complete)
                tools.RButtonDown(set, Client(points[7]), 0);
            // The polygon hollowness takes an inner outline too.
            if (Shapes().size() > before && !Shapes().back()->complete) {
                for (const POINT& p : {POINT{80, 40}, POINT{110, 42}, POINT{100, 65}}) {
                    tools.MouseMove(set, Client(p), 0, false);
                    tools.LButtonDown(set, Client(p), 0);
                    tools.LButtonUp(set);
                }
                tools.RButtonDown(set, Client({100, 65}), 0);
            }
            while (Shapes().size() > before && !Shapes().back()->complete)
                set.currentLayer()->DeleteShape(Shapes().back().get());
        }
        tools.SetDrawType(DT_SELECT);
    }
    const std::list<std::unique_ptr<Shape>>& Shapes() const { return set.currentLayer()->shapes(); }
    static Shape* PlainScan(const std::list<std::unique_ptr<Shape>>& shapes, POINT p) {
        for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
            if ((*it)->Editing().HitTest(p))
                return it->get();
        return nullptr;
    }
    // Every point of the image and a margin around it.
    void ExpectSameAnswersAsThePlainScan(const char* when) {
        SCOPED_TRACE(when);
        int differences = 0, hits = 0;
        for (LONG y = -20; y < 120; ++y)
            for (LONG x = -20; x < 220; ++x) {
                const Shape* expected = PlainScan(Shapes(), {x, y});
                hits += expected != nullptr;
                if (set.HitTest({x, y}) != expected && ++differences <= 5)
                    ADD_FAILURE() << "at " << x << ", " << y;
            }
        EXPECT_EQ(differences, 0);
        EXPECT_GT(hits, 1000) << "the scene is hit somewhere";
    }
    void ExpectExtentsHoldEveryHit() {
        const LayerSelection& m = set.selection();
        const double reach = Shape::HitReach(double(m.r1) / m.r2);
        for (const auto& s : Shapes()) {
            RECT e;
            if (!s->GetHitExtent(&e))
                continue;
            for (LONG y = -20; y < 120; ++y) {
                for (LONG x = -20; x < 220; ++x) {
                    if (!s->Editing().HitTest({x, y}))
                        continue;
                    ASSERT_TRUE(x >= e.left - reach && x <= e.right + reach && y >= e.top - reach &&
                                y <= e.bottom + reach)
                        << "draw type " << s->GetDrawType() << " hit at " << x << ", " << y;
                }
            }
        }
    }

    QObject view;
    LayerSet set{&view, {}};
    DrawingTools tools;
};

TEST_F(ShapeHitIndexTest, EveryKindIsDrawnAndBoundedAtEachZoomAndPen) {
    std::set<int> kinds;
    for (const auto& s : Shapes())
        kinds.insert(s->GetDrawType());
    EXPECT_GE(kinds.size(), 30u);
    const struct {
        int r1, r2, pen;
        bool filled;
    } cases[] = {{1, 1, 1, false}, {4, 1, 1, false}, {1, 3, 1, false}, {1, 1, 9, false}, {2, 1, 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.r1 << "/" << c.r2 << " pen " << c.pen << (c.filled ? " filled" : ""));
        set.selection().r1 = c.r1;
        set.selection().r2 = c.r2;
        for (const auto& s : Shapes()) {
            s->pen.lopnWidth.x = c.pen;
            s->fillFlag = c.filled;
        }
        // Pens were set behind the layer's back, as a file read does: the layer is told once.
        set.RepaintView();
        ExpectExtentsHoldEveryHit();
        ExpectSameAnswersAsThePlainScan("zoom and pen");
    }
}

TEST_F(ShapeHitIndexTest, EditsKeepTheAnswersOfThePlainScan) {
    ExpectSameAnswersAsThePlainScan("drawn");
    LayerSelection& sel = set.selection();
    sel.selected = {std::next(Shapes().begin(), 3)->get(), std::next(Shapes().begin(), 9)->get()};
    ASSERT_TRUE(set.NudgeSelection({17, -6}, kMoveFlagKeyboard));
    ExpectSameAnswersAsThePlainScan("nudged");

    sel.selected = {Shapes().front().get()};
    ASSERT_TRUE(MoveSelectionInZOrder(set, ZOrderMove::Top));
    ExpectSameAnswersAsThePlainScan("brought to the top");

    // A handle dragged with the select tool.
    Shape* top = Shapes().back().get();
    sel.selected = {top};
    const PointD handle = top->Editing().GetHandlePoint(1);
    const POINT from{LONG(handle.x), LONG(handle.y)};
    tools.LButtonDown(set, Client(from), 0);
    tools.MouseMove(set, Client({from.x + 30, from.y + 12}), 0, true);
    tools.LButtonUp(set);
    ExpectSameAnswersAsThePlainScan("handle dragged");

    set.currentLayer()->DeleteShape(std::next(Shapes().begin(), 5)->get());
    ExpectSameAnswersAsThePlainScan("one deleted");

    set.OffsetShapes(-7, 4);
    ExpectSameAnswersAsThePlainScan("all shifted");

    // Undo puts an earlier state back through the measurement image.
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(set.Serialize(&image));
    set.currentLayer()->DeleteShape(Shapes().back().get());
    ASSERT_TRUE(set.Parse(image));
    ExpectSameAnswersAsThePlainScan("restored");
}

} // namespace
