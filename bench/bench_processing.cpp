// Heavy image operations on a 20-megapixel and a 1000 x 750 24-bit image against OpenCV's nearest
// equivalent, with one thread and with four; after the runs the ratio of the medians ours / OpenCV
// is printed per pair. Each side allocates as it normally does (ours through its image blocks, OpenCV through
// its own allocator); an operation of ours that works in place is matched by OpenCV writing into a
// destination it keeps, and one that makes a new image (and frees the old) by OpenCV making a new
// destination each time from a fresh copy of the source that it then frees.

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

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// A camera's 20 megapixels, and the picture of a user applying filters one after another to a
// smaller one, where every new result block that is not reused costs page faults out of proportion.
struct Size {
    int width, height;
    const char* label;
};
constexpr Size kSizes[] = {{5472, 3648, "20 MP"}, {1000, 750, "1000x750"}};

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
};

// The many-thread runs use four threads on both sides, a common desktop's cores.
constexpr int kThreads = 4;

void set_threads(bool all) {
    dib_set_thread_count(all ? kThreads : 1);
    cv::setNumThreads(all ? kThreads : 1);
}

void run_ours(benchmark::State& state, const Pair& pair, const Size& size, bool all) {
    set_threads(all);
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

void run_opencv(benchmark::State& state, const Pair& pair, const Size& size, bool all) {
    set_threads(all);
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

std::vector<Pair> pairs(const Size& size) {
    const int kWidth = size.width, kHeight = size.height;
    const auto kernel = [](const char16_t* n) { return *builtin_kernel_named(n); };
    const auto cvKernel = [](const KERNAL& k) {
        cv::Mat m = cv::Mat::zeros(k.rows, k.cols, CV_32F);
        int sum = 0;
        for (int w : k.weights)
            sum += w;
        for (std::size_t i = 0; i < k.taps.size(); ++i)
            m.at<float>(k.anchorY - k.taps[i].y, k.anchorX + k.taps[i].x) =
                float(k.weights[i]) / float(sum ? sum : 1);
        return m;
    };
    const KERNAL lo3 = kernel(u"lopass 3x3"), lo5 = kernel(u"lopass 5x5");
    const cv::Mat k3 = cvKernel(lo3), k5 = cvKernel(lo5);
    const KERNAL sq3 = kernel(u"Square 3x3"), sq7 = kernel(u"Square 7x7");
    const cv::Mat box3 = cv::Mat::ones(3, 3, CV_8U), box5 = cv::Mat::ones(5, 5, CV_8U),
                  box7 = cv::Mat::ones(7, 7, CV_8U);
    return {
        {"convolve 3x3", false, [lo3](PackedDib& i) { dib_convolve(i, lo3, 1, 10); },
         [k3](const cv::Mat& s, cv::Mat& d) { cv::filter2D(s, d, -1, k3); }},
        {"convolve 5x5", false, [lo5](PackedDib& i) { dib_convolve(i, lo5, 1, 10); },
         [k5](const cv::Mat& s, cv::Mat& d) { cv::filter2D(s, d, -1, k5); }},
        {"median 3", false, [](PackedDib& i) { dib_rank_filter(i, 3, 1, 50); },
         [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 3); }},
        {"median 5", false, [](PackedDib& i) { dib_rank_filter(i, 5, 1, 50); },
         [](const cv::Mat& s, cv::Mat& d) { cv::medianBlur(s, d, 5); }},
        {"rank 1 (minimum) 5", false, [](PackedDib& i) { dib_rank_filter(i, 5, 1, 1); },
         [box5](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, box5); }},
        {"rank 100 (maximum) 3", false, [](PackedDib& i) { dib_rank_filter(i, 3, 1, 100); },
         [box3](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, box3); }},
        // The channel planes are kept between calls, as ours keeps its working memory.
        {"equalise global", false, [](PackedDib& i) { dib_equalize(i); },
         [planes = std::make_shared<std::vector<cv::Mat>>()](const cv::Mat& s, cv::Mat& d) {
             cv::split(s, *planes);
             for (auto& c : *planes)
                 cv::equalizeHist(c, c);
             cv::merge(*planes, d);
         }},
        {"equalise local 128", false, [](PackedDib& i) { dib_equalize_local(i, 128); },
         [planes = std::make_shared<std::vector<cv::Mat>>(),
          clahe = cv::createCLAHE(40.0, cv::Size(kWidth / 128, kHeight / 128))](const cv::Mat& s,
                                                                                cv::Mat& d) {
             cv::split(s, *planes);
             for (auto& c : *planes)
                 clahe->apply(c, c);
             cv::merge(*planes, d);
         }},
        {"dilate 3x3", false, [sq3](PackedDib& i) { dib_dilate24(i, sq3.taps, 1); },
         [box3](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, box3); }},
        {"erode 3x3", false, [sq3](PackedDib& i) { dib_erode24(i, sq3.taps, 1); },
         [box3](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, box3); }},
        {"dilate 7x7", false, [sq7](PackedDib& i) { dib_dilate24(i, sq7.taps, 1); },
         [box7](const cv::Mat& s, cv::Mat& d) { cv::dilate(s, d, box7); }},
        {"erode 7x7", false, [sq7](PackedDib& i) { dib_erode24(i, sq7.taps, 1); },
         [box7](const cv::Mat& s, cv::Mat& d) { cv::erode(s, d, box7); }},
        {"resize down by 4", true, [=](PackedDib& i) { dib_resize(&i, kWidth / 4, kHeight / 4, 1); },
         [=](const cv::Mat& s, cv::Mat& d) {
             cv::resize(s, d, {kWidth / 4, kHeight / 4}, 0, 0, cv::INTER_LINEAR);
         }},
        {"resize up by 2", true, [=](PackedDib& i) { dib_resize(&i, kWidth * 2, kHeight * 2, 1); },
         [=](const cv::Mat& s, cv::Mat& d) {
             cv::resize(s, d, {kWidth * 2, kHeight * 2}, 0, 0, cv::INTER_LINEAR);
         }},
        {"rotate 90", true, [](PackedDib& i) { dib_rotate90(&i); },
         [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_CLOCKWISE); }},
        {"rotate 180", true, [](PackedDib& i) { dib_rotate180(&i); },
         [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_180); }},
        {"rotate 270", true, [](PackedDib& i) { dib_rotate270(&i); },
         [](const cv::Mat& s, cv::Mat& d) { cv::rotate(s, d, cv::ROTATE_90_COUNTERCLOCKWISE); }},
        {"RGB to HLS and back (hue +10)", false, [](PackedDib& i) { dib_color_adjust(i, 3, 10, 0, 0); },
         [hls = std::make_shared<cv::Mat>()](const cv::Mat& s, cv::Mat& d) {
             cv::cvtColor(s, *hls, cv::COLOR_BGR2HLS_FULL);
             cv::cvtColor(*hls, d, cv::COLOR_HLS2BGR_FULL);
         }},
    };
}

} // namespace

int main(int argc, char** argv) {
    for (const Size& size : kSizes)
        for (const Pair& p : pairs(size)) {
            const std::string name = p.name + " " + size.label;
            for (bool all : {false, true}) {
                const std::string suffix = all ? "/4" : "/1";
                benchmark::RegisterBenchmark(
                    (name + "/ours" + suffix).c_str(),
                    [p, size, all](benchmark::State& s) { run_ours(s, p, size, all); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->MinTime(0.3);
                benchmark::RegisterBenchmark(
                    (name + "/opencv" + suffix).c_str(),
                    [p, size, all](benchmark::State& s) { run_opencv(s, p, size, all); })
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime()
                    ->MinTime(0.3);
            }
        }
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("OpenCV");
    for (const Size& size : kSizes)
        for (const Pair& p : pairs(size)) {
            const std::string name = p.name + " " + size.label;
            for (const char* threads : {"1", "4"})
                reporter.print_ratio(name + (threads[0] == '1' ? ", 1 thread" : ", 4 threads"),
                                     name + "/ours/" + threads, name + "/opencv/" + threads, 1.0,
                                     threads[0] == '1');
        }
    benchmark::Shutdown();
    return 0;
}
