// The select tool at scale. Dragging 1000 selected objects: one move step of the drag (every
// object moved, its view and rows told) against one batched change per move (the same offset added
// to every object's geometry and one repaint), in microseconds per move. Hover hit tests over
// 10,000 objects, 100 of them random curves of 5,000 points, at random points: the layer set's hit
// test against a boost::geometry R-tree of the objects' boxes followed by the same exact tests, with
// our 99th percentile, and the first hover after a change (which builds the layer's index again).
#include "bench_report.h"

#include "measure/model/layer_set.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/rect_shape.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BoxPoint = bg::model::point<int, 2, bg::cs::cartesian>;
using Box = bg::model::box<BoxPoint>;
using Entry = std::pair<Box, std::size_t>; // the object's position in drawing order

constexpr int kExtent = 20000;

std::unique_ptr<Rect> RandomBox(std::mt19937& rng) {
    const LONG x = LONG(rng() % (kExtent - 100)), y = LONG(rng() % (kExtent - 100));
    auto box = std::make_unique<Rect>(kRectRectangle,
                                      RECT{x, y, x + 20 + LONG(rng() % 60), y + 20 + LONG(rng() % 60)});
    box->labelType = 0;
    return box;
}

struct DragScene {
    LayerSet set{nullptr, {}};
    DragScene() {
        set.SetImageRect({0, 0, kExtent, kExtent});
        CLayer* layer = set.AddLayer(nullptr);
        std::mt19937 rng(7);
        for (int i = 0; i < 1000; ++i)
            layer->AddShape(RandomBox(rng));
        for (const auto& s : layer->shapes())
            set.selection().selected.push_back(s.get());
    }
};

DragScene& TheDragScene() {
    static DragScene scene;
    return scene;
}

void BM_Drag1000(benchmark::State& state) {
    DragScene& s = TheDragScene();
    int step = 1;
    for (auto _ : state) {
        s.set.NudgeSelection({step, 0}, 0);
        step = -step;
    }
}
BENCHMARK(BM_Drag1000)->Unit(benchmark::kMicrosecond);

void BM_BatchedMove1000(benchmark::State& state) {
    DragScene& s = TheDragScene();
    int step = 1;
    for (auto _ : state) {
        for (Shape* shape : s.set.selection().selected)
            shape->Translate(step, 0);
        s.set.RepaintView();
        step = -step;
    }
}
BENCHMARK(BM_BatchedMove1000)->Unit(benchmark::kMicrosecond);

struct HoverScene {
    LayerSet set{nullptr, {}};
    bgi::rtree<Entry, bgi::quadratic<16>> tree;
    std::vector<const Shape*> order;
    std::vector<POINT> probes;
    HoverScene() {
        set.SetImageRect({0, 0, kExtent, kExtent});
        CLayer* layer = set.AddLayer(nullptr);
        std::mt19937 rng(11);
        for (int i = 0; i < 9900; ++i)
            layer->AddShape(RandomBox(rng));
        for (int c = 0; c < 100; ++c) {
            POINT at{LONG(rng() % (kExtent - 2000)) + 1000, LONG(rng() % (kExtent - 2000)) + 1000};
            std::vector<POINT> points;
            for (int i = 0; i < 5000; ++i) {
                at.x = std::clamp<LONG>(at.x + LONG(rng() % 21) - 10, 0, kExtent - 1);
                at.y = std::clamp<LONG>(at.y + LONG(rng() % 21) - 10, 0, kExtent - 1);
                points.push_back(at);
            }
            auto curve = std::make_unique<Poly>(ObjectKind::RandomCurve, points.front());
            curve->SetPoints(points);
            curve->labelType = 0;
            layer->AddShape(std::move(curve));
        }
        // Boxes widened by the hit tolerance, as the exact tests reach that far past the outline.
        const int reach = int(Options().hitSize) + 4;
        for (const auto& s : layer->shapes()) {
            const RECT b = s->bounds;
            tree.insert({Box({std::min(b.left, b.right) - reach, std::min(b.top, b.bottom) - reach},
                             {std::max(b.left, b.right) + reach, std::max(b.top, b.bottom) + reach}),
                         order.size()});
            order.push_back(s.get());
        }
        for (int i = 0; i < 4096; ++i)
            probes.push_back({LONG(rng() % kExtent), LONG(rng() % kExtent)});
    }
    const Shape* TreeHit(POINT p) const {
        std::size_t best = 0;
        const Shape* hit = nullptr;
        for (auto it = tree.qbegin(bgi::intersects(BoxPoint(p.x, p.y))); it != tree.qend(); ++it)
            if ((!hit || it->second > best) && order[it->second]->Editing().HitTest(p)) {
                best = it->second;
                hit = order[it->second];
            }
        return hit;
    }
};

HoverScene& TheHoverScene() {
    static HoverScene scene;
    return scene;
}

void BM_HoverHitTest(benchmark::State& state) {
    const HoverScene& s = TheHoverScene();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.set.HitTest(s.probes[i++ % s.probes.size()]));
}
BENCHMARK(BM_HoverHitTest)->Unit(benchmark::kMicrosecond);

// The first hover after a change of the objects builds the layer's hit index again.
void BM_HoverAfterAChange(benchmark::State& state) {
    HoverScene& s = TheHoverScene();
    std::size_t i = 0;
    for (auto _ : state) {
        s.set.RepaintView();
        benchmark::DoNotOptimize(s.set.HitTest(s.probes[i++ % s.probes.size()]));
    }
}
BENCHMARK(BM_HoverAfterAChange)->Unit(benchmark::kMicrosecond);

void BM_RtreeHitTest(benchmark::State& state) {
    const HoverScene& s = TheHoverScene();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(s.TreeHit(s.probes[i++ % s.probes.size()]));
}
BENCHMARK(BM_RtreeHitTest)->Unit(benchmark::kMicrosecond);

// Our hover hit test's 99th percentile over the probes, in milliseconds; also checks that both
// sides find the same objects.
double HoverP99Millis(int* disagreements) {
    const HoverScene& s = TheHoverScene();
    std::vector<double> times;
    *disagreements = 0;
    for (const POINT& p : s.probes) {
        const auto t0 = std::chrono::steady_clock::now();
        const Shape* ours = s.set.HitTest(p);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        *disagreements += ours != s.TreeHit(p);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() * 99 / 100];
}

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("the batched move and the R-tree");
    reporter.print_ratio("drag of 1000 objects / one batched change", "BM_Drag1000", "BM_BatchedMove1000",
                         1.2);
    reporter.print_ratio("hover hit test, 10,000 objects / R-tree", "BM_HoverHitTest", "BM_RtreeHitTest",
                         1.5);
    int disagreements = 0;
    const double p99 = HoverP99Millis(&disagreements);
    std::printf("hover hit test p99 %.3f ms (goal < 1 ms: %s); %d of %zu probes found other objects\n", p99,
                p99 < 1.0 ? "met" : "not met", disagreements, TheHoverScene().probes.size());
    benchmark::Shutdown();
    return 0;
}
