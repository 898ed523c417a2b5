// The property pane following a 1000-vertex polygon while it is dragged: each move refreshes the
// coordinates and the calculated results in place. The reference makes the same move, collects the
// same results and writes the same texts into a plain QTreeWidget (goal <= 1.5x, and under 4 ms a
// move).

#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"
#include "measure/panes/properties/coordinate_items.h"
#include "measure/panes/properties/ui/property_list.h"
#include "measure/panes/properties/ui/property_pane.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QTreeWidget>

#include <cmath>
#include <numbers>

namespace {

// Times one step of dragging a polygon in two ways, once through the property pane and once
// through hand-written updates of a tree widget. Both benchmarks build their own Scene, which
// makes its layer set the active one, and lay out their window before timing starts. An iteration
// then moves the polygon one pixel and runs the event loop, so the work queued by the move is
// timed with it. The main function sets the two medians against each other.
constexpr int kVertices = 1000;

struct Scene {
    QObject view;
    LayerSet set{&view, {}};
    Poly* polygon = nullptr;

    // The layer has to be added before currentLayer() is used, and the set becomes active only
    // once the polygon is in it.
    Scene() {
        set.SetImageRect({0, 0, 4000, 3000});
        set.AddLayer(nullptr);
        std::vector<POINT> points;
        for (int i = 0; i < kVertices; ++i) {
            const double a = 2 * std::numbers::pi * i / kVertices;
            // The radius swings between 920 and 1080 in seven waves, so around the centre (2000,
            // 1500) all vertices stay inside the 4000 x 3000 image. Vertex 0 has a = 0 and r =
            // 1000 and lands on (3000, 1500).
            const double r = 1000 + 80 * std::sin(7 * a);
            points.push_back(
                {LONG(2000 + std::lround(r * std::cos(a))), LONG(1500 + std::lround(r * std::sin(a)))});
        }
        auto poly = std::make_unique<Poly>(ObjectKind::Polygon, points.front());
        poly->SetPoints(points);
        poly->complete = true;
        // Taken before the move below empties the unique_ptr; this pointer does not own the shape.
        polygon = poly.get();
        set.currentLayer()->AddShape(std::move(poly));
        SetActiveLayerSet(&set);
    }
    // Runs before the members are destroyed, so the active set is cleared while it still exists.
    ~Scene() { SetActiveLayerSet(nullptr); }
};

void OurPaneRefresh(benchmark::State& state) {
    Scene scene;
    CPropertyPane pane;
    pane.resize(320, 700);
    pane.show();
    scene.set.selection().Select(scene.polygon);
    QApplication::processEvents();
    int step = 1;
    for (auto _ : state) {
        scene.polygon->Editing().Move({step, 0}, 0);
        // Moves alternate between +1 and -1 pixel, so every iteration changes the x coordinates,
        // yet the polygon never drifts however many iterations run.
        step = -step;
        QApplication::processEvents();
    }
    // A pane showing something else would have little to refresh and give a flatteringly low time,
    // so the run is reported as an error instead.
    if (pane.list().shown() != CPropertyList::Shown::Object)
        state.SkipWithError("the pane did not show the polygon");
}

void PlainTreeWidget(benchmark::State& state) {
    Scene scene;
    QTreeWidget tree;
    tree.setColumnCount(2);
    tree.resize(320, 700);
    // The same rows on screen: the appearance group stays as it is during a move.
    auto* appearance = new QTreeWidgetItem(&tree, {QStringLiteral("Appearance")});
    MeasureResults items;
    items.request = MeasureResults::kItems;
    scene.polygon->Results().CollectResults(items, false);
    for (const PropertyItem& item : items.items)
        new QTreeWidgetItem(appearance, {QString::number(item.id), QString::number(item.values[0])});
    auto* results = new QTreeWidgetItem(&tree, {QStringLiteral("Calculation")});
    auto* coordinates = new QTreeWidgetItem(&tree, {QStringLiteral("Coordinates")});
    // The tree owns these items; the vectors keep pointers so that the loop can rewrite texts
    // without searching or rebuilding.
    std::vector<QTreeWidgetItem*> rows, points;
    auto collect = [&scene] {
        MeasureResults r;
        r.request = MeasureResults::kPointRefs | MeasureResults::kRows;
        scene.polygon->Results().CollectResults(r, true);
        return r;
    };
    const MeasureResults first = collect();
    for (const ResultRow& row : first.rows)
        rows.push_back(new QTreeWidgetItem(results, {row.caption, row.value}));
    for (const char* axis : {"N", "X", "Y"})
        points.push_back(new QTreeWidgetItem(coordinates, {QString::fromLatin1(axis), QString()}));
    tree.expandAll();
    tree.show();
    QApplication::processEvents();
    int step = 1;
    for (auto _ : state) {
        scene.polygon->Editing().Move({step, 0}, 0);
        step = -step;
        const MeasureResults r = collect();
        const std::vector<CoordinateItem> items = CoordinateItemsOf(*scene.polygon, r);
        // Row i was created from result i of the first collection; the double bound keeps the
        // indexes valid if a later collection differs in length.
        for (std::size_t i = 0; i < r.rows.size() && i < rows.size(); ++i) {
            rows[i]->setText(0, r.rows[i].caption);
            rows[i]->setText(1, r.rows[i].value);
        }
        points[0]->setText(1, QStringLiteral("1"));
        // Only the first vertex is written, whereas CoordinateItemsOf is still called for the
        // whole polygon on each move.
        points[1]->setText(1, QString::number(items.front().points.front().x));
        points[2]->setText(1, QString::number(items.front().points.front().y));
        QApplication::processEvents();
    }
}

BENCHMARK(OurPaneRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainTreeWidget)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::RunWidgetBenchmarks(argc, argv, "a plain QTreeWidget", [](bench::MedianReporter& reporter) {
        reporter.print_ratio("pane refresh per move / plain tree widget", "OurPaneRefresh", "PlainTreeWidget",
                             1.5, true);
        // The 4 ms goal is only printed beside the median for the reader to judge.
        std::printf("pane refresh per move of a %d-vertex polygon: %.3f ms (goal under 4 ms)\n", kVertices,
                    reporter.median_of("OurPaneRefresh"));
    });
}
