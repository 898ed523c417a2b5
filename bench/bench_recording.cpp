// Recording at camera rate: prerecorded noisy frames are offered to the recorder at the camera's
// frame rate from a thread of their own (as the capture thread offers them), into SER, raw AVI and
// MP4 (H.264) at 1920x1080 and 2592x1944 colour (SER also at 34 frames/s, what a 513 MB/s disk
// takes), and a 5472x3648 RAW16 sensor into SER. Reported for each: frames written against frames
// delivered (goal: all, or every missing one counted dropped; for SER, all where a plain write of
// the same frames keeps the camera's pace), the peak memory the recording added (goal under 300 MB
// up to 2592x1944 where the disk keeps the pace), the MP4 encoder's preset, and the time from the
// first frame to the finished file against a plain sequential write() of the same packed bytes
// paced the same way (goal 1.1x for SER and raw AVI, which write what they get). The program runs
// on two cores unless BENCH_CORES says otherwise, as a small recording computer has: the first two
// of the processors it was started on (`taskset -c 4-7` runs it on 4 and 5). Files go to
// $BENCH_DIR (default: the system's temporary folder).
#include "bench_report.h"

#include "sdk/capture/h264_preset_choice.h"
#include "sdk/capture/ser_recorder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    const char* extension;
    int width, height;
    PixelFormat format;
    int bits;
    double rate; // frames per second the camera delivers
    int frames;  // frames per recording
};
constexpr Case kCases[] = {
    {"1920x1080 RGB24 30fps ser", "ser", 1920, 1080, PixelFormat::RGB24, 8, 30, 60},
    {"1920x1080 RGB24 30fps avi", "avi", 1920, 1080, PixelFormat::RGB24, 8, 30, 60},
    {"1920x1080 RGB24 30fps mp4", "mp4", 1920, 1080, PixelFormat::RGB24, 8, 30, 60},
    {"2592x1944 RGB24 15fps ser", "ser", 2592, 1944, PixelFormat::RGB24, 8, 15, 30},
    {"2592x1944 RGB24 15fps avi", "avi", 2592, 1944, PixelFormat::RGB24, 8, 15, 30},
    {"2592x1944 RGB24 15fps mp4", "mp4", 2592, 1944, PixelFormat::RGB24, 8, 15, 30},
    // As fast as a good disk takes it (513 MB/s): the frames the recorder keeps beside what a plain
    // write manages at the same pace.
    {"2592x1944 RGB24 34fps ser", "ser", 2592, 1944, PixelFormat::RGB24, 8, 34, 170},
    // The large sensor's full rate: 16-bit samples fill a USB 3 link at about 10 frames/s.
    {"5472x3648 RAW16 10fps ser", "ser", 5472, 3648, PixelFormat::RAW16, 12, 10, 20},
};
constexpr int kDistinctFrames = 4;

fs::path BenchFile(const std::string& name) {
    const char* folder = std::getenv("BENCH_DIR");
    return (folder ? fs::path(folder) : fs::temp_directory_path()) / name;
}

// A smooth scene with sensor noise: encoders meet what a camera gives, not a flat test pattern.
std::vector<CameraFrame> PrerecordedFrames(const Case& c) {
    std::vector<CameraFrame> frames(kDistinctFrames);
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0, 4);
    for (int i = 0; i < kDistinctFrames; ++i) {
        CameraFrame& f = frames[std::size_t(i)];
        f.Reshape(c.width, c.height, c.format, c.bits);
        f.bayer = IsRawFormat(c.format) ? MakeFourCC('R', 'G', 'G', 'B') : 0;
        const int samples = c.width * (c.format == PixelFormat::RGB24 ? 3 : 1);
        const bool wide = BytesPerPixel(c.format) == 2;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < samples; ++x) {
                const float v =
                    128 + 60 * float(std::sin((x + 9 * i) * 0.01) * std::cos(y * 0.013)) + noise(random);
                if (wide)
                    reinterpret_cast<std::uint16_t*>(f.row(y))[x] =
                        std::uint16_t(std::clamp(v, 0.f, 255.f) * 16);
                else
                    f.row(y)[x] = std::uint8_t(std::clamp(v, 0.f, 255.f));
            }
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

// The process's resident memory now and at its peak since the last ResetPeakMemory, in MB.
double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return 0;
}
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Outcome {
    std::uint64_t delivered = 0, written = 0, dropped = 0;
    double peakMegabytes = 0;
};
Outcome g_outcome[std::size(kCases)];
std::string g_preset[std::size(kCases)];

