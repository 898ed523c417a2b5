// Burning 1000 mixed objects (lines, frames, ellipses) into a 20000 x 15000 colour picture against
// OpenCV drawing the same primitives into a copy of it, with the peak memory the burn-in adds;
// hit testing a crowded layer at one point, and the mean grey level under a polygon covering a
// quarter of a 20-megapixel image against OpenCV's cv::mean with a filled mask. The mask is kept
// between calls (cleared and filled each time) and allocated as our images are; the ratio is of the
// medians over five or more repetitions.
#include "bench_report.h"

#include "measure/model/burn_in.h"
#include "measure/model/layer_set.h"
#include "measure/objects/mean_intensity.h"
#include "measure/objects/rect_shape.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

namespace {

class BenchBox : public Shape {
public:
    explicit BenchBox(RECT r) : Shape(3, r) {}
    int GetDrawType() const override { return DT_RECT2; }
    std::unique_ptr<Shape> CloneShape() const override { return std::make_unique<BenchBox>(bounds); }
    std::uint32_t GetSerializedSize() const override { return 198; }
};

constexpr int kW = 5472, kH = 3648; // 20 megapixels

struct Scene {
    PackedDib dib = PackedDib::Create(kW, kH, 8);
    cv::Mat grey;
    mutable cv::Mat mask;
    std::vector<POINT> poly;
    Scene() {
        std::mt19937 rng(1);
        for (int y = 0; y < kH; ++y) {
            std::uint8_t* row = dib.topRow(y);
            for (int x = 0; x < kW; ++x)
                row[x] = std::uint8_t(rng());
        }
        // The picture as OpenCV sees it: top row first, grey level of each index.
        cv::Mat lut(1, 256, CV_8UC1);
        for (int i = 0; i < 256; ++i)
            lut.at<std::uint8_t>(0, i) = std::uint8_t(int(i * 0.299) + int(i * 0.587) + int(i * 0.114));
        cv::Mat indices(kH, kW, CV_8UC1);
        for (int y = 0; y < kH; ++y)
            std::memcpy(indices.ptr(y), dib.topRow(y), kW);
        cv::LUT(indices, lut, grey);
        // A diamond centred on the picture whose area, 2 rx ry, is a quarter of it.
        const int cx = kW / 2, cy = kH / 2, rx = int(kW * 0.7071 / 2), ry = int(kH * 0.7071 / 2);
        poly = {{cx - rx, cy}, {cx, cy - ry}, {cx + rx, cy}, {cx, cy + ry}};
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

double OursOnce() {
    const Scene& s = TheScene();
    double mean = 0;
    MeanIntensityInPolygon(s.dib, s.poly.data(), int(s.poly.size()), &mean);
    return mean;
}

double OpenCvOnce() {
    const Scene& s = TheScene();
    s.mask.create(kH, kW, CV_8UC1);
    s.mask.setTo(cv::Scalar(0));
    std::vector<cv::Point> pts;
    for (const POINT& p : s.poly)
        pts.emplace_back(p.x, p.y);
    cv::fillPoly(s.mask, std::vector<std::vector<cv::Point>>{pts}, cv::Scalar(255));
    return cv::mean(s.grey, s.mask)[0];
}

// A disc and a ring of radius 1000 in the middle of the picture, against a circle mask.
constexpr double kRingOuter = 1000, kRingInner = 500;

double OursDiscOnce(double inner) {
    const Scene& s = TheScene();
    double mean = 0;
    MeanIntensityInRing(s.dib, {kW / 2.0, kH / 2.0}, inner, kRingOuter, &mean);
    return mean;
}

double OpenCvDiscOnce(double inner) {
    const Scene& s = TheScene();
    s.mask.create(kH, kW, CV_8UC1);
    s.mask.setTo(cv::Scalar(0));
    cv::circle(s.mask, {kW / 2, kH / 2}, int(kRingOuter), cv::Scalar(255), cv::FILLED);
    if (inner > 0)
        cv::circle(s.mask, {kW / 2, kH / 2}, int(inner), cv::Scalar(0), cv::FILLED);
    return cv::mean(s.grey, s.mask)[0];
}

void BM_MeanIntensityDisc(benchmark::State& state) {
    TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(OursDiscOnce(0));
}
BENCHMARK(BM_MeanIntensityDisc)->Unit(benchmark::kMillisecond);

void BM_OpenCvMeanDisc(benchmark::State& state) {
    TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenCvDiscOnce(0));
}
BENCHMARK(BM_OpenCvMeanDisc)->Unit(benchmark::kMillisecond);

void BM_MeanIntensityRing(benchmark::State& state) {
    TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(OursDiscOnce(kRingInner));
}
BENCHMARK(BM_MeanIntensityRing)->Unit(benchmark::kMillisecond);

void BM_OpenCvMeanRing(benchmark::State& state) {
    TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenCvDiscOnce(kRingInner));
}
BENCHMARK(BM_OpenCvMeanRing)->Unit(benchmark::kMillisecond);

void BM_HitTest10000(benchmark::State& state) {
    LayerSet set(nullptr, {});
    CLayer* layer = set.AddLayer(nullptr);
    std::mt19937 rng(3);
    for (int i = 0; i < 10000; ++i) {
        const LONG x = LONG(rng() % 4000), y = LONG(rng() % 3000);
        layer->AddShape(std::make_unique<BenchBox>(RECT{x, y, x + 40, y + 30}));
    }
    const POINT miss{-500, -500}; // every object is tried
    for (auto _ : state)
        benchmark::DoNotOptimize(set.HitTest(miss));
}
BENCHMARK(BM_HitTest10000);

void BM_MeanIntensityPolygon(benchmark::State& state) {
    TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(OursOnce());
}
BENCHMARK(BM_MeanIntensityPolygon)->Unit(benchmark::kMillisecond);

void BM_OpenCvMeanWithMask(benchmark::State& state) {
    TheScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenCvOnce());
}
BENCHMARK(BM_OpenCvMeanWithMask)->Unit(benchmark::kMillisecond);

