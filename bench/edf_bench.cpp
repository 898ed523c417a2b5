// Focus stacking by each method against enfuse (focus-stacking recipe: contrast weight only, hard
// mask), both from the same frame files on disk to a written result file. Each run is a fresh
// process started under /usr/bin/time, so that its peak memory is its own and not the pages of this
// program (a forked child keeps them in its high-water mark even across exec); ours is the program
// edf_bench_child, which links what a stacking job needs and no more, as enfuse does. The result
// files are read back and compared with the sharp scene the frames were made from (PSNR), so that a
// fast but wrong result does not pass. Ratios are of medians over at least five repetitions.
//
// Frames: a synthetic 2048x1536 stack of 3 and 7 frames (depth rising from left to right), still,
// stacked unaligned on both sides (but by the single pass, which always aligns); four 512x512 frames cut
// from a photograph, steady and drifting, stacked aligned and scored by PSNR; and real stacks taken by
// others, which move between frames (focus breathing, parallax), stacked aligned as a user's job runs by
// default: the ones in tests/data/composite (pcb-breathing, pcb-parallax, and its first two frames alone) and
// any folders named in EDF_BENCH_STACK (separated by ':'; frames are the images whose names do not contain
// "reference"). On real stacks the results are compared by sharpness against the input frames (variance of
// the Laplacian over the inner part, result / sharpest frame), and beside enfuse (which does not align: its
// time is a floor, its result ghosted where frames moved) the free focus stacker focus-stack runs too when
// EDF_BENCH_FOCUS_STACK names its program (built from its public source; it aligns, with 4 threads as ours).
// EDF_BENCH_REPS sets the repetitions (5 at least).

#include "composite/edf_options.h"
#include "composite/edf_types.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kTimeGoal = 1.0;   // ours / enfuse, wall time
constexpr double kMemoryGoal = 1.3; // ours / enfuse, peak resident memory

struct Run {
    bool ok = false;
    int exitCode = -1;
    double seconds = 0;
    double peakMb = 0;
};

