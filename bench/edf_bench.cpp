// Focus stacking of 10 and 30 frames of 1920x1080 and 2592x1944 by each method, next to enfuse in
// focus-stacking mode (contrast weight only, hard mask) on the same frames when it is installed.
// Each run happens in a child process so that its peak memory can be read from wait4().

#include "image/packed_dib.h"
#include "composite/edf_service.h"
#include "composite/edf_types.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

struct ChildResult {
    bool ok = false;
    double seconds = 0;
    long peakKb = 0;
};

// Frames focused at a depth that rises from left to right; frame i is sharp where the depth is i.
std::vector<PackedDib> MakeStack(int w, int h, int n) {
    std::mt19937 rng(11);
    cv::Mat sharp(h, w, CV_8UC3);
    cv::randu(sharp, cv::Scalar::all(30), cv::Scalar::all(225));
    cv::GaussianBlur(sharp, sharp, cv::Size(0, 0), 0.8);
    cv::Mat blurred;
    cv::GaussianBlur(sharp, blurred, cv::Size(0, 0), 4.0);
    std::vector<PackedDib> frames;
    for (int i = 0; i < n; ++i) {
        PackedDib dib = PackedDib::Create(w, h, 24);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = dib.row(y);
            const cv::Vec3b* s = sharp.ptr<cv::Vec3b>(y);
            const cv::Vec3b* b = blurred.ptr<cv::Vec3b>(y);
            for (int x = 0; x < w; ++x) {
                const float depth = float(n - 1) * float(x) / float(w - 1);
                const float wgt = std::max(0.0f, 1.0f - std::abs(depth - float(i)));
                for (int c = 0; c < 3; ++c)
                    row[3 * x + c] = std::uint8_t(float(s[x][c]) * wgt + float(b[x][c]) * (1 - wgt));
            }
        }
        frames.push_back(std::move(dib));
    }
    return frames;
}

void* Callback(std::uintptr_t, std::uint32_t, std::int32_t, std::uintptr_t user, std::int32_t code) {
    auto* ok = reinterpret_cast<int*>(user);
    if (code == EDF_CODE_DONE || code < 0)
        *ok = code;
    return nullptr;
}

ChildResult RunChild(const std::function<int()>& body) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    ChildResult r;
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        r.peakKb = usage.ru_maxrss;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

int StackInChild(const std::vector<PackedDib>& frames, int method) {
    edf_dispatcher_start();
    std::vector<const std::uint8_t*> bits;
    for (const PackedDib& f : frames)
        bits.push_back(f.bits());
    PackedDib out = PackedDib::Create(frames[0].width(), frames[0].height(), 24);
    EdfParams params = method == DepthStack ? EdfParams{{3, 2, 300, 800, 3, 10}} : EdfParams{};
    int result = 1;
    EdfRunFlag.store(1);
    edf_run_buffer_job(bits.data(), bits.size(), out.width(), out.height(), out.bits(), edf_method_word(method, 0),
                       params, &Callback, reinterpret_cast<std::uintptr_t>(&result));
    edf_dispatcher_stop();
    return result == EDF_CODE_DONE ? 0 : 1;
}

std::string EnfusePath() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
        const std::string p = std::string(dir) + "/enfuse";
        if (access(p.c_str(), X_OK) == 0)
            return p;
    }
    return {};
}

ChildResult RunEnfuse(const std::vector<PackedDib>& frames) {
    const std::string enfuse = EnfusePath();
    if (enfuse.empty())
        return {};
    const auto dir = std::filesystem::temp_directory_path() / ("edf_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<std::string> args = {enfuse,
                                     "--exposure-weight=0",
                                     "--saturation-weight=0",
                                     "--contrast-weight=1",
                                     "--hard-mask",
                                     "-o",
                                     (dir / "out.tif").string()};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        cv::Mat m(frames[i].height(), frames[i].width(), CV_8UC3);
        for (int y = 0; y < m.rows; ++y)
            std::memcpy(m.ptr(y), frames[i].topRow(y), std::size_t(m.cols) * 3);
        const auto path = dir / ("f" + std::to_string(i) + ".tif");
        cv::imwrite(path.string(), m);
        args.push_back(path.string());
    }
    ChildResult r = RunChild([&] {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(argv[0], argv.data());
        return 127;
    });
    std::filesystem::remove_all(dir);
    return r;
}

const char* MethodName(int m) {
    static const char* names[] = {"Maximum", "Weighted", "SinglePass", "DepthStack"};
    return names[m];
}

void BM_Stack(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), n = int(state.range(2)), method = int(state.range(3));
    const std::vector<PackedDib> frames = MakeStack(w, h, n);
    ChildResult ours;
    for (auto _ : state) {
        ours = RunChild([&] { return StackInChild(frames, method); });
        state.SetIterationTime(ours.seconds);
    }
    state.counters["peak_MB"] = double(ours.peakKb) / 1024.0;
    state.counters["ok"] = ours.ok ? 1 : 0;
    const ChildResult ref = RunEnfuse(frames);
    if (ref.ok) {
        state.counters["enfuse_s"] = ref.seconds;
        state.counters["enfuse_peak_MB"] = double(ref.peakKb) / 1024.0;
    }
    state.SetLabel(std::string(MethodName(method)) + (ref.ok ? "" : " (enfuse not installed)"));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{2592, 1944}})
        for (int n : {10, 30})
            for (int m : {0, 1, 2, 3})
                b->Args({w, h, n, m});
}

} // namespace

BENCHMARK(BM_Stack)->Apply(Sizes)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
