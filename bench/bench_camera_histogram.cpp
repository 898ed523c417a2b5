// The simulated camera's own histogram (four tables of 256 bins: blue, green, red and grey) of one
// frame against OpenCV's cv::calcHist giving the same tables from the same frame, on one thread (the
// camera counts on one thread of its own): 1920x1080 RGB24 (three channel histograms plus the grey
// of cv::cvtColor) and 5472x3648 RAW16 at 12 bits (one histogram per filter colour plus one of every
// sample). Goal: at most 1.0x. Then the camera's frame rate with the histogram streamed through the
// three-buffer hand-off to a reader, against the rate without it. Goal: the rate kept (within 5 %,
// the timer's jitter on a shared machine).
#include "bench_report.h"
#include "camera/histogram_hand_off.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/camera/sim_histogram_count.h"

#include <opencv2/imgproc.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr double kGoal = 1.0;
constexpr double kRateGoal = 1.05;
constexpr double kRateSeconds = 3.0;

// A frame with the smooth content and noise of a camera picture.
std::shared_ptr<CameraFrame> MakeFrame(int w, int h, PixelFormat format, int bits) {
    auto frame = std::make_shared<CameraFrame>();
    frame->Reshape(w, h, format, bits);
    frame->bayer = IsRawFormat(format) ? 0x42474752u : 0;
    const int channels = format == PixelFormat::RGB24 ? 3 : 1;
    const int depth = bits > 8 ? CV_16U : CV_8U;
    cv::Mat m(h, w, CV_MAKETYPE(depth, channels), frame->pixels.data(), frame->stride);
    cv::Mat small(h / 16, w / 16, CV_MAKETYPE(CV_32F, channels)), noise(h, w, CV_MAKETYPE(CV_32F, channels));
    const double top = (1 << bits) - 1;
    cv::randu(small, 0.1 * top, 0.8 * top);
    cv::Mat smooth;
    cv::resize(small, smooth, m.size(), 0, 0, cv::INTER_CUBIC);
    cv::randn(noise, 0, 0.02 * top);
    cv::Mat(smooth + noise).convertTo(m, m.type());
    return frame;
}

const CameraFrame& Rgb() {
    static const auto frame = MakeFrame(1920, 1080, PixelFormat::RGB24, 8);
    return *frame;
}
const CameraFrame& Raw() {
    static const auto frame = MakeFrame(5472, 3648, PixelFormat::RAW16, 12);
    return *frame;
}

void CvHistogram(const cv::Mat& m, int channel, float top, cv::Mat& hist) {
    const int bins = 256;
    const float range[] = {0, top};
    const float* ranges = range;
    cv::calcHist(&m, 1, &channel, cv::Mat(), hist, 1, &bins, &ranges, true, true);
}

void BM_OursRgb24(benchmark::State& state) {
    NativeCameraInterface::HistogramTables tables;
    for (auto _ : state) {
        CountFrameHistogram(Rgb(), tables);
        benchmark::DoNotOptimize(tables);
    }
}

void BM_CvRgb24(benchmark::State& state) {
    const CameraFrame& f = Rgb();
    const cv::Mat m(f.height, f.width, CV_8UC3, const_cast<std::uint8_t*>(f.pixels.data()), f.stride);
    cv::Mat grey, hist[4];
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            hist[c].release();
            CvHistogram(m, c, 256, hist[c]);
        }
        cv::cvtColor(m, grey, cv::COLOR_BGR2GRAY);
        hist[3].release();
        CvHistogram(grey, 0, 256, hist[3]);
        benchmark::DoNotOptimize(hist[3].data);
    }
}

void BM_OursRaw16(benchmark::State& state) {
    NativeCameraInterface::HistogramTables tables;
    for (auto _ : state) {
        CountFrameHistogram(Raw(), tables);
        benchmark::DoNotOptimize(tables);
    }
}