struct Measured {
    std::vector<Run> runs;
    double medianSeconds = 0;
    double medianPeakMb = 0;
    int failures = 0;
    fs::path output;
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 != 0 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

fs::path SelfPath() {
    return fs::read_symlink("/proc/self/exe");
}

// Runs argv under /usr/bin/time in a new process; wall time from here, peak memory from time.
Run Spawn(const std::vector<std::string>& command, const fs::path& scratch) {
    const fs::path memoryFile = scratch / "peak.txt";
    std::vector<std::string> args = {"/usr/bin/time", "-f", "%M", "-o", memoryFile.string()};
    args.insert(args.end(), command.begin(), command.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run r;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
        r.ok = r.exitCode == 0;
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(memoryFile);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line; // time writes "Command exited with non-zero status" before the figure
    r.peakMb = last.empty() ? 0 : std::atof(last.c_str()) / 1024.0;
    return r;
}

void Record(Measured& m, const Run& r, const fs::path& output) {
    m.output = output;
    m.runs.push_back(r);
    if (!r.ok || !fs::exists(output))
        ++m.failures;
}

void Summarise(Measured& m) {
    std::vector<double> seconds, peaks;
    for (const Run& r : m.runs)
        if (r.ok) {
            seconds.push_back(r.seconds);
            peaks.push_back(r.peakMb);
        }
    m.medianSeconds = Median(seconds);
    m.medianPeakMb = Median(peaks);
}

// --- frames ---

struct Stack {
    std::vector<fs::path> frames;
    cv::Mat truth;      // the sharp scene when known
    bool drift = false; // a scene's frames drift across its picture
    std::string name;
};

// Frame i is sharp where the depth (rising from 0 at the left to n - 1 at the right) is i.
Stack MakeSyntheticStack(int w, int h, int n, const fs::path& dir) {
    cv::Mat sharp(h, w, CV_8UC3);
    cv::RNG rng(11);
    cv::Mat coarse(h / 8, w / 8, CV_8UC3);
    rng.fill(coarse, cv::RNG::UNIFORM, cv::Scalar::all(40), cv::Scalar::all(215));
    cv::resize(coarse, sharp, sharp.size(), 0, 0, cv::INTER_CUBIC);
    cv::Mat fine(h, w, CV_8UC3);
    rng.fill(fine, cv::RNG::UNIFORM, cv::Scalar::all(-40), cv::Scalar::all(40));
    cv::GaussianBlur(fine, fine, cv::Size(0, 0), 0.8);
    cv::add(sharp, fine, sharp, cv::noArray(), CV_8UC3);
    std::vector<cv::Mat> blurred(4);
    for (int b = 0; b < 4; ++b)
        cv::GaussianBlur(sharp, blurred[b], cv::Size(0, 0), 1.2 * (b + 1));
    Stack stack;
    stack.truth = sharp;
    stack.name = std::to_string(n) + "x" + std::to_string(w) + "x" + std::to_string(h) + " synthetic";
    for (int i = 0; i < n; ++i) {
        cv::Mat frame(h, w, CV_8UC3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float depth = n > 1 ? float(n - 1) * float(x) / float(w - 1) : 0.0f;
                const float d = std::min(std::abs(depth - float(i)), 3.999f);
                const int b = int(d);
                const float t = d - float(b);
                const cv::Vec3b a = b == 0 ? sharp.at<cv::Vec3b>(y, x) : blurred[b - 1].at<cv::Vec3b>(y, x);
                const cv::Vec3b c = blurred[b].at<cv::Vec3b>(y, x);
                cv::Vec3b& p = frame.at<cv::Vec3b>(y, x);
                for (int k = 0; k < 3; ++k)
                    p[k] = cv::saturate_cast<std::uint8_t>(float(a[k]) * (1 - t) + float(c[k]) * t);
            }
        const fs::path path = dir / ("frame" + std::to_string(i) + ".tif");
        cv::imwrite(path.string(), frame, {cv::IMWRITE_TIFF_COMPRESSION, 1});
        stack.frames.push_back(path);
    }
    return stack;
}

// Four 512 x 512 frames cut from a photograph (the coffee cup kept with the tests, its middle square
// scaled to 544 x 544), each sharp in its own quarter and blurred elsewhere: a small job whose time
// is mostly the job's fixed costs. Steady frames lie on each other; drifting ones move 2 columns and
// 3 rows on from the one before, as a stage that creeps while it focuses. Both are stacked aligned,
// as a user's job runs.
constexpr int kScenePicture = 544;
constexpr int kSceneFrame = 512;
constexpr int kSceneFrames = 4;

cv::Rect SceneFrameArea(int k, bool drift) {
    const cv::Point start(8, 6);
    return {start + (drift ? cv::Point(2, 3) * k : cv::Point()), cv::Size(kSceneFrame, kSceneFrame)};
}

Stack MakeSceneStack(bool drift, const fs::path& dir) {
    Stack stack;
    const cv::Mat photo = cv::imread((fs::path(EDF_BENCH_DATA_DIR) / "composite" / "coffee.png").string());
    if (photo.empty())
        return stack;
    const int side = std::min(photo.cols, photo.rows);
    cv::Mat picture, blurred;
    cv::resize(photo(cv::Rect((photo.cols - side) / 2, (photo.rows - side) / 2, side, side)), picture,
               cv::Size(kScenePicture, kScenePicture), 0, 0, cv::INTER_CUBIC);
    cv::GaussianBlur(picture, blurred, cv::Size(0, 0), 2.5);
    stack.truth = picture;
    stack.drift = drift;
    stack.name = std::to_string(kSceneFrames) + "x512x512 coffee " + (drift ? "drifting" : "steady");
    for (int k = 0; k < kSceneFrames; ++k) {
        cv::Mat focused = blurred.clone();
        const int half = kScenePicture / 2;
        const cv::Rect quarter((k % 2) * half, (k / 2) * half, half, half);
        picture(quarter).copyTo(focused(quarter));
        const fs::path path = dir / ("frame" + std::to_string(k) + ".tif");
        cv::imwrite(path.string(), focused(SceneFrameArea(k, drift)), {cv::IMWRITE_TIFF_COMPRESSION, 1});
        stack.frames.push_back(path);
    }
    return stack;
}

// PSNR of a 512 x 512 result against the sharp picture where one of the frames lies (the result
// takes one frame's geometry), inside a border that some frame does not cover after alignment.
double ScenePsnr(const fs::path& result, const Stack& stack) {
    const cv::Mat m = cv::imread(result.string(), cv::IMREAD_COLOR);
    if (m.empty() || m.cols != kSceneFrame || m.rows != kSceneFrame)
        return 0;
    constexpr int kBorder = 16;
    const cv::Rect inner(kBorder, kBorder, kSceneFrame - 2 * kBorder, kSceneFrame - 2 * kBorder);
    double best = 0;
    for (int k = 0; k < kSceneFrames; ++k)
        best = std::max(best, cv::PSNR(m(inner), stack.truth(SceneFrameArea(k, stack.drift))(inner)));
    return best;
}

enum class Scene { None, Steady, Drifting };

// Where a stack's frames come from: made here (a frame count, or a scene cut from the photograph),
// or a folder of real frames (the first `firstFrames` of them when that is not 0).
struct StackSource {
    int syntheticFrames = 0;
    fs::path dir;
    std::size_t firstFrames = 0;
    Scene scene = Scene::None;
};

std::vector<StackSource>& Sources() {
    static std::vector<StackSource> sources = [] {
        std::vector<StackSource> list = {{3, {}}, {7, {}}};
        const fs::path data = fs::path(EDF_BENCH_DATA_DIR) / "composite";
        for (const char* name : {"pcb-breathing", "pcb-parallax"})
            if (fs::is_directory(data / name))
                list.push_back({0, data / name});
        // The smallest job a user runs, two frames, where the cost of a job's set-up shows most.
        if (fs::is_directory(data / "pcb-parallax"))
            list.push_back({0, data / "pcb-parallax", 2});
        if (fs::exists(data / "coffee.png")) {
            list.push_back({0, {}, 0, Scene::Steady});
            list.push_back({0, {}, 0, Scene::Drifting});
        }
        if (const char* more = std::getenv("EDF_BENCH_STACK")) {
            std::string dirs = more;
            for (std::size_t start = 0; start < dirs.size();) {
                const std::size_t end = std::min(dirs.find(':', start), dirs.size());
                if (end > start)
                    list.push_back({0, dirs.substr(start, end - start)});
                start = end + 1;
            }
        }
        return list;
    }();
    return sources;
}

Stack FolderStack(const fs::path& dir, std::size_t firstFrames) {
    Stack stack;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.find("reference") == std::string::npos &&
            name.find("README") == std::string::npos && name.find("LICENSE") == std::string::npos)
            stack.frames.push_back(e.path());
    }
    std::sort(stack.frames.begin(), stack.frames.end());
    if (firstFrames > 0 && stack.frames.size() > firstFrames)
        stack.frames.resize(firstFrames);
    const cv::Mat first = stack.frames.empty() ? cv::Mat() : cv::imread(stack.frames[0].string());
    stack.name = std::to_string(stack.frames.size()) + "x" + std::to_string(first.cols) + "x" +
                 std::to_string(first.rows) + " " + dir.filename().string();
    return stack;
}