void BM_Recorder(benchmark::State& state) {
    const std::size_t index = std::size_t(state.range(0));
    const Case& c = kCases[index];
    const std::vector<CameraFrame> frames = PrerecordedFrames(c);
    const fs::path path = BenchFile(std::string("bench_recording.") + c.extension);
    for (auto _ : state) {
        RecordingRequest request;
        request.encoding.aviCodec = VideoCodec::Raw;
        request.encoding.frameRate = c.rate;
        const double before = StatusMegabytes("VmRSS:");
        ResetPeakMemory();
        const auto t0 = std::chrono::steady_clock::now();
        SerRecorder recorder;
        recorder.Start(path, request);
        Paced(c, [&](int n) { recorder.Offer(frames[std::size_t(n % kDistinctFrames)]); });
        const RecordingStatus status = recorder.Stop();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        Outcome& o = g_outcome[index];
        o.delivered += std::uint64_t(c.frames);
        o.written += status.written;
        o.dropped += status.dropped;
        o.peakMegabytes = std::max(o.peakMegabytes, StatusMegabytes("VmHWM:") - before);
        if (status.error != 0)
            state.SkipWithError("the recording failed");
        fs::remove(path);
    }
    if (std::string(c.extension) == "mp4")
        g_preset[index] = H264PresetThatKeepsUp("veryfast", c.width, c.height, c.rate, UsableCores());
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

// Narrows the process to the first `cores` processors of the mask it was started with (taskset, a
// container's share), never to processors outside it: runs pinned elsewhere stay where they were put.
void KeepToCores(int cores) {
    cpu_set_t given;
    CPU_ZERO(&given);
    if (sched_getaffinity(0, sizeof given, &given) != 0)
        return;
    cpu_set_t kept;
    CPU_ZERO(&kept);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &given)) {
            CPU_SET(cpu, &kept);
            ++taken;
        }
    sched_setaffinity(0, sizeof kept, &kept);
}

std::string CoreList() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::string list;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                list += (list.empty() ? "" : ",") + std::to_string(cpu);
    return list;
}

} // namespace

int main(int argc, char** argv) {
    const char* cores = std::getenv("BENCH_CORES");
    KeepToCores(cores ? std::max(std::atoi(cores), 1) : 2);
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    std::printf("\non %u cores (%s)\n", UsableCores(), CoreList().c_str());
    reporter.print_heading("plain paced write() of the same bytes");
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const std::string arg = "/" + std::to_string(i);
        const std::string ours = "BM_Recorder" + arg;
        const std::string plain = "BM_PlainWrite" + arg;
        const bool encoded = std::string(kCases[i].extension) == "mp4";
        reporter.print_ratio(std::string(kCases[i].name) + " time", ours, plain, encoded ? 0 : 1.1);
        if (reporter.repetitions_of(ours) == 0)
            continue;
        const Outcome& o = g_outcome[i];
        // Where a plain write keeps the camera's pace, the disk takes every frame: so must a SER
        // recording. Where it does not, the share kept is printed without a goal.
        const double paced = 1000.0 * kCases[i].frames / kCases[i].rate;
        const bool diskKeepsPace = reporter.median_of(plain) <= 1.1 * paced;
        if (std::string(kCases[i].extension) == "ser") {
            const double plainMs = reporter.median_of(plain);
            const double kept = o.delivered ? 100.0 * double(o.written) / double(o.delivered) : 0;
            if (diskKeepsPace)
                std::printf("%-46s %7.1f %% kept (goal: all, the plain write kept the pace: %s)\n",
                            (std::string(kCases[i].name) + " kept").c_str(), kept,
                            o.written == o.delivered ? "met" : "not met");
            else
                std::printf("%-46s %7.1f %% kept (the plain write took %.1f s for %.1f s of frames: "
                            "the disk is slower than the camera, no goal)\n",
                            (std::string(kCases[i].name) + " kept").c_str(), kept, plainMs / 1000,
                            paced / 1000);
        }
        std::printf("%-46s %llu of %llu written, %llu dropped (goal: written + dropped = delivered: %s)\n",
                    (std::string(kCases[i].name) + " frames").c_str(),
                    static_cast<unsigned long long>(o.written), static_cast<unsigned long long>(o.delivered),
                    static_cast<unsigned long long>(o.dropped),
                    o.written + o.dropped == o.delivered ? "met" : "not met");
        // The memory goal is set for sensors up to 2592 x 1944 on a disk that keeps the pace; the SER
        // pool may hold up to 512 MB of frames while the disk falls behind.
        const bool memoryGoal =
            kCases[i].width * kCases[i].height <= 2592 * 1944 && (encoded || diskKeepsPace);
        const char* verdict = !memoryGoal             ? "no goal"
                              : o.peakMegabytes < 300 ? "goal under 300 MB: met"
                                                      : "goal under 300 MB: not met";
        std::printf("%-46s %7.0f MB (%s)%s%s\n", (std::string(kCases[i].name) + " peak memory").c_str(),
                    o.peakMegabytes, verdict, encoded ? ", preset " : "", g_preset[i].c_str());
    }
    return 0;
}
