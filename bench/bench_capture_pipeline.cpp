// Per-frame cost of the live pipeline, from a delivered camera frame to the painted view: the capture
// thread's display conversion (demosaic for raw frames, scaling of deep samples, reduction to the size
// the view shows) plus the view's 1:1 paint, timed against the floor (one memcpy of the frame) and
// OpenCV's own Bayer demosaic at the depth ours demosaics (8 bits: deep samples are reduced first);
// and the frames per second a live view delivers on two cores, for colour and raw frames.
// Also the camera's dark- and flat-field correction of a frame, timed against OpenCV's cv::subtract of
// the dark field and cv::multiply by the flat field's gains on the same frame (both on one thread).
#include "bench_report.h"

#include "platform/win32_types.h"
#include "sdk/camera/frame_correction.h"
#include "sdk/capture/frame_convert.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1920, 1080}, {5472, 3648}};

// The frame kinds a camera delivers: colour, 8-bit and 12-bit (in 16-bit samples) mosaics.
struct Kind {
    const char* name;
    PixelFormat format;
    int bits;
};
constexpr Kind kKinds[] = {
    {"RGB24", PixelFormat::RGB24, 8}, {"RAW8", PixelFormat::RAW8, 8}, {"RAW16", PixelFormat::RAW16, 12}};

CameraFrame MakeFrame(Size s, const Kind& kind) {
    CameraFrame f;
    f.Reshape(s.w, s.h, kind.format, kind.bits);
    f.bayer = IsRawFormat(kind.format) ? MakeFourCC('R', 'G', 'G', 'B') : 0;
    cv::Mat m = FrameMat(f);
    cv::randu(m, 0, (1 << kind.bits) - 1);
    return f;
}

// The 8-bit mosaic the display demosaics: ours reduces deep samples to 8 bits first, so the
// reference demosaic works on 8 bits too.
cv::Mat EightBitMosaic(const CameraFrame& f) {
    cv::Mat m = FrameMat(f), out;
    if (m.depth() == CV_8U)
        return m.clone();
    m.convertTo(out, CV_8U, 1.0 / double(1 << (f.bitDepth - 8)));
    return out;
}

// The live view's viewport; frames are shown fitted into it, as the view's fit zoom does.
constexpr QSize kViewport(1280, 720);

QSize ShownSize(Size s) {
    const double zoom = std::min(double(kViewport.width()) / s.w, double(kViewport.height()) / s.h);
    return {int(s.w * zoom + 0.5), int(s.h * zoom + 0.5)};
}

// The view's paint of the newest display picture, as the live view does it.
void Paint(const QImage& display, QImage& viewport) {
    QPainter p(&viewport);
    const QRect shown(QPoint(0, 0), display.size());
    p.drawImage(shown.topLeft(), display);
}

// What the capture thread does for each frame, then what the view's paint does.
void PipelineOnce(const CameraFrame& frame, QSize shown, QImage& display, QImage& viewport) {
    FrameToDisplayPicture(frame, shown, display);
    Paint(display, viewport);
}

