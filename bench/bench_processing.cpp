// Heavy image operations on a 20-megapixel, a 4000 x 3000 (the convolution only) and a 1000 x 750
// 24-bit image against OpenCV's nearest equivalent, on one thread and on every core of the affinity
// mask the program was started with (`taskset -c 0,1` gives the two-thread rows); OpenCV is given the
// same number through cv::setNumThreads. After the runs each row's pair of calls is named, the ratio
// of the medians ours / OpenCV is printed, and below it how many cores each side kept busy (process
// CPU time over wall time), since either side may use fewer threads than it is given. Each side
// allocates as it normally does (ours through its image blocks, OpenCV through its own allocator);
// an operation of ours that works in place is matched by OpenCV writing into a destination it keeps,
// and one that makes a new image (and frees the old) by OpenCV making a new destination each time
// from a fresh copy of the source that it then frees.

#include "processing/dib_colour.h"
#include "processing/dib_geometry.h"
#include "processing/filters.h"
#include "processing/kernel.h"
#include "processing/morphology.h"

#include "bench_pictures.h"
#include "bench_report.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A camera's 20 megapixels, a common 12, and the picture of a user applying filters one after
// another to a smaller one, where every new result block that is not reused costs page faults out of
// proportion.
struct Size {
    int width, height;
    const char* label;
};
constexpr Size kSizes[] = {{5472, 3648, "20 MP"}, {4000, 3000, "4000x3000"}, {1000, 750, "1000x750"}};

const PackedDib& source_image(const Size& size) {
    static std::map<int, PackedDib> images;
    PackedDib& image = images[size.width];
    if (!image)
        image = bench::ShadedNoisyPicture(size.width, size.height, 1);
    return image;
}

cv::Mat as_mat(PackedDib& dib) {
    return cv::Mat(dib.height(), dib.width(), CV_8UC3, dib.bits(), dib.stride());
}

struct Pair {
    std::string name;
    bool replacesImage; // ours needs a fresh copy each iteration
    std::function<void(PackedDib&)> ours;
    std::function<void(const cv::Mat&, cv::Mat&)> opencv;
    std::string oursCall, opencvCall; // what each side runs, as printed
};

// The 4000 x 3000 picture is the convolution's alone.
bool runs_at(const Pair& pair, const Size& size) {
    return size.width != 4000 || pair.name == "convolve 3x3";
}

// The cores this process may run on: the affinity mask it was started with.
int cores_in_affinity_mask() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

// One thread, and every core of the mask when there are more.
std::vector<int> thread_counts() {
    const int cores = cores_in_affinity_mask();
    return cores > 1 ? std::vector<int>{1, cores} : std::vector<int>{1};
}

void set_threads(int threads) {
    dib_set_thread_count(threads);
    cv::setNumThreads(threads);
}

void run_ours(benchmark::State& state, const Pair& pair, const Size& size, int threads) {
    set_threads(threads);
    PackedDib image = source_image(size).Clone();
    for (auto _ : state) {
        if (pair.replacesImage) {
            state.PauseTiming();
            image = source_image(size).Clone();
            state.ResumeTiming();
        }
        pair.ours(image);
        benchmark::DoNotOptimize(image.data());
    }
}

void run_opencv(benchmark::State& state, const Pair& pair, const Size& size, int threads) {
    set_threads(threads);
    PackedDib image = source_image(size).Clone();
    const cv::Mat src = as_mat(image);
    cv::Mat dst;
    pair.opencv(src, dst);
    for (auto _ : state) {
        if (!pair.replacesImage) {
            pair.opencv(src, dst);
            benchmark::DoNotOptimize(dst.data);
            continue;
        }
        // As ours: a fresh destination, and the source's block freed once the result exists.
        state.PauseTiming();
        dst = cv::Mat();
        PackedDib input = source_image(size).Clone();
        state.ResumeTiming();
        pair.opencv(as_mat(input), dst);
        input = PackedDib();
        benchmark::DoNotOptimize(dst.data);
    }
}

// The kernel as OpenCV takes it: the weights over their sum, the picture's top row first.
cv::Mat opencv_kernel(const KERNAL& k) {
    cv::Mat m = cv::Mat::zeros(k.rows, k.cols, CV_32F);
    int sum = 0;
    for (int w : k.weights)
        sum += w;
    for (std::size_t i = 0; i < k.taps.size(); ++i)
        m.at<float>(k.anchorY - k.taps[i].y, k.anchorX + k.taps[i].x) =
            float(k.weights[i]) / float(sum ? sum : 1);
    return m;
}

