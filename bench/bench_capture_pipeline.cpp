// Per-frame cost of the live pipeline, from a delivered camera frame to the painted view: the
// display conversion (demosaic for raw frames, scaling of deep samples) plus the scaled paint, timed
// against the floor (one memcpy of the frame) and OpenCV's own Bayer demosaic.
#include "platform/win32_types.h"
#include "sdk/capture/frame_convert.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1920, 1080}, {5472, 3648}};

CameraFrame MakeFrame(Size s, bool raw) {
    CameraFrame f;
    f.Reshape(s.w, s.h, raw ? PixelFormat::RAW16 : PixelFormat::RGB24, raw ? 12 : 8);
    f.bayer = raw ? MakeFourCC('R', 'G', 'G', 'B') : 0;
    cv::Mat m = FrameMat(f);
    cv::randu(m, 0, raw ? 4095 : 255);
    return f;
}

// What the capture thread does for each frame, then what the view's paint does.
void PipelineOnce(const CameraFrame& frame, QImage& display, QImage& viewport) {
    const cv::Mat bgr = Colour8Of(frame);
    if (display.width() != bgr.cols || display.height() != bgr.rows)
        display = QImage(bgr.cols, bgr.rows, QImage::Format_BGR888);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(display.scanLine(y), bgr.ptr(y), std::size_t(bgr.cols) * 3);
    QPainter p(&viewport);
    p.drawImage(viewport.rect(), display);
}

void BM_Floor(benchmark::State& state) {
    const CameraFrame f = MakeFrame(kSizes[state.range(0)], state.range(1) != 0);
    std::vector<std::uint8_t> copy(f.pixels.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), f.pixels.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_OpenCvDemosaic(benchmark::State& state) {
    const CameraFrame f = MakeFrame(kSizes[state.range(0)], true);
    cv::Mat out;
    for (auto _ : state) {
        cv::cvtColor(FrameMat(f), out, OpenCvBayerToBgr(f.bayer));
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_Pipeline(benchmark::State& state) {
    const CameraFrame f = MakeFrame(kSizes[state.range(0)], state.range(1) != 0);
    QImage display, viewport(1280, 720, QImage::Format_RGB32);
    for (auto _ : state)
        PipelineOnce(f, display, viewport);
}

BENCHMARK(BM_Floor)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvDemosaic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

double MillisPer(const std::function<void()>& body, int runs) {
    body();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / runs;
}

// The goal: the pipeline costs at most three times the floor plus the demosaic.
void PrintRatios() {
    std::printf("\n%-22s %10s %10s %10s %8s\n", "frame", "floor ms", "demosaic", "pipeline", "ratio");
    for (int s = 0; s < 2; ++s) {
        for (int raw = 0; raw < 2; ++raw) {
            const CameraFrame f = MakeFrame(kSizes[s], raw != 0);
            std::vector<std::uint8_t> copy(f.pixels.size());
            QImage display, viewport(1280, 720, QImage::Format_RGB32);
            cv::Mat demosaiced;
            const int runs = s == 0 ? 30 : 5;
            const double floor =
                MillisPer([&] { std::memcpy(copy.data(), f.pixels.data(), copy.size()); }, runs);
            const double demosaic =
                raw ? MillisPer([&] { cv::cvtColor(FrameMat(f), demosaiced, OpenCvBayerToBgr(f.bayer)); },
                                runs)
                    : 0;
            const double pipeline = MillisPer([&] { PipelineOnce(f, display, viewport); }, runs);
            std::printf("%5dx%-5d %-10s %10.2f %10.2f %10.2f %8.2f\n", kSizes[s].w, kSizes[s].h,
                        raw ? "RAW16" : "RGB24", floor, demosaic, pipeline,
                        pipeline / (3 * floor + demosaic));
        }
    }
    std::printf("ratio = pipeline / (3 x floor + demosaic); at most 1 meets the goal\n");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
