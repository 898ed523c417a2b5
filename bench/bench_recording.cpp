// Recording at camera rate: prerecorded frames are offered to the SER recorder at the camera's frame
// rate from a thread of their own (as the capture thread offers them), and the time from the first
// frame to the finished file is set against a plain sequential write() of the same bytes paced the
// same way. Goals: no frame dropped whenever the plain write keeps up with the camera, and at most
// 1.1x the plain write's time. Cases: 1920x1080 colour at 60 fps and the 5472x3648 RAW16 sensor at
// its full rate. Files go to $BENCH_DIR (default: the system's temporary folder).
#include "bench_report.h"

#include "sdk/capture/ser_recorder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    int width, height;
    PixelFormat format;
    int bits;
    double rate; // frames per second the camera delivers
    int frames;  // frames per recording
};
// The large sensor's full rate: 5472 x 3648 16-bit samples fill a USB 3 link at about 10 frames/s.
constexpr Case kCases[] = {
    {"1920x1080 RGB24 60fps", 1920, 1080, PixelFormat::RGB24, 8, 60, 180},
    {"5472x3648 RAW16 10fps", 5472, 3648, PixelFormat::RAW16, 12, 10, 30},
};
constexpr int kDistinctFrames = 4;

fs::path BenchFile(const char* name) {
    const char* folder = std::getenv("BENCH_DIR");
    return (folder ? fs::path(folder) : fs::temp_directory_path()) / name;
}

std::vector<CameraFrame> PrerecordedFrames(const Case& c) {
    std::vector<CameraFrame> frames(kDistinctFrames);
    for (int i = 0; i < kDistinctFrames; ++i) {
        frames[i].Reshape(c.width, c.height, c.format, c.bits);
        frames[i].bayer = IsRawFormat(c.format) ? MakeFourCC('R', 'G', 'G', 'B') : 0;
        for (std::size_t b = 0; b < frames[i].pixels.size(); ++b)
            frames[i].pixels[b] = std::uint8_t(b * 31 + std::size_t(i) * 7);
    }
    return frames;
}

// Calls deliver(n) for every frame n at the camera's pace.
template <typename Deliver> void Paced(const Case& c, Deliver&& deliver) {
    const auto start = std::chrono::steady_clock::now();
    const auto period = std::chrono::duration<double>(1.0 / c.rate);
    for (int n = 0; n < c.frames; ++n) {
        std::this_thread::sleep_until(start +
                                      std::chrono::duration_cast<std::chrono::nanoseconds>(period * n));
        deliver(n);
    }
}

std::uint64_t g_dropped[std::size(kCases)] = {};

void BM_Recorder(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    const std::vector<CameraFrame> frames = PrerecordedFrames(c);
    const fs::path path = BenchFile("bench_recording.ser");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        SerRecorder recorder;
        recorder.Start(path);
        Paced(c, [&](int n) { recorder.Offer(frames[std::size_t(n % kDistinctFrames)]); });
        const RecordingStatus status = recorder.Stop();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        g_dropped[state.range(0)] += status.dropped;
        if (status.error != 0)
            state.SkipWithError("the recording failed");
        fs::remove(path);
    }
    state.SetLabel(c.name);
}

void BM_PlainWrite(benchmark::State& state) {
    const Case& c = kCases[state.range(0)];
    const std::vector<CameraFrame> frames = PrerecordedFrames(c);
    const fs::path path = BenchFile("bench_plain.raw");
    const std::size_t rowBytes = std::size_t(c.width) * std::size_t(BytesPerPixel(c.format));
    std::vector<std::uint8_t> packed(rowBytes * std::size_t(c.height));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        Paced(c, [&](int n) {
            // The same bytes the recorder writes: the rows without their padding.
            PackFrameSamples(frames[std::size_t(n % kDistinctFrames)], packed.data());
            if (::write(fd, packed.data(), packed.size()) != ssize_t(packed.size()))
                state.SkipWithError("the plain write failed");
        });
        ::close(fd);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        fs::remove(path);
    }
    state.SetLabel(c.name);
}

BENCHMARK(BM_Recorder)
    ->DenseRange(0, int(std::size(kCases)) - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)
    ->DenseRange(0, int(std::size(kCases)) - 1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("plain paced write() of the same bytes");
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const std::string arg = "/" + std::to_string(i);
        const std::string ours = "BM_Recorder" + arg;
        const std::string plain = "BM_PlainWrite" + arg;
        reporter.print_ratio(std::string(kCases[i].name) + " time", ours, plain, 1.1);
        // The plain write keeps up when it takes no longer than the camera needs for the frames.
        const double cameraMs = 1000.0 * kCases[i].frames / kCases[i].rate;
        const bool keepsUp = reporter.median_of(plain) <= cameraMs * 1.05;
        if (reporter.repetitions_of(ours) > 0)
            std::printf("%-46s %7llu   (goal 0 while the plain write keeps up, which it %s: %s)\n",
                        (std::string(kCases[i].name) + " frames dropped").c_str(),
                        static_cast<unsigned long long>(g_dropped[i]), keepsUp ? "does" : "does not",
                        !keepsUp || g_dropped[i] == 0 ? "met" : "not met");
    }
    return 0;
}