// Global equalisation as ours does it: one histogram of the luminance, its cumulative distribution
// scaled to 0 .. 255 as one table, and that table applied to blue, green and red alike.
struct LuminanceEqualisation {
    cv::Mat grey, counts, table = cv::Mat(1, 256, CV_8U);
    void operator()(const cv::Mat& s, cv::Mat& d) {
        cv::cvtColor(s, grey, cv::COLOR_BGR2GRAY);
        const int channel = 0, bins = 256;
        const float range[] = {0, 256};
        const float* ranges[] = {range};
        cv::calcHist(&grey, 1, &channel, cv::Mat(), counts, 1, &bins, ranges);
        double sum = 0;
        const double total = double(s.total());
        for (int k = 0; k < 256; ++k) {
            sum += double(counts.at<float>(k));
            table.at<std::uint8_t>(k) = cv::saturate_cast<std::uint8_t>(std::trunc(255 * sum / total));
        }
        cv::LUT(s, table, d);
    }
};

std::vector<Pair> pairs(const Size& size) {
    const int kWidth = size.width, kHeight = size.height;
    const auto kernel = [](const char16_t* n) { return *builtin_kernel_named(n); };
    const KERNAL lo3 = kernel(u"lopass 3x3"), lo5 = kernel(u"lopass 5x5");
    const cv::Mat k3 = opencv_kernel(lo3), k5 = opencv_kernel(lo5);
    const KERNAL sq3 = kernel(u"Square 3x3"), sq7 = kernel(u"Square 7x7");
    const cv::Mat box3 = cv::Mat::ones(3, 3, CV_8U), box5 = cv::Mat::ones(5, 5, CV_8U),
                  box7 = cv::Mat::ones(7, 7, CV_8U);
    const std::string inPlace = ", in place", kept = " into a kept destination",
                      fresh = " into a new destination";
    return {
        {"convolve 3x3", false, [lo3](PackedDib& i) { dib_convolve(i, lo3, 1, 10); },
         [k3](const cv::Mat& s, cv::Mat& d) { cv::filter2D(s, d, -1, k3); },
         "dib_convolve(lopass 3x3, 1 pass, strength 10)" + inPlace,
         "cv::filter2D(the same kernel / 8)" + kept},
        {"convolve 5x5", false, [lo5](PackedDib& i) { dib_convolve(i, lo5, 1, 10); },
         [k5](const cv::Mat& s, cv::Mat& d) { cv::filter2D(s, d, -1, k5); },
         "dib_convolve(lopass 5x5, 1 pass, strength 10)" + inPlace,
         "cv::filter2D(the same kernel / 25)" + kept},
        {"median 3", false, [](PackedDib& i) { dib_rank_filter(i, 3, 1, 50); },
         [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 3); },
         "dib_rank_filter(3, rank 50)" + inPlace, "cv::medianBlur(3)" + kept},
        {"median 5", false, [](PackedDib& i) { dib_rank_filter(i, 5, 1, 50); },
         [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 5); },
         "dib_rank_filter(5, rank 50)" + inPlace, "cv::medianBlur(5)" + kept},
        {"rank 1 (minimum) 5", false, [](PackedDib& i) { dib_rank_filter(i, 5, 1, 1); },
         [box5](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, box5); },
         "dib_rank_filter(5, rank 1)" + inPlace, "cv::erode(5 x 5 box)" + kept},
        {"rank 100 (maximum) 3", false, [](PackedDib& i) { dib_rank_filter(i, 3, 1, 100); },
         [box3](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, box3); },
         "dib_rank_filter(3, rank 100)" + inPlace, "cv::dilate(3 x 3 box)" + kept},
        // The working memory is kept between calls on both sides.
        {"equalise global", false, [](PackedDib& i) { dib_equalize(i); },
         [e = std::make_shared<LuminanceEqualisation>()](const cv::Mat& s, cv::Mat& d) { (*e)(s, d); },
         "dib_equalize (luminance histogram, one table for B, G, R)" + inPlace,
         "cv::cvtColor(BGR2GRAY), cv::calcHist, cv::LUT(B, G, R)" + kept},
        {"equalise local 128", false, [](PackedDib& i) { dib_equalize_local(i, 128); },
         [planes = std::make_shared<std::vector<cv::Mat>>(),
          clahe = cv::createCLAHE(40.0, cv::Size(kWidth / 128, kHeight / 128))](const cv::Mat& s,
                                                                                cv::Mat& d) {
             cv::split(s, *planes);
             for (auto& c : *planes)
                 clahe->apply(c, c);
             cv::merge(*planes, d);
         },
         "dib_equalize_local(128)" + inPlace,
         "cv::split, CLAHE per channel (128-pixel tiles), cv::merge" + kept},
        {"dilate 3x3", false, [sq3](PackedDib& i) { dib_dilate24(i, sq3.taps, 1); },
         [box3](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, box3); },
         "dib_dilate24(Square 3x3)" + inPlace, "cv::dilate(3 x 3 box)" + kept},
        {"erode 3x3", false, [sq3](PackedDib& i) { dib_erode24(i, sq3.taps, 1); },
         [box3](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, box3); }, "dib_erode24(Square 3x3)" + inPlace,
         "cv::erode(3 x 3 box)" + kept},
        {"dilate 7x7", false, [sq7](PackedDib& i) { dib_dilate24(i, sq7.taps, 1); },
         [box7](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, box7); },
         "dib_dilate24(Square 7x7)" + inPlace, "cv::dilate(7 x 7 box)" + kept},
        {"erode 7x7", false, [sq7](PackedDib& i) { dib_erode24(i, sq7.taps, 1); },
         [box7](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, box7); }, "dib_erode24(Square 7x7)" + inPlace,
         "cv::erode(7 x 7 box)" + kept},
        {"resize down by 4", true, [=](PackedDib& i) { dib_resize(&i, kWidth / 4, kHeight / 4, 1); },
         [=](const cv::Mat& s, cv::Mat& d) {
             cv::resize(s, d, {kWidth / 4, kHeight / 4}, 0, 0, cv::INTER_LINEAR);
         },
         "dib_resize(bilinear, the corner on the first pixel: two rows blended, every fourth pixel), "
         "a new image of W/4 x H/4",
         "cv::resize(INTER_LINEAR, pixel centres: 2 x 2 pixels blended) of the same size" + fresh},
        // The same operation as ours: bilinear samples at (j * ws / W, i * hs / H), the picture's
        // corner on the first pixel (cv::resize takes pixel centres, a different grid), here through
        // an inverse affine map; OpenCV's weights are fixed-point (1/32), so bytes differ by rounding.
        {"resize down by 4 (same grid)", true,
         [=](PackedDib& i) { dib_resize(&i, kWidth / 4, kHeight / 4, 1); },
         [=](const cv::Mat& s, cv::Mat& d) {
             const double sx = double(s.cols) / double(kWidth / 4), sy = double(s.rows) / double(kHeight / 4);
             const cv::Matx23d map(sx, 0, 0, 0, sy, 0);
             cv::warpAffine(s, d, map, {kWidth / 4, kHeight / 4}, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                            cv::BORDER_REPLICATE);
         },
         "dib_resize(bilinear), a new image", "cv::warpAffine(the same sampling grid, INTER_LINEAR)" + fresh},
        {"resize up by 2", true, [=](PackedDib& i) { dib_resize(&i, kWidth * 2, kHeight * 2, 1); },
         [=](const cv::Mat& s, cv::Mat& d) {
             cv::resize(s, d, {kWidth * 2, kHeight * 2}, 0, 0, cv::INTER_LINEAR);
         },
         "dib_resize(bilinear), a new image", "cv::resize(INTER_LINEAR)" + fresh},
        {"rotate 90", true, [](PackedDib& i) { dib_rotate90(&i); },
         [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_CLOCKWISE); },
         "dib_rotate90, a new image", "cv::rotate(ROTATE_90_CLOCKWISE)" + fresh},
        {"rotate 180", true, [](PackedDib& i) { dib_rotate180(&i); },
         [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_180); }, "dib_rotate180, a new image",
         "cv::rotate(ROTATE_180)" + fresh},
        {"rotate 270", true, [](PackedDib& i) { dib_rotate270(&i); },
         [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_COUNTERCLOCKWISE); },
         "dib_rotate270, a new image", "cv::rotate(ROTATE_90_COUNTERCLOCKWISE)" + fresh},
        {"RGB to HLS and back (hue +10)", false, [](PackedDib& i) { dib_color_adjust(i, 3, 10, 0, 0); },
         [hls = std::make_shared<cv::Mat>()](const cv::Mat& s, cv::Mat& d) {
             cv::cvtColor(s, *hls, cv::COLOR_BGR2HLS_FULL);
             cv::cvtColor(*hls, d, cv::COLOR_HLS2BGR_FULL);
         },
         "dib_color_adjust(HLS, hue +10)" + inPlace, "cv::cvtColor(BGR2HLS_FULL, HLS2BGR_FULL)" + kept},
    };
}