// 1000 objects spread over a 20000 x 15000 picture, a third each lines, frames and ellipses, as
// shapes for the burn-in and as the primitives OpenCV draws.
constexpr int kBurnW = 20000, kBurnH = 15000, kBurnObjects = 1000;

struct BurnScene {
    PackedDib picture = PackedDib::Create(kBurnW, kBurnH, 24);
    cv::Mat mat;
    LayerSet set{nullptr, {}};
    std::vector<std::pair<int, RECT>> objects;
    BurnScene() {
        for (int y = 0; y < kBurnH; ++y)
            std::memset(picture.row(y), 60 + y % 64, picture.stride());
        mat = cv::Mat(kBurnH, kBurnW, CV_8UC3);
        for (int y = 0; y < kBurnH; ++y)
            std::memcpy(mat.ptr(y), picture.topRow(y), std::size_t(kBurnW) * 3);
        set.SetImageRect({0, 0, kBurnW, kBurnH});
        CLayer* layer = set.AddLayer(nullptr);
        std::mt19937 rng(5);
        const std::uint32_t kinds[] = {kRectLine, kRectRectangle, kRectEllipse};
        for (int i = 0; i < kBurnObjects; ++i) {
            const LONG x = LONG(rng() % (kBurnW - 800)), y = LONG(rng() % (kBurnH - 600));
            const RECT r{x, y, x + 50 + LONG(rng() % 750), y + 40 + LONG(rng() % 560)};
            const std::uint32_t kind = kinds[i % 3];
            auto shape = std::make_unique<Rect>(kind, r);
            shape->pen = LOGPEN{0, {2, 0}, 0x0000FF};
            shape->fillFlag = 0;
            shape->labelType = 0;
            layer->AddShape(std::move(shape));
            objects.emplace_back(int(kind), r);
        }
    }
};

BurnScene& TheBurnScene() {
    static BurnScene scene;
    return scene;
}

PackedDib BurnOnce() {
    BurnScene& s = TheBurnScene();
    return BurnMeasurementsInto(s.set, s.picture, BurnInOptions{16, 1});
}

cv::Mat OpenCvDrawOnce() {
    const BurnScene& s = TheBurnScene();
    cv::Mat out = s.mat.clone();
    const cv::Scalar red(0, 0, 255);
    for (const auto& [kind, r] : s.objects) {
        const cv::Point a(r.left, r.top), b(r.right, r.bottom);
        if (kind == kRectLine)
            cv::line(out, a, b, red, 2, cv::LINE_AA);
        else if (kind == kRectRectangle)
            cv::rectangle(out, a, b, red, 2, cv::LINE_AA);
        else
            cv::ellipse(out, (a + b) / 2, cv::Size((b.x - a.x) / 2, (b.y - a.y) / 2), 0, 0, 360, red, 2,
                        cv::LINE_AA);
    }
    return out;
}

void BM_BurnIn1000(benchmark::State& state) {
    TheBurnScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(BurnOnce());
}
BENCHMARK(BM_BurnIn1000)->Unit(benchmark::kMillisecond);

void BM_OpenCvDraw1000(benchmark::State& state) {
    TheBurnScene();
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenCvDrawOnce());
}
BENCHMARK(BM_OpenCvDraw1000)->Unit(benchmark::kMillisecond);

// Kilobytes of a /proc/self/status field.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return -1;
}

// The memory one burn-in adds at its peak, in megabytes: the high-water mark is reset first.
double BurnInPeakMegabytes() {
    TheBurnScene();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS:");
    { const PackedDib burnt = BurnOnce(); }
    return double(StatusKb("VmHWM:") - before) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("OpenCV");
    reporter.print_ratio("mean intensity under a polygon / cv::mean", "BM_MeanIntensityPolygon",
                         "BM_OpenCvMeanWithMask", 1.0);
    std::printf("(means %.3f and %.3f)\n", OursOnce(), OpenCvOnce());
    reporter.print_ratio("mean intensity of a disc, r = 1000 / cv::mean", "BM_MeanIntensityDisc",
                         "BM_OpenCvMeanDisc", 1.0);
    reporter.print_ratio("mean intensity of a ring, r = 500..1000 / cv::mean", "BM_MeanIntensityRing",
                         "BM_OpenCvMeanRing", 1.0);
    std::printf("(disc means %.3f and %.3f)\n", OursDiscOnce(0), OpenCvDiscOnce(0));
    reporter.print_ratio("burn-in of 1000 objects, 20000x15000 / OpenCV", "BM_BurnIn1000",
                         "BM_OpenCvDraw1000", 1.5);
    const double pictureMb = double(kBurnW) * kBurnH * 3 / (1024.0 * 1024.0);
    bench::print_ratio("burn-in peak memory / the picture", BurnInPeakMegabytes(), pictureMb, 2.0);
    benchmark::Shutdown();
    return 0;
}
