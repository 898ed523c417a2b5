// Exposure merging of 3 and 5 shots of 12 megapixels (4000 x 3000) by our HDR call (shots aligned
// by median-threshold bitmaps, then exposure fusion) beside enfuse with the same fusion weights
// (contrast and saturation, no exposure weight), in the same run. enfuse reads and writes TIFF files
// on /dev/shm and does not align, so its time holds file work ours does not do and alignment ours
// does; the goal is to be faster all the same. Also printed: the ratio of the CPU time both spend
// on all their threads (ours: this process; enfuse: its finished child processes), which a loaded
// machine disturbs less than wall time, and the share of the well-exposed input's pixels left
// clipped in each result.
//
// What the time ratio measures, and why it moves from machine to machine: ours is one call on shots
// already decoded in memory (alignment and fusion, on as many threads as OpenCV's pool has: every
// usable core); enfuse's is a whole process (start-up, reading the TIFF shots, fusion, writing the
// TIFF result) with its own threads. The share of enfuse's time that is file work and start-up is
// larger for fewer shots, and the wall-time ratio falls with more cores for ours: so the ratio of
// 3 shots is well above that of 5, and both change with the cores and the machine's load. The CPU
// ratio (all threads of both) is the figure to compare between machines.

#include "bench_report.h"
#include "composite/live_frame_convert.h"
#include "sdk/pixwork/pxwk_hdr.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <opencv2/core/utility.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Linear radiance over five stops: a bright window and deep shadows in one scene.
const cv::Mat& Radiance() {
    static const cv::Mat radiance = [] {
        cv::Mat noise(kHeight / 16, kWidth / 16, CV_32FC3);
        cv::RNG(5).fill(noise, cv::RNG::UNIFORM, 0.0, 1.0);
        cv::Mat detail;
        cv::resize(noise, detail, cv::Size(kWidth, kHeight), 0, 0, cv::INTER_CUBIC);
        cv::Mat light(kHeight, kWidth, CV_32FC3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                light.at<cv::Vec3f>(y, x) = cv::Vec3f::all(float(std::pow(2.0, 5.0 * x / kWidth - 3.0)));
        return detail.mul(light);
    }();
    return radiance;
}

// One shot at `stops` of exposure: radiance times 2^stops, gamma 2.2, clipped at 8 bits.
cv::Mat Shot(double stops) {
    cv::Mat f;
    cv::pow(Radiance() * std::pow(2.0, stops), 1 / 2.2, f);
    cv::Mat shot;
    f.convertTo(shot, CV_8UC3, 255.0);
    return shot;
}

std::vector<double> StopsOf(int count) {
    return count == 3 ? std::vector<double>{-2, 0, 2} : std::vector<double>{-4, -2, 0, 2, 4};
}

const std::vector<cv::Mat>& Shots(int count) {
    static std::map<int, std::vector<cv::Mat>> made;
    std::vector<cv::Mat>& s = made[count];
    if (s.empty())
        for (const double stops : StopsOf(count))
            s.push_back(Shot(stops));
    return s;
}

fs::path WorkDir() {
    static const fs::path dir = [] {
        fs::path d = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        d /= "hdr_bench_" + std::to_string(getpid());
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::vector<fs::path> ShotFiles(int count) {
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < Shots(count).size(); ++i) {
        const fs::path p = WorkDir() / ("shot" + std::to_string(count) + "_" + std::to_string(i) + ".tif");
        if (!fs::exists(p))
            cv::imwrite(p.string(), Shots(count)[i]);
        files.push_back(p);
    }
    return files;
}

bool HaveEnfuse() {
    return access("/usr/bin/enfuse", X_OK) == 0;
}

// The share of pixels clipped (any channel at 255) in `result` among those the middle shot exposes
// well (all channels within 10 .. 245).
double ClippedShare(const cv::Mat& result, const cv::Mat& middle) {
    if (result.empty())
        return NAN;
    cv::Mat lo, hi, well, clipped;
    cv::inRange(middle, cv::Scalar::all(10), cv::Scalar::all(245), well);
    cv::inRange(result, cv::Scalar::all(0), cv::Scalar::all(254), clipped);
    cv::bitwise_not(clipped, clipped);
    cv::bitwise_and(clipped, well, clipped);
    return double(cv::countNonZero(clipped)) / std::max(1, cv::countNonZero(well));
}

// CPU seconds, user and system, of all threads of this process or of its finished children.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Every repetition's CPU seconds per run, by benchmark.
std::map<std::string, std::vector<double>>& CpuTimes() {
    static std::map<std::string, std::vector<double>> c;
    return c;
}

std::map<std::string, double>& Clipped() {
    static std::map<std::string, double> c;
    return c;
}

void BM_OurHdr(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<PackedDib> dibs;
    for (const cv::Mat& s : Shots(count))
        dibs.push_back(DibOfBgr(s));
    std::vector<const PackedDib*> pointers;
    for (const PackedDib& d : dibs)
        pointers.push_back(&d);
    PackedDib result;
    const double cpu = CpuSeconds(RUSAGE_SELF);
    for (auto _ : state)
        result = pxwk_hdr(pointers.data(), pointers.size());
    CpuTimes()["ours/" + std::to_string(count)].push_back((CpuSeconds(RUSAGE_SELF) - cpu) /
                                                          double(state.iterations()));
    Clipped()["ours/" + std::to_string(count)] =
        ClippedShare(BgrCopyOf(result), Shots(count)[std::size_t(count / 2)]);
}

void BM_Enfuse(benchmark::State& state) {
    if (!HaveEnfuse()) {
        state.SkipWithError("enfuse is not installed (Debian package enfuse)");
        return;
    }
    const int count = int(state.range(0));
    const fs::path out = WorkDir() / "enfuse.tif";
    std::string command =
        "/usr/bin/enfuse --exposure-weight=0 --saturation-weight=1 --contrast-weight=1 -o " + out.string();
    for (const fs::path& f : ShotFiles(count))
        command += " " + f.string();
    command += " >/dev/null 2>&1";
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("enfuse failed");
    CpuTimes()["enfuse/" + std::to_string(count)].push_back((CpuSeconds(RUSAGE_CHILDREN) - cpu) /
                                                            double(state.iterations()));
    Clipped()["enfuse/" + std::to_string(count)] =
        ClippedShare(cv::imread(out.string(), cv::IMREAD_COLOR), Shots(count)[std::size_t(count / 2)]);
}

} // namespace

BENCHMARK(BM_OurHdr)->Arg(3)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Enfuse)->Arg(3)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("enfuse");
    std::printf(
        "ours: pxwk_hdr on decoded shots in memory (alignment + fusion), %d threads; enfuse: the\n"
        "whole process (start-up, TIFF shots read from %s, fusion, TIFF written), no alignment.\n"
        "Wall-time ratios depend on the cores and the load; the CPU-time ratio compares across machines.\n",
        cv::getNumThreads(), WorkDir().parent_path().c_str());
    for (const int n : {3, 5}) {
        const std::string arg = "/" + std::to_string(n);
        reporter.print_ratio(std::to_string(n) + " shots of 12 MP, time", "BM_OurHdr" + arg,
                             "BM_Enfuse" + arg, 1.0);
        const auto cpu = [](const std::string& key) { return bench::median(CpuTimes()[key]); };
        bench::print_ratio(std::to_string(n) + " shots of 12 MP, CPU time (all threads)", cpu("ours" + arg),
                           cpu("enfuse" + arg), 1.0);
        std::printf("%-46s ours %.2f s, enfuse %.2f s\n", "  median CPU seconds", cpu("ours" + arg),
                    cpu("enfuse" + arg));
        const auto clipped = [](const std::string& key) {
            const auto it = Clipped().find(key);
            return it == Clipped().end() ? NAN : 100 * it->second;
        };
        std::printf("%-46s ours %.3f %%, enfuse %.3f %%\n",
                    (std::to_string(n) + " shots, well exposed left clipped").c_str(), clipped("ours" + arg),
                    clipped("enfuse" + arg));
    }
    std::fflush(stdout);
    std::error_code ignored;
    fs::remove_all(WorkDir(), ignored);
    benchmark::Shutdown();
    return 0;
}