void BM_CvRaw16(benchmark::State& state) {
    const CameraFrame& f = Raw();
    auto* data = const_cast<std::uint8_t*>(f.pixels.data());
    const cv::Mat all(f.height, f.width, CV_16UC1, data, f.stride);
    // Pairs of samples as two channels, every other row: red and green rows, green and blue rows.
    const cv::Mat redRows(f.height / 2, f.width / 2, CV_16UC2, data, f.stride * 2);
    const cv::Mat blueRows(f.height / 2, f.width / 2, CV_16UC2, data + f.stride, f.stride * 2);
    cv::Mat hist[5];
    for (auto _ : state) {
        for (cv::Mat& h : hist)
            h.release();
        CvHistogram(redRows, 0, 4096, hist[0]);
        CvHistogram(redRows, 1, 4096, hist[1]);
        CvHistogram(blueRows, 0, 4096, hist[1]); // accumulates the second green
        CvHistogram(blueRows, 1, 4096, hist[2]);
        CvHistogram(all, 0, 4096, hist[3]);
        benchmark::DoNotOptimize(hist[3].data);
    }
}

BENCHMARK(BM_OursRgb24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvRgb24)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OursRaw16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CvRaw16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames a second the camera streams for kRateSeconds; with `histogram`, its tables go through the
// hand-off to a reader thread, as they go to the histogram group; with `levels`, output levels
// stretch every frame (and the histogram is counted from a copy taken before).
double StreamRate(bool histogram, bool levels) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    camera.exposure().PutAutoExposure(0);
    camera.PutResolutionIndex(1);
    if (levels) {
        const std::uint16_t low[4] = {20, 20, 20, 20}, high[4] = {150, 150, 150, 150};
        camera.levels().PutLevels(low, high);
    }
    HistogramHandOff handOff;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<int> posted;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        HistogramData shown;
        std::unique_lock lock(mutex);
        while (!stop) {
            wake.wait_for(lock, std::chrono::milliseconds(20), [&] { return !posted.empty(); });
            while (!posted.empty()) {
                const int index = posted.front();
                posted.pop_front();
                handOff.Consume(index, [&](const HistogramData& d) { shown = d; });
            }
        }
    });
    if (histogram)
        camera.levels().SetHistogramCallback([&](const NativeCameraInterface::HistogramTables& t) {
            const int index = handOff.Publish(t);
            if (index < 0)
                return;
            std::lock_guard lock(mutex);
            posted.push_back(index);
            wake.notify_one();
        });
    std::atomic<int> frames{0};
    camera.Start([&](const FramePtr&) { ++frames; });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // past the first frame's preparation
    const int first = frames;
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kRateSeconds));
    const int last = frames;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    camera.Stop();
    camera.levels().SetHistogramCallback(nullptr);
    stop = true;
    reader.join();
    return (last - first) / seconds;
}

} // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    Rgb(); // the frames are made before any timing
    Raw();
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("cv::calcHist");
    reporter.print_ratio("histogram 1920x1080 RGB24, 1 thread", "BM_OursRgb24", "BM_CvRgb24", kGoal, true);
    reporter.print_ratio("histogram 5472x3648 RAW16, 1 thread", "BM_OursRaw16", "BM_CvRaw16", kGoal, true);

    std::vector<double> without, with, withLevels;
    for (int r = 0; r < bench::kMinRepetitions; ++r) {
        without.push_back(StreamRate(false, false));
        with.push_back(StreamRate(true, false));
        withLevels.push_back(StreamRate(true, true));
    }
    const double plain = bench::median(without), streamed = bench::median(with),
                 levelled = bench::median(withLevels);
    std::printf("camera 1296x972 RGB24: %.1f fps without the histogram, %.1f fps with it, %.1f fps with it "
                "and output levels\n",
                plain, streamed, levelled);
    bench::print_ratio("frame time with / without the histogram", 1.0 / streamed, 1.0 / plain, kRateGoal);
    bench::print_ratio("  with output levels too", 1.0 / levelled, 1.0 / plain, kRateGoal);
    return 0;
}