cv::Rect Inner(cv::Size s) {
    return {s.width / 10, s.height / 10, s.width - s.width / 5, s.height - s.height / 5};
}

// Variance of the Laplacian of the grey picture over its inner part.
double Sharpness(const cv::Mat& bgr) {
    if (bgr.empty())
        return 0;
    cv::Mat grey, laplacian;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::Laplacian(grey(Inner(grey.size())), laplacian, CV_64F);
    cv::Scalar mean, deviation;
    cv::meanStdDev(laplacian, mean, deviation);
    return deviation[0] * deviation[0];
}

// A result's sharpness over the sharpest input frame's.
double SharpnessGain(const fs::path& result, const Stack& stack) {
    double sharpest = 0;
    for (const fs::path& f : stack.frames)
        sharpest = std::max(sharpest, Sharpness(cv::imread(f.string(), cv::IMREAD_COLOR)));
    return sharpest > 0 ? Sharpness(cv::imread(result.string(), cv::IMREAD_COLOR)) / sharpest : 0;
}

double Psnr(const fs::path& a, const cv::Mat& b) {
    const cv::Mat m = cv::imread(a.string(), cv::IMREAD_COLOR);
    if (m.empty() || b.empty() || m.size() != b.size())
        return 0;
    return cv::PSNR(m, b);
}

// --- the two sides ---

std::string EnfusePath() {
    for (const char* p : {"/usr/bin/enfuse", "/usr/local/bin/enfuse"})
        if (access(p, X_OK) == 0)
            return p;
    return {};
}

std::vector<std::string> EnfuseCommand(const Stack& stack, const fs::path& output) {
    std::vector<std::string> c = {EnfusePath(),          "--exposure-weight=0", "--saturation-weight=0",
                                  "--contrast-weight=1", "--hard-mask",         "-o",
                                  output.string()};
    for (const fs::path& f : stack.frames)
        c.push_back(f.string());
    return c;
}

