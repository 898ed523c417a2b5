// Image stacking of a video (every frame aligned to the first, then the mean) beside siril-cli's
// register-then-mean-stack on the same frames, in the same run. The scene is a star field over a
// faint nebula, 640 x 480, each frame moved by a few whole pixels and given Gaussian noise of
// sigma 10. Ours reads an uncompressed AVI made by ffmpeg; siril reads the same frames as a mono
// SER file and writes its stack as a 16-bit TIFF. Both times hold the whole job from the file on
// disk to the stacked image (siril's also its start-up); frames per second are frames / time.
// The SNR gain is the PSNR of the stack against the clean first frame minus that of the first noisy
// frame, both after a least-squares gain and offset fit (siril's output scale differs from ours),
// over the frame less an 8-pixel border. Goals: our time at most siril's, our gain within 1 dB.

#include "bench_report.h"
#include "composite/video_stacking.h"
#include "sdk/capture/ser_writer.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 480, kMargin = 8;
constexpr double kNoiseSigma = 10.0;

// The sky, larger than a frame by the margin on every side so that shifted frames stay inside it.
const cv::Mat& Sky() {
    static const cv::Mat sky = [] {
        const cv::Size size(kWidth + 2 * kMargin, kHeight + 2 * kMargin);
        cv::RNG rng(11);
        cv::Mat coarse(size.height / 32, size.width / 32, CV_32F);
        rng.fill(coarse, cv::RNG::UNIFORM, 0.0, 30.0);
        cv::Mat f;
        cv::resize(coarse, f, size, 0, 0, cv::INTER_CUBIC);
        f += 40.0;
        cv::Mat stars(size, CV_32F, cv::Scalar(0));
        for (int i = 0; i < 300; ++i) {
            const cv::Point at(rng.uniform(0, size.width), rng.uniform(0, size.height));
            stars.at<float>(at) = float(rng.uniform(1000.0, 4000.0));
        }
        cv::GaussianBlur(stars, stars, cv::Size(0, 0), 1.6);
        f += stars;
        cv::Mat out;
        f.convertTo(out, CV_8U);
        return out;
    }();
    return sky;
}

cv::Point ShiftOf(int frame) {
    return {(frame * 5) % 9 - 4, (frame * 3) % 7 - 3};
}

cv::Mat CleanFrame(int frame) {
    const cv::Point s = ShiftOf(frame);
    return Sky()(cv::Rect(kMargin + s.x, kMargin + s.y, kWidth, kHeight)).clone();
}

cv::Mat NoisyFrame(int frame) {
    cv::Mat noise(kHeight, kWidth, CV_32F);
    cv::RNG(100 + std::uint64_t(frame)).fill(noise, cv::RNG::NORMAL, 0.0, kNoiseSigma);
    cv::Mat f;
    CleanFrame(frame).convertTo(f, CV_32F);
    cv::Mat out;
    cv::Mat(f + noise).convertTo(out, CV_8U);
    return out;
}

fs::path WorkDir() {
    static const fs::path dir = [] {
        fs::path d = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        d /= "video_stack_bench_" + std::to_string(getpid());
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string Name(int frames) {
    return "frames" + std::to_string(frames);
}

// siril takes any film of a sequence's name for the sequence: its SER file has a name of its own.
std::string SirilName(int frames) {
    return "siril" + std::to_string(frames);
}

// The same noisy frames as a lossless colour video (ours) and a mono SER file (siril's).
bool MakeInputs(int frames) {
    const fs::path video = WorkDir() / (Name(frames) + ".avi");
    const fs::path ser = WorkDir() / (SirilName(frames) + ".ser");
    if (fs::exists(video) && fs::exists(ser))
        return true;
    const std::string command = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt bgr24 -s " +
                                std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                                " -r 25 -i - -c:v rawvideo -pix_fmt bgr24 " + video.string();
    FILE* pipe = popen(command.c_str(), "w");
    if (!pipe)
        return false;
    SerWriter writer;
    SerLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    bool ok = writer.Create(ser) && writer.Begin(layout, SerTicksNow());
    for (int i = 0; i < frames && ok; ++i) {
        const cv::Mat grey = NoisyFrame(i);
        cv::Mat colour;
        cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
        ok = std::fwrite(colour.data, colour.total() * 3, 1, pipe) == 1 &&
             writer.Append(grey.data, SerTicksNow());
    }
    ok = writer.Finish() && ok;
    return pclose(pipe) == 0 && ok;
}

// PSNR of `image` against `clean` after the gain and offset that fit it best, inside the border.
double FittedPsnr(const cv::Mat& image, const cv::Mat& clean) {
    const cv::Rect inner(kMargin, kMargin, kWidth - 2 * kMargin, kHeight - 2 * kMargin);
    cv::Mat x, y;
    image(inner).convertTo(x, CV_64F);
    clean(inner).convertTo(y, CV_64F);
    const double n = double(x.total());
    const double mx = cv::sum(x)[0] / n, my = cv::sum(y)[0] / n;
    const cv::Mat dx = x - mx, dy = y - my;
    const double gain = dx.dot(dy) / std::max(dx.dot(dx), 1e-12);
    const cv::Mat error = dx * gain - dy;
    const double mse = error.dot(error) / n;
    return 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-12));
}

