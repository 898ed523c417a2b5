// Live stitching and live focus stacking at 1920 x 1080: the time one camera frame takes in each
// live engine (goal: 30 frames a second, 99th percentile under 33 ms), beside OpenCV doing the
// plainest form of the same work per frame (full-size phase correlation and a straight paste; a
// Laplacian focus measure and a masked copy); and the stitching window's read-out of the canvas
// region it shows (a 1600 x 1000 window at 25 %), beside a nearest-neighbour resize of that region.

#include "bench_report.h"
#include "composite/live_focus_stack.h"
#include "composite/live_stitch_geometry.h"
#include "composite/live_stitch_readout.h"
#include "composite/live_stitcher.h"

#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFrames = 120;

// A textured scene larger than the frame; frames pan over it in 7-pixel steps.
const cv::Mat& Scene() {
    static const cv::Mat scene = [] {
        cv::Mat noise(kHeight * 2, kWidth * 2, CV_8UC3);
        cv::RNG(3).fill(noise, cv::RNG::UNIFORM, 0, 256);
        cv::Mat smooth;
        cv::GaussianBlur(noise, smooth, cv::Size(0, 0), 3);
        return smooth;
    }();
    return scene;
}

cv::Mat PanFrame(int i) {
    const int x = (i * 7) % kWidth, y = (i * 3) % kHeight;
    return Scene()(cv::Rect(x, y, kWidth, kHeight)).clone();
}

// Focus series: the scene blurred by an amount that changes across the frame and with the index.
const std::vector<cv::Mat>& FocusFrames() {
    static const std::vector<cv::Mat> frames = [] {
        std::vector<cv::Mat> f;
        const cv::Mat base = Scene()(cv::Rect(0, 0, kWidth, kHeight));
        for (int i = 0; i < 8; ++i) {
            cv::Mat blurred;
            cv::GaussianBlur(base, blurred, cv::Size(0, 0), 0.5 + i * 0.6);
            f.push_back(blurred);
        }
        return f;
    }();
    return frames;
}

std::vector<cv::Mat>& PanFrames() {
    static std::vector<cv::Mat> frames = [] {
        std::vector<cv::Mat> f;
        for (int i = 0; i < kFrames; ++i)
            f.push_back(PanFrame(i));
        return f;
    }();
    return frames;
}