// Ours runs in a program of its own (edf_bench_child.cpp) that holds the engine and the file codecs
// only: this program's OpenCV image codecs bring some 40 MB of libraries that enfuse does not load
// and the engine does not use.
std::vector<std::string> OursCommand(const Stack& stack, int method, bool align, const fs::path& output) {
    std::vector<std::string> c = {(SelfPath().parent_path() / "edf_bench_child").string(),
                                  std::to_string(method), align ? "1" : "0", output.string()};
    for (const fs::path& f : stack.frames)
        c.push_back(f.string());
    return c;
}

std::string FocusStackPath() {
    const char* p = std::getenv("EDF_BENCH_FOCUS_STACK");
    return p != nullptr && access(p, X_OK) == 0 ? p : "";
}

std::vector<std::string> FocusStackCommand(const Stack& stack, const fs::path& output) {
    std::vector<std::string> c = {FocusStackPath(), "--threads=4", "--no-opencl", "--align-keep-size",
                                  "--output=" + output.string()};
    for (const fs::path& f : stack.frames)
        c.push_back(f.string());
    return c;
}

const char* MethodName(int m) {
    static const char* names[] = {"Maximum", "Weighted", "SinglePass", "DepthStack"};
    return names[m];
}

int Repetitions() {
    const char* v = std::getenv("EDF_BENCH_REPS");
    return std::max(5, v != nullptr ? std::atoi(v) : 5);
}

struct Case {
    Stack stack;
    fs::path dir;
    bool real = false;  // frames of a real stack: stacked aligned
    bool scene = false; // frames cut from the photograph: stacked aligned, scored by PSNR
    bool haveEnfuse = false;
    bool haveFocusStack = false;
};

std::map<int, Case>& Cases() {
    static std::map<int, Case> cases;
    return cases;
}

// Frames are made once per stack and kept for every method.
Case& CaseFor(int index) {
    std::map<int, Case>& cases = Cases();
    auto it = cases.find(index);
    if (it != cases.end())
        return it->second;
    Case& c = cases[index];
    c.dir =
        fs::temp_directory_path() / ("edf_bench_" + std::to_string(getpid()) + "_" + std::to_string(index));
    fs::create_directories(c.dir);
    const StackSource& source = Sources()[std::size_t(index)];
    c.scene = source.scene != Scene::None;
    c.real = source.syntheticFrames == 0 && !c.scene;
    if (c.scene)
        c.stack = MakeSceneStack(source.scene == Scene::Drifting, c.dir);
    else
        c.stack = c.real ? FolderStack(source.dir, source.firstFrames)
                         : MakeSyntheticStack(2048, 1536, source.syntheticFrames, c.dir);
    c.haveEnfuse = !EnfusePath().empty();
    c.haveFocusStack = c.real && !FocusStackPath().empty();
    return c;
}

const char* Verdict(bool met) {
    return met ? "met" : "not met";
}

void PrintRatios(const Case& c, int method, const Measured& ours, const Measured& other,
                 const char* otherName, double oursGain, double otherGain) {
    const double timeRatio = ours.medianSeconds / other.medianSeconds;
    const double memoryRatio = ours.medianPeakMb / std::max(other.medianPeakMb, 1.0);
    std::printf(
        "%-10s %-28s time %.2f s / %s %.2f s = %.2fx (goal < %.1f: %s); peak %.0f MB / %.0f MB = %.2fx "
        "(goal <= %.1f: %s); sharpness / sharpest frame %.2f (%s %.2f); %d of %zu runs failed\n",
        MethodName(method), c.stack.name.c_str(), ours.medianSeconds, otherName, other.medianSeconds,
        timeRatio, kTimeGoal, Verdict(ours.failures == 0 && timeRatio < kTimeGoal), ours.medianPeakMb,
        other.medianPeakMb, memoryRatio, kMemoryGoal,
        Verdict(ours.failures == 0 && memoryRatio <= kMemoryGoal), oursGain, otherName, otherGain,
        ours.failures, ours.runs.size());
}