std::string run_name(const Pair& pair, const Size& size, const char* side, int threads) {
    return pair.name + " " + size.label + "/" + side + "/" + std::to_string(threads);
}

// The medians' reporter, also keeping each run's cores kept busy: process CPU time over wall time.
class Reporter : public bench::MedianReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.GetAdjustedRealTime() > 0)
                busy_[r.run_name.function_name].push_back(r.GetAdjustedCPUTime() / r.GetAdjustedRealTime());
        bench::MedianReporter::ReportRuns(runs);
    }
    double busy_cores(const std::string& name) const {
        const auto it = busy_.find(name);
        return it == busy_.end() ? std::nan("") : bench::median(it->second);
    }

private:
    std::map<std::string, std::vector<double>> busy_;
};

void register_pair(const Pair& p, const Size& size, int threads) {
    const auto options = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(0.3);
    };
    options(benchmark::RegisterBenchmark(
        run_name(p, size, "ours", threads).c_str(),
        [p, size, threads](benchmark::State& s) { run_ours(s, p, size, threads); }));
    options(benchmark::RegisterBenchmark(
        run_name(p, size, "opencv", threads).c_str(),
        [p, size, threads](benchmark::State& s) { run_opencv(s, p, size, threads); }));
}

void print_calls() {
    std::printf(
        "\nwhat each row compares (threads: ours by dib_set_thread_count, OpenCV by cv::setNumThreads)\n");
    for (const Pair& p : pairs(kSizes[0]))
        std::printf("  %-30s ours %s\n  %-30s OpenCV %s\n", p.name.c_str(), p.oursCall.c_str(), "",
                    p.opencvCall.c_str());
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<int> threadCounts = thread_counts();
    for (const Size& size : kSizes)
        for (const Pair& p : pairs(size))
            if (runs_at(p, size))
                for (int threads : threadCounts)
                    register_pair(p, size, threads);
    // Each side's repetitions interleaved with the other's, so that a spell of load from other work on
    // a shared machine falls on both.
    std::vector<std::string> args(argv, argv + argc);
    if (std::none_of(args.begin(), args.end(), [](const std::string& a) {
            return a.rfind("--benchmark_enable_random_interleaving", 0) == 0;
        }))
        args.push_back("--benchmark_enable_random_interleaving=true");
    std::vector<char*> pointers;
    for (std::string& a : args)
        pointers.push_back(a.data());
    Reporter reporter;
    bench::run_benchmarks(int(pointers.size()), pointers.data(), reporter);
    print_calls();
    reporter.print_heading("OpenCV");
    std::printf("threads: 1 and the %d cores of the affinity mask, the same number on both sides\n",
                threadCounts.back());
    for (const Size& size : kSizes)
        for (const Pair& p : pairs(size)) {
            if (!runs_at(p, size))
                continue;
            for (int threads : threadCounts) {
                const std::string ours = run_name(p, size, "ours", threads),
                                  opencv = run_name(p, size, "opencv", threads);
                const std::string what = p.name + " " + size.label + ", " + std::to_string(threads) +
                                         (threads == 1 ? " thread" : " threads");
                reporter.print_ratio(what, ours, opencv, 1.0, threads == 1);
                if (threads > 1 && reporter.repetitions_of(ours) > 0)
                    std::printf("  cores busy: ours %.1f, OpenCV %.1f\n", reporter.busy_cores(ours),
                                reporter.busy_cores(opencv));
            }
        }
    benchmark::Shutdown();
    return 0;
}