void BM_Floor(benchmark::State& state) {
    const CameraFrame f = MakeFrame(kSizes[state.range(0)], kKinds[state.range(1)]);
    std::vector<std::uint8_t> copy(f.pixels.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), f.pixels.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_OpenCvDemosaic8(benchmark::State& state) {
    const CameraFrame f = MakeFrame(kSizes[state.range(0)], kKinds[1]);
    const cv::Mat mosaic = EightBitMosaic(f);
    cv::Mat out;
    for (auto _ : state) {
        cv::cvtColor(mosaic, out, OpenCvBayerToBgr(f.bayer));
        benchmark::DoNotOptimize(out.data);
    }
}

void BM_Pipeline(benchmark::State& state) {
    const CameraFrame f = MakeFrame(kSizes[state.range(0)], kKinds[state.range(1)]);
    QImage display, viewport(kViewport, QImage::Format_RGB32);
    const QSize shown = ShownSize(kSizes[state.range(0)]);
    for (auto _ : state)
        PipelineOnce(f, shown, display, viewport);
}

BENCHMARK(BM_Floor)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCvDemosaic8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// The goal: the pipeline costs at most three times the floor plus the 8-bit demosaic. Medians of
// five timings each.
void PrintRatios() {
    std::printf("\n%-22s %10s %10s %10s\n", "frame (median ms)", "floor", "demosaic", "pipeline");
    for (int s = 0; s < 2; ++s) {
        for (const Kind& kind : kKinds) {
            const CameraFrame f = MakeFrame(kSizes[s], kind);
            std::vector<std::uint8_t> copy(f.pixels.size());
            QImage display, viewport(kViewport, QImage::Format_RGB32);
            const QSize shown = ShownSize(kSizes[s]);
            const cv::Mat mosaic = IsRawFormat(kind.format) ? EightBitMosaic(f) : cv::Mat();
            cv::Mat demosaiced;
            const int runs = s == 0 ? 40 : 4;
            const double floor =
                bench::median_millis([&] { std::memcpy(copy.data(), f.pixels.data(), copy.size()); }, runs);
            const double demosaic =
                mosaic.empty()
                    ? 0
                    : bench::median_millis(
                          [&] { cv::cvtColor(mosaic, demosaiced, OpenCvBayerToBgr(f.bayer)); }, runs);
            const double pipeline =
                bench::median_millis([&] { PipelineOnce(f, shown, display, viewport); }, runs);
            std::printf("%5dx%-5d %-10s %10.2f %10.2f %10.2f\n", kSizes[s].w, kSizes[s].h, kind.name, floor,
                        demosaic, pipeline);
            char what[64];
            std::snprintf(what, sizeof what, "  %dx%d %s / (3 x floor + demosaic)", kSizes[s].w, kSizes[s].h,
                          kind.name);
            bench::print_ratio(what, pipeline, 3 * floor + demosaic, 1.0);
        }
    }
}

// Dark field and flat-field gains for the frame: float samples as the camera keeps them.
CorrectionTables TablesFor(const CameraFrame& f) {
    CorrectionTables t;
    t.shape = ShapeOfFrame(f);
    const float top = float((1 << f.bitDepth) - 1);
    for (std::size_t i = 0; i < t.shape.sampleCount(); ++i) {
        t.dark.push_back(float(i % 17) * top / 400.0f);
        t.gain.push_back(0.8f + 0.4f * float(i % 101) / 100.0f);
    }
    return t;
}

// Ours corrects in place; OpenCV writes into destinations it keeps. The goal: no slower than OpenCV.
void PrintCorrectionRatios() {
    const Kind corrected[] = {kKinds[0], kKinds[2]};
    std::printf("\n%-22s %10s %10s\n", "correction (median ms)", "opencv", "ours");
    for (int s = 0; s < 2; ++s) {
        for (const Kind& kind : corrected) {
            CameraFrame f = MakeFrame(kSizes[s], kind);
            const CorrectionTables tables = TablesFor(f);
            const cv::Mat frame = FrameMat(f).clone();
            const int channels = frame.channels();
            const cv::Mat dark =
                cv::Mat(frame.rows, frame.cols, CV_32FC(channels), const_cast<float*>(tables.dark.data()));
            const cv::Mat gain =
                cv::Mat(frame.rows, frame.cols, CV_32FC(channels), const_cast<float*>(tables.gain.data()));
            cv::Mat difference, out;
            const int runs = s == 0 ? 20 : 3;
            const double opencv = bench::median_millis(
                [&] {
                    cv::subtract(frame, dark, difference, cv::noArray(), CV_32F);
                    cv::multiply(difference, gain, out, 1.0, frame.depth());
                },
                runs);
            const double ours = bench::median_millis([&] { CorrectFrameRows(tables, f, 0, f.height); }, runs);
            std::printf("%5dx%-5d %-10s %10.2f %10.2f\n", kSizes[s].w, kSizes[s].h, kind.name, opencv, ours);
            char what[64];
            std::snprintf(what, sizeof what, "  %dx%d %s correction / opencv", kSizes[s].w, kSizes[s].h,
                          kind.name);
            bench::print_ratio(what, ours, opencv, 1.0);
        }
    }
}

// Keeps the whole process on two of the cores it may use, so the figures mean "on two cores".
bool LimitToTwoCores() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    cpu_set_t two;
    CPU_ZERO(&two);
    int taken = 0;
    for (int c = 0; c < CPU_SETSIZE && taken < 2; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &two);
            ++taken;
        }
    return taken == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
}