void BM_Stack(benchmark::State& state) {
    const int index = int(state.range(0)), method = int(state.range(1));
    Case& c = CaseFor(index);
    if (c.stack.frames.empty()) {
        state.SkipWithError("no frames");
        return;
    }
    const fs::path out = c.dir / (std::string(MethodName(method)) + ".tif");
    const fs::path enfuseOut = c.dir / "enfuse.tif";
    const fs::path focusStackOut = c.dir / "focus-stack.tif";
    Measured ours, enfuse, focusStack;
    // The program keeps the FFT planner's choices between jobs (edf_fftw_wisdom.h); the first job at
    // a frame size makes them. It runs once before the measured ones, and its time is shown apart.
    fs::remove(out);
    const Run first = Spawn(OursCommand(c.stack, method, c.real || c.scene, out), c.dir);
    state.counters["ours_first_s"] = first.seconds;
    for (auto _ : state) {
        // Alternating, so that all sides see the same load of a shared machine.
        for (int i = 0; i < Repetitions(); ++i) {
            fs::remove(out);
            Record(ours, Spawn(OursCommand(c.stack, method, c.real || c.scene, out), c.dir), out);
            if (c.haveEnfuse) {
                fs::remove(enfuseOut);
                Record(enfuse, Spawn(EnfuseCommand(c.stack, enfuseOut), c.dir), enfuseOut);
            }
            if (c.haveFocusStack) {
                fs::remove(focusStackOut);
                Record(focusStack, Spawn(FocusStackCommand(c.stack, focusStackOut), c.dir), focusStackOut);
            }
        }
        Summarise(ours);
        Summarise(enfuse);
        Summarise(focusStack);
        state.SetIterationTime(ours.medianSeconds);
    }
    state.counters["ours_s"] = ours.medianSeconds;
    state.counters["ours_MB"] = ours.medianPeakMb;
    state.counters["failed"] = ours.failures;
    std::string verdict = std::string(MethodName(method)) + ", " + c.stack.name;
    if (!c.haveEnfuse || enfuse.medianSeconds <= 0) {
        state.SetLabel(verdict + " (enfuse not installed: no ratios)");
        return;
    }
    state.counters["enfuse_s"] = enfuse.medianSeconds;
    state.counters["enfuse_MB"] = enfuse.medianPeakMb;
    state.counters["time_ratio"] = ours.medianSeconds / enfuse.medianSeconds;
    state.counters["memory_ratio"] = ours.medianPeakMb / std::max(enfuse.medianPeakMb, 1.0);
    if (!c.real) {
        // Synthetic frames: both results against the sharp scene they were made from.
        const double psnr = c.scene ? ScenePsnr(out, c.stack) : Psnr(out, c.stack.truth);
        state.counters["psnr_dB"] = psnr;
        const double timeRatio = ours.medianSeconds / enfuse.medianSeconds;
        const double memoryRatio = ours.medianPeakMb / std::max(enfuse.medianPeakMb, 1.0);
        std::printf(
            "%-10s %-28s time %.2f s / enfuse %.2f s = %.2fx (goal < %.1f: %s); peak %.0f MB / %.0f MB = "
            "%.2fx (goal <= %.1f: %s); PSNR %.1f dB (enfuse %.1f dB); %d of %zu runs failed\n",
            MethodName(method), c.stack.name.c_str(), ours.medianSeconds, enfuse.medianSeconds, timeRatio,
            kTimeGoal, Verdict(ours.failures == 0 && timeRatio < kTimeGoal), ours.medianPeakMb,
            enfuse.medianPeakMb, memoryRatio, kMemoryGoal,
            Verdict(ours.failures == 0 && memoryRatio <= kMemoryGoal), psnr,
            c.scene ? ScenePsnr(enfuse.output, c.stack) : Psnr(enfuse.output, c.stack.truth), ours.failures,
            ours.runs.size());
        state.SetLabel(verdict);
        return;
    }
    const double oursGain = ours.failures == 0 ? SharpnessGain(out, c.stack) : 0;
    state.counters["sharpness_gain"] = oursGain;
    PrintRatios(c, method, ours, enfuse, "enfuse", oursGain, SharpnessGain(enfuseOut, c.stack));
    if (c.haveFocusStack && focusStack.medianSeconds > 0) {
        state.counters["focus_stack_s"] = focusStack.medianSeconds;
        state.counters["focus_stack_MB"] = focusStack.medianPeakMb;
        PrintRatios(c, method, ours, focusStack, "focus-stack", oursGain,
                    SharpnessGain(focusStackOut, c.stack));
    } else {
        verdict += " (focus-stack not given)";
    }
    state.SetLabel(verdict);
}

void StackCases(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < int(Sources().size()); ++i)
        for (int m : {Maximum, Weighted, SinglePass, DepthStack})
            b->Args({i, m});
}

} // namespace

BENCHMARK(BM_Stack)->Apply(StackCases)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Every run of ours keeps the planner's choices in this file, as the program does in the user's
    // cache folder.
    const fs::path wisdom =
        fs::temp_directory_path() / ("edf_bench_" + std::to_string(getpid()) + "_fftw-wisdom");
    setenv("EDF_BENCH_WISDOM", wisdom.c_str(), 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove(wisdom);
    for (const auto& [frames, c] : Cases())
        fs::remove_all(c.dir);
    return 0;
}