void OurLiveStitch(benchmark::State& state) {
    const std::vector<cv::Mat>& frames = PanFrames();
    for (auto _ : state) {
        LiveStitcher stitcher(cv::Size(kWidth, kHeight));
        for (const cv::Mat& f : frames)
            benchmark::DoNotOptimize(stitcher.Feed(f));
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void OpenCvPlainStitch(benchmark::State& state) {
    const std::vector<cv::Mat>& frames = PanFrames();
    cv::Mat window;
    cv::createHanningWindow(window, cv::Size(kWidth, kHeight), CV_32F);
    for (auto _ : state) {
        cv::Mat canvas = cv::Mat::zeros(kHeight * 4, kWidth * 4, CV_8UC3);
        cv::Mat last;
        cv::Point2d at(kWidth * 1.5, kHeight * 1.5);
        for (const cv::Mat& f : frames) {
            cv::Mat grey;
            cv::cvtColor(f, grey, cv::COLOR_BGR2GRAY);
            grey.convertTo(grey, CV_32F);
            if (!last.empty())
                at -= cv::phaseCorrelate(last, grey, window);
            last = grey;
            const cv::Rect place(int(at.x), int(at.y), kWidth, kHeight);
            if ((place & cv::Rect(0, 0, canvas.cols, canvas.rows)) == place)
                f.copyTo(canvas(place));
        }
        benchmark::DoNotOptimize(canvas.data);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void OurLiveEdf(benchmark::State& state) {
    const std::vector<cv::Mat>& frames = FocusFrames();
    for (auto _ : state) {
        LiveFocusStack stack(0);
        for (const cv::Mat& f : frames)
            benchmark::DoNotOptimize(stack.Feed(f));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(frames.size()));
}

void OpenCvPlainEdf(benchmark::State& state) {
    const std::vector<cv::Mat>& frames = FocusFrames();
    for (auto _ : state) {
        cv::Mat composite, best;
        for (const cv::Mat& f : frames) {
            cv::Mat grey, measure, sharper;
            cv::cvtColor(f, grey, cv::COLOR_BGR2GRAY);
            cv::Laplacian(grey, measure, CV_32F);
            measure = cv::abs(measure);
            if (composite.empty()) {
                composite = f.clone();
                best = measure;
                continue;
            }
            cv::compare(measure, best, sharper, cv::CMP_GT);
            f.copyTo(composite, sharper);
            measure.copyTo(best, sharper);
        }
        benchmark::DoNotOptimize(composite.data);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(frames.size()));
}

// The 99th percentile of one frame's time through an engine that has run a while.
template <class Feed> double P99Millis(Feed&& feed, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        feed(i);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[std::size_t(0.99 * double(times.size() - 1))];
}

// The region a 1600 x 1000 window at 25 % reads around the middle of a 1920 x 1080 run's first canvas,
// and the size it is shown at.
struct ShownRegion {
    cv::Rect region;
    cv::Size shown;
};
ShownRegion WindowRegion() {
    const QSize canvas(kWidth * 4, kHeight * 4);
    const LiveStitchScale quarter{1, 4};
    const QRect visible = StitchVisibleRect(QPoint(560, 310), QSize(1600, 1000), canvas, quarter);
    const QRect region = StitchReadRegion(visible, QSize(kWidth, kHeight), canvas);
    const QRect shown = StitchShownRect(region, quarter);
    return {{region.x(), region.y(), region.width(), region.height()}, {shown.width(), shown.height()}};
}

const cv::Mat& FullCanvas() {
    static const cv::Mat canvas = [] {
        cv::Mat c;
        cv::resize(Scene(), c, cv::Size(kWidth * 4, kHeight * 4), 0, 0, cv::INTER_LINEAR);
        return c;
    }();
    return canvas;
}

void OurRegionReadout(benchmark::State& state) {
    const ShownRegion r = WindowRegion();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadCanvasRegion(FullCanvas(), r.region, r.shown).data);
}

void OpenCvNearestReadout(benchmark::State& state) {
    const ShownRegion r = WindowRegion();
    for (auto _ : state) {
        cv::Mat shown;
        cv::resize(FullCanvas()(r.region), shown, r.shown, 0, 0, cv::INTER_NEAREST);
        benchmark::DoNotOptimize(shown.data);
    }
}

} // namespace

BENCHMARK(OurRegionReadout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvNearestReadout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OurLiveStitch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvPlainStitch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OurLiveEdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OpenCvPlainEdf)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    cv::setNumThreads(2); // the live engines share the machine with the capture thread
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("OpenCV");
    reporter.print_ratio("live stitch 120 frames / plain OpenCV", "OurLiveStitch", "OpenCvPlainStitch", 1.0);
    reporter.print_ratio("live EDF 8 frames / plain OpenCV", "OurLiveEdf", "OpenCvPlainEdf", 1.5);
    // No goal: averaging reads every canvas pixel of the region, a nearest pick one in sixteen at 25 %;
    // the whole region is read again only after a scroll or zoom.
    reporter.print_ratio("window read-out (area) / nearest resize", "OurRegionReadout",
                         "OpenCvNearestReadout", 0);
    LiveStitcher stitcher(cv::Size(kWidth, kHeight));
    const double stitchP99 = P99Millis([&](int i) { stitcher.Feed(PanFrames()[std::size_t(i)]); }, kFrames);
    LiveFocusStack stack(0);
    const double edfP99 =
        P99Millis([&](int i) { stack.Feed(FocusFrames()[std::size_t(i) % FocusFrames().size()]); }, kFrames);
    std::printf("%-46s %7.2f ms  (goal < 33 ms: %s)\n", "live stitch frame p99, 1920 x 1080", stitchP99,
                stitchP99 < 33 ? "met" : "not met");
    std::printf("%-46s %7.2f ms  (goal < 33 ms: %s)\n", "live EDF frame p99, 1920 x 1080", edfP99,
                edfP99 < 33 ? "met" : "not met");
    // A frame the window shows costs the engine's work and, on the window's thread, one read-out.
    const ShownRegion region = WindowRegion();
    const double readoutP99 =
        P99Millis([&](int) { ReadCanvasRegion(FullCanvas(), region.region, region.shown); }, kFrames);
    std::printf("%-46s %7.2f ms  (region %d x %d -> %d x %d)\n", "stitch window read-out p99, 25 %",
                readoutP99, region.region.width, region.region.height, region.shown.width,
                region.shown.height);
    // What each new frame costs the window while it neither scrolls nor zooms: the frame's place alone.
    const cv::Rect framePlace(region.region.x + 2000, region.region.y + 1600, kWidth + 8, kHeight + 8);
    const cv::Size frameShown(framePlace.width / 4, framePlace.height / 4);
    const double frameReadoutP99 =
        P99Millis([&](int) { ReadCanvasRegion(FullCanvas(), framePlace, frameShown); }, kFrames);
    std::printf("%-46s %7.2f ms  (goal < 33 ms: %s)\n",
                "stitch window read-out of a new frame p99", frameReadoutP99,
                frameReadoutP99 < 33 ? "met" : "not met");
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
