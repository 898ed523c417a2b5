// Our block-matching and 3D filtering (pxwk_bm3d, the BM3D dialog's call at its strongest strength
// with its start windows) beside OpenCV's non-local means (cv::fastNlMeansDenoising with its usual
// 7 x 7 template and 21 x 21 search windows) on a 5472 x 3648 grey picture, each on a fresh copy as
// the dialog's preview works. Goal: within 2x. Each run takes seconds: the iterations are single.

#include "sdk/pixwork/pxwk_bm3d.h"

#include "bench_pictures.h"
#include "bench_report.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

namespace {

constexpr int kWidth = 5472, kHeight = 3648;
constexpr float kSigma = 4; // the dialog's strongest strength

const PackedDib& greySource() {
    static const PackedDib image = [] {
        const PackedDib colour = bench::ShadedNoisyPicture(kWidth, kHeight, 11);
        PackedDib grey = PackedDib::Create(kWidth, kHeight, 8);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                grey.row(y)[x] = colour.row(y)[3 * x + 1];
        return grey;
    }();
    return image;
}

cv::Mat matOf(const PackedDib& dib) {
    return cv::Mat(dib.height(), dib.width(), CV_8UC1, const_cast<std::uint8_t*>(dib.bits()), dib.stride());
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("bm3d/ours",
                                 [](benchmark::State& state) {
                                     for (auto _ : state) {
                                         PackedDib copy = greySource().Clone();
                                         if (pxwk_bm3d(copy, kSigma, 8, 16) != 0)
                                             state.SkipWithError("pxwk_bm3d failed");
                                         benchmark::DoNotOptimize(copy.data());
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    benchmark::RegisterBenchmark("bm3d/opencv",
                                 [](benchmark::State& state) {
                                     const cv::Mat src = matOf(greySource());
                                     for (auto _ : state) {
                                         cv::Mat copy = src.clone();
                                         cv::fastNlMeansDenoising(copy, copy, kSigma, 7, 21);
                                         benchmark::DoNotOptimize(copy.data);
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1);
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("OpenCV's non-local means (a copy and cv::fastNlMeansDenoising)");
    reporter.print_ratio("BM3D on 5472 x 3648 grey", "bm3d/ours", "bm3d/opencv", 2.0);
    benchmark::Shutdown();
    return 0;
}