// The gain in dB of a stack over one noisy frame; siril's file rows may run bottom to top, so the
// orientation that fits better is taken.
double SnrGain(const cv::Mat& stacked) {
    if (stacked.empty())
        return NAN;
    cv::Mat grey;
    if (stacked.channels() == 3)
        cv::cvtColor(stacked, grey, cv::COLOR_BGR2GRAY);
    else
        grey = stacked;
    cv::Mat flipped;
    cv::flip(grey, flipped, 0);
    const cv::Mat clean = CleanFrame(0);
    const double after = std::max(FittedPsnr(grey, clean), FittedPsnr(flipped, clean));
    return after - FittedPsnr(NoisyFrame(0), clean);
}

std::map<std::string, double>& Gains() {
    static std::map<std::string, double> g;
    return g;
}

void BM_OurVideoStacking(benchmark::State& state) {
    const int frames = int(state.range(0));
    if (!MakeInputs(frames)) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    PackedDib stacked;
    int stackedFrames = 0;
    for (auto _ : state) {
        VideoStackJob job((WorkDir() / (Name(frames) + ".avi")).string());
        job.Start(nullptr);
        while (!job.WaitFor(5)) {
        }
        stackedFrames = job.FramesStacked();
        stacked = job.TakeResult();
    }
    if (stacked.empty()) {
        state.SkipWithError("our stacking made no image");
        return;
    }
    cv::Mat bgr(stacked.height(), stacked.width(), CV_8UC3);
    for (int y = 0; y < stacked.height(); ++y)
        std::memcpy(bgr.ptr(y), stacked.topRow(y), std::size_t(stacked.width()) * 3);
    Gains()["ours/" + std::to_string(frames)] = SnrGain(bgr);
    state.counters["frames_stacked"] = stackedFrames;
    state.counters["frames_per_s"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

// siril keeps a sequence's registration in its .seq file and would stack a registered sequence by
// it once more: every run starts from the SER file alone.
void ForgetSirilRun(const std::string& name) {
    std::error_code ignored;
    for (const std::string& file : {name + ".seq", "r_" + name + ".seq", "r_" + name + ".ser",
                                    name + "_stacked.fit", name + "_result.tif"})
        fs::remove(WorkDir() / file, ignored);
}

void BM_Siril(benchmark::State& state) {
    if (access("/usr/bin/siril-cli", X_OK) != 0) {
        state.SkipWithError("siril-cli is not installed (Debian package siril)");
        return;
    }
    const int frames = int(state.range(0));
    if (!MakeInputs(frames)) {
        state.SkipWithError("ffmpeg could not make the video");
        return;
    }
    const std::string name = SirilName(frames);
    const fs::path script = WorkDir() / (name + ".ssf");
    const fs::path result = WorkDir() / (name + "_result.tif");
    {
        std::ofstream s(script);
        s << "requires 1.0.0\n"
          << "cd " << WorkDir().string()
          << "\n"
          // The faint stars of this field need a detection threshold below siril's default.
          << "setfindstar 0.5 0.5\n"
          << "register " << name << "\n"
          << "stack r_" << name << " mean n -nonorm -out=" << name << "_stacked\n"
          << "load " << name << "_stacked\n"
          << "savetif " << name << "_result\n";
    }
    const std::string command =
        "/usr/bin/siril-cli -s " + script.string() + " >" + (WorkDir() / "siril.log").string() + " 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        ForgetSirilRun(name);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0 || !fs::exists(result)) {
            state.SkipWithError(("siril-cli failed; see " + (WorkDir() / "siril.log").string()).c_str());
            return;
        }
    }
    Gains()["siril/" + std::to_string(frames)] = SnrGain(cv::imread(result.string(), cv::IMREAD_UNCHANGED));
    state.counters["frames_per_s"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_OurVideoStacking)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Siril)->Arg(16)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("siril-cli");
    for (const int n : {16, 64}) {
        const std::string arg = "/" + std::to_string(n);
        reporter.print_ratio(std::to_string(n) + " frames of 640x480, time", "BM_OurVideoStacking" + arg,
                             "BM_Siril" + arg, 1.0);
        const auto gain = [](const std::string& key) {
            const auto it = Gains().find(key);
            return it == Gains().end() ? NAN : it->second;
        };
        const double ours = gain("ours" + arg), siril = gain("siril" + arg);
        std::printf("%-46s ours %.2f dB, siril %.2f dB, ideal %.2f dB (goal ours >= siril - 1: %s)\n",
                    (std::to_string(n) + " frames, SNR gain").c_str(), ours, siril,
                    10 * std::log10(double(n)), ours >= siril - 1 ? "met" : "not met");
    }
    std::fflush(stdout);
    if (!std::getenv("VIDEO_STACK_BENCH_KEEP")) {
        std::error_code ignored;
        fs::remove_all(WorkDir(), ignored);
    }
    benchmark::Shutdown();
    return 0;
}