// A live view run for `seconds`: a source thread delivers frames into a ring of reference-counted
// buffers as fast as it can (dropping a frame when every buffer is still held, never waiting) and
// makes each display picture, as the capture thread does; the paint thread paints the newest one.
// Delivered frames per second = painted frames per second.
struct LiveRun {
    double delivered, sourced;
};

LiveRun RunLive(Size size, const Kind& kind, double seconds) {
    const auto model = std::make_shared<const CameraFrame>(MakeFrame(size, kind));
    const QSize shown = ShownSize(size);
    std::vector<std::shared_ptr<CameraFrame>> ring;
    for (int i = 0; i < 4; ++i)
        ring.push_back(std::make_shared<CameraFrame>(*model));

    std::mutex mutex;
    std::condition_variable changed;
    QImage display;
    std::uint64_t published = 0;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> sourced{0};

    std::thread source([&] {
        QImage spare;
        std::size_t next = 0;
        while (!stop) {
            std::shared_ptr<CameraFrame> frame;
            for (std::size_t i = 0; i < ring.size() && !frame; ++i) {
                auto& candidate = ring[(next + i) % ring.size()];
                if (candidate.use_count() == 1)
                    frame = candidate;
            }
            next = (next + 1) % ring.size();
            if (!frame)
                continue; // every buffer is held: the frame is dropped
            std::memcpy(frame->pixels.data(), model->pixels.data(), model->pixels.size());
            ++sourced;
            FrameToDisplayPicture(*frame, shown, spare);
            {
                std::lock_guard lock(mutex);
                std::swap(display, spare);
                ++published;
            }
            changed.notify_one();
        }
    });

    QImage viewport(kViewport, QImage::Format_RGB32);
    std::uint64_t painted = 0, seen = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const auto end = t0 + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        QImage picture;
        {
            std::unique_lock lock(mutex);
            if (!changed.wait_until(lock, end, [&] { return published != seen; }))
                break;
            seen = published;
            picture = display; // shared, not copied
        }
        Paint(picture, viewport);
        ++painted;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    stop = true;
    source.join();
    return {double(painted) / elapsed, double(sourced.load()) / elapsed};
}

// Median of five one-second runs per frame kind.
void PrintDeliveredRate() {
    constexpr double kGoal = 60;
    std::printf("\n1920x1080 live view, frames per second delivered (painted), median of %d runs:\n",
                bench::kMinRepetitions);
    for (const Kind& kind : kKinds) {
        std::vector<double> delivered, sourced;
        for (int r = 0; r < bench::kMinRepetitions; ++r) {
            const LiveRun run = RunLive(kSizes[0], kind, 1.0);
            delivered.push_back(run.delivered);
            sourced.push_back(run.sourced);
        }
        const double fps = bench::median(delivered);
        std::printf("  %-6s %6.1f delivered, %6.1f made by the source  (goal >= %.0f: %s)\n", kind.name, fps,
                    bench::median(sourced), kGoal, fps >= kGoal ? "met" : "not met");
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Every figure is taken on two cores, the goal's machine.
    const bool pinned = LimitToTwoCores();
    cv::setNumThreads(2);
    std::printf("%s\n", pinned ? "limited to two cores, two OpenCV threads"
                               : "could not limit the process to two cores; two OpenCV threads");
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    PrintRatios();
    PrintCorrectionRatios();
    PrintDeliveredRate();
    benchmark::Shutdown();
    return 0;
}
