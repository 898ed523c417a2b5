// The processing dialogs' previews on a 5472 x 3648 24-bit picture: each preview puts the opened
// picture back (a fresh copy) and runs the dialog's operation, as the dialogs do on every released
// slider. The tone previews stand beside a copy with OpenCV's cv::LUT (goal 1.3x, and under 60 ms);
// the previews of calls backed by OpenCV beside a copy with the same OpenCV call (goal 1.1x); the
// Filter sheet's previews (a 400 x 300 corner filtered) are timed against 10 ms, beside OpenCV's
// nearest filter of the same corner.

#include "processing/curve_spline.h"
#include "processing/dib_geometry.h"
#include "processing/dib_tone.h"
#include "processing/filter_sheet_step.h"
#include "processing/kernel_grid.h"
#include "processing/user_kernels.h"
#include "sdk/pixwork/pxwk_enhance.h"

#include "bench_pictures.h"
#include "bench_report.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One copy of this picture moves 5472 x 3648 x 3 bytes, about 60 MB, and both sides of every full
// preview pay for it.
constexpr int kWidth = 5472, kHeight = 3648;
constexpr int kCornerWidth = 400, kCornerHeight = 300;

const PackedDib& source() {
    // Built once and never changed. The operations work in place, so each iteration takes its own
    // copy of it.
    static const PackedDib image = bench::ShadedNoisyPicture(kWidth, kHeight, 7);
    return image;
}

// Only a header over the picture's memory: nothing is copied, the picture must outlive the Mat,
// and the pixels must not be written through it.
cv::Mat matOf(const PackedDib& dib) {
    return cv::Mat(dib.height(), dib.width(), CV_8UC3, const_cast<std::uint8_t*>(dib.bits()), dib.stride());
}

ToneTable curveTable() {
    ToneTable t{};
    CurveTableFromPoints(std::vector<CurvePoint>{{0, 0}, {70, 40}, {180, 220}, {255, 255}}, t);
    return t;
}

cv::Mat lutOf(const ToneTable& t) {
    cv::Mat lut(1, 256, CV_8U);
    // Table entries are ints and may lie outside a byte, so they are clamped before the cast: 300
    // becomes 255, where the cast alone would give 44.
    for (int i = 0; i < 256; ++i)
        lut.at<std::uint8_t>(i) = std::uint8_t(std::clamp(t[std::size_t(i)], 0, 255));
    return lut;
}

struct Preview {
    std::string name;
    double goal;                             // ratio goal against the reference
    std::function<void(PackedDib&)> ours;    // on the fresh copy
    std::function<void(cv::Mat&)> reference; // on the fresh copy (a cv::Mat clone)
};

std::vector<Preview> fullPreviews() {
    // The table holds i * 3 / 4 + 40, so 0 maps to 40 and 255 to 231. A lookup costs the same
    // whatever the table holds, so brightness, contrast, gamma and range can share this one as
    // their reference.
    const cv::Mat identity = lutOf([] {
        ToneTable t{};
        for (int i = 0; i < 256; ++i)
            t[std::size_t(i)] = (i * 3) / 4 + 40;
        return t;
    }());
    const cv::Mat curve = lutOf(curveTable());
    // Makes a reference operation from a table. The inner lambda keeps its own cv::Mat header,
    // which shares the counted pixel data, so the table stays alive after fullPreviews returns.
    // The lookup writes back into the same image.
    auto lut = [](cv::Mat table) { return [table](cv::Mat& m) { cv::LUT(m, table, m); }; };
    return {
        {"brightness +30", 1.3, [](PackedDib& i) { dib_brightness(i, 30); }, lut(identity)},
        {"contrast +20", 1.3, [](PackedDib& i) { dib_contrast(i, 20); }, lut(identity)},
        {"gamma 1.8", 1.3, [](PackedDib& i) { dib_gamma(i, 1.8); }, lut(identity)},
        {"curve (spline of 4 points)", 1.3,
         [](PackedDib& i) {
             // The spline table is built again inside the timed operation, so our time includes
             // it, while the reference's table is ready beforehand.
             ToneTable t{};
             CurveTableFromPoints(std::vector<CurvePoint>{{0, 0}, {70, 40}, {180, 220}, {255, 255}}, t);
             // This table maps each value to itself, so of the four tables passed only the spline
             // t changes values.
             ToneTable same{};
             for (int k = 0; k < 256; ++k)
                 same[std::size_t(k)] = k;
             dib_apply_curves(i, t, same, same, same);
         },
         lut(curve)},
        {"range 40..210", 1.3,
         [](PackedDib& i) {
             int low = 40, high = 210;
             dib_range(i, low, high);
         },
         lut(identity)},
        {"histogram equalization (CLAHE 1.0)", 1.1, [](PackedDib& i) { pxwk_clahe(i, 10); },
         [](cv::Mat& m) {
             auto clahe = cv::createCLAHE(1.0, {8, 8});
             cv::Mat lab;
             // Only the lightness plane is equalized. Going through Lab keeps the two colour
             // planes as they were, where equalizing blue, green and red separately would shift
             // the hues.
             cv::cvtColor(m, lab, cv::COLOR_BGR2Lab);
             std::vector<cv::Mat> planes;
             cv::split(lab, planes);
             clahe->apply(planes[0], planes[0]);
             cv::merge(planes, lab);
             cv::cvtColor(lab, m, cv::COLOR_Lab2BGR);
         }},
        {"laplacian sharpen", 1.1, [](PackedDib& i) { pxwk_laplaciansharp(i); },
         [](cv::Mat& m) {
             // The second derivative can be negative, so it is kept in signed 16 bits, and so is
             // the subtraction. Only the last conversion saturates to a byte: a pixel of 200 with
             // a Laplacian of -80 gives 280 and ends as 255.
             cv::Mat lap;
             cv::Laplacian(m, lap, CV_16S, 3);
             cv::Mat wide;
             m.convertTo(wide, CV_16S);
             cv::subtract(wide, lap, wide);
             wide.convertTo(m, CV_8U);
         }},
    };
}

// One corner filter and its OpenCV counterpart. Unlike in Preview, the reference writes to a
// separate output, as some of the filters change the number of channels.
struct CornerFilter {
    std::string name;
    FilterPage page;
    FilterSheetSettings settings;
    std::function<void(const cv::Mat&, cv::Mat&)> reference;
};

std::vector<CornerFilter> cornerFilters() {
    std::vector<CornerFilter> out;
    // One settings object is changed step by step and copied into each entry, so later entries
    // inherit what earlier ones set: the strength of 10 also holds for the median and the
    // equalization. Reordering these blocks changes what is measured.
    FilterSheetSettings s;
    s.strength = 10;
    out.push_back({"enhance: low pass 3x3", FilterPage::Enhance, s, [](const cv::Mat& a, cv::Mat& b) {
                       cv::blur(a, b, {3, 3});
                   }});
    s.enhance.filter = EnhanceFilter::Median;
    s.enhance.size = 1;
    out.push_back({"enhance: median 5x5", FilterPage::Enhance, s,
                   [](const cv::Mat& a, cv::Mat& b) { cv::medianBlur(a, b, 5); }});
    s.enhance.filter = EnhanceFilter::Equalization;
    s.enhance.local = true;
    out.push_back({"enhance: local equalization", FilterPage::Enhance, s, [](const cv::Mat& a, cv::Mat& b) {
                       cv::Mat grey;
                       cv::cvtColor(a, grey, cv::COLOR_BGR2GRAY);
                       // The reference equalizes a grey version, so its output has one channel.
                       // The clip limit is 40 over a grid of 3 x 3 tiles.
                       cv::createCLAHE(40.0, {3, 3})->apply(grey, b);
                   }});
    // Starts from default settings again, so nothing set for the enhance entries carries over.
    FilterSheetSettings e;
    e.edge.filter = EdgeFilter::Sobel;
    out.push_back({"edge: sobel", FilterPage::Edge, e, [](const cv::Mat& a, cv::Mat& b) {
                       // Gradients are signed, so they are kept in 16 bits until their absolute
                       // values are added. The sum saturates to a byte: 200 + 100 ends as 255.
                       cv::Mat gx, gy;
                       cv::Sobel(a, gx, CV_16S, 1, 0);
                       cv::Sobel(a, gy, CV_16S, 0, 1);
                       cv::addWeighted(cv::abs(gx), 1, cv::abs(gy), 1, 0, b, CV_8U);
                   }});
    FilterSheetSettings m;
    m.morphology.element = 5; // 7x7 circle
    out.push_back(
        {"morphology: erode 7x7 circle", FilterPage::Morphology, m, [](const cv::Mat& a, cv::Mat& b) {
             cv::erode(a, b, cv::getStructuringElement(cv::MORPH_ELLIPSE, {7, 7}));
         }});
    FilterSheetSettings k;
    k.strength = 10;
    // This is an index into the convolution list filled by kernels(), so it depends on the order
    // of the default kernels there.
    k.kernel.convolution = 0; // the first default convolution kernel (higauss 5x5)
    out.push_back({"kernel: user convolution", FilterPage::Kernel, k, [](const cv::Mat& a, cv::Mat& b) {
                       // Twenty-five equal weights of 1/25 add up to 1 and keep the overall
                       // brightness; -1 keeps the source's depth.
                       cv::filter2D(a, b, -1, cv::Mat::ones(5, 5, CV_32F) / 25.0);
                   }});
    return out;
}

// The kernel lists are filled once and passed to every filter page, so building them is not
// repeated for each preview.
const UserKernelLists& kernels() {
    static const UserKernelLists lists = [] {
        UserKernelLists l;
        append_default_convolution_kernels(l.convolution);
        append_default_morphology_kernels(l.morphology);
        return l;
    }();
    return lists;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<Preview> previews = fullPreviews();
    for (const Preview& p : previews) {
        // Registered at run time because the names come from the table. The /ours and /opencv
        // endings pair the two sides when the ratios are printed below. The lambda captures its
        // own copy of p, and the wall clock is used so that work spread over threads counts by the
        // time a user waits.
        benchmark::RegisterBenchmark((p.name + "/ours").c_str(),
                                     [p](benchmark::State& state) {
                                         for (auto _ : state) {
                                             PackedDib copy = source().Clone();
                                             p.ours(copy);
                                             benchmark::DoNotOptimize(copy.data());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.2);
        benchmark::RegisterBenchmark((p.name + "/opencv").c_str(),
                                     [p](benchmark::State& state) {
                                         const cv::Mat src = matOf(source());
                                         for (auto _ : state) {
                                             // Cloned inside the loop like our side, so both times
                                             // hold one full copy plus the operation.
                                             cv::Mat copy = src.clone();
                                             p.reference(copy);
                                             benchmark::DoNotOptimize(copy.data);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.2);
    }
    const std::vector<CornerFilter> corners = cornerFilters();
    for (const CornerFilter& c : corners) {
        benchmark::RegisterBenchmark((c.name + "/ours").c_str(),
                                     [c](benchmark::State& state) {
                                         for (auto _ : state) {
                                             // Only the 400 x 300 corner is copied out of the
                                             // picture, so the time does not grow with the
                                             // picture's size.
                                             PackedDib corner =
                                                 dib_copy_rect(source(), 0, 0, kCornerWidth, kCornerHeight);
                                             apply_filter_page(corner, c.page, c.settings, &kernels());
                                             benchmark::DoNotOptimize(corner.data());
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.2);
        benchmark::RegisterBenchmark((c.name + "/opencv").c_str(),
                                     [c](benchmark::State& state) {
                                         const cv::Mat src = matOf(source());
                                         for (auto _ : state) {
                                             // The clone cuts the corner loose from the picture.
                                             // On a plain sub-rectangle, OpenCV filters such as
                                             // blur would read the neighbouring pixels beyond its
                                             // edge instead of treating it as a border.
                                             cv::Mat corner =
                                                 src(cv::Rect(0, 0, kCornerWidth, kCornerHeight)).clone();
                                             cv::Mat out;
                                             c.reference(corner, out);
                                             benchmark::DoNotOptimize(out.data);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(0.2);
    }
    bench::MedianReporter reporter;
    // Runs after both loops, as only benchmarks registered by now take part.
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("OpenCV (a copy and the same operation)");
    for (const Preview& p : previews) {
        reporter.print_ratio("preview: " + p.name, p.name + "/ours", p.name + "/opencv", p.goal);
        // A goal above 1.2 picks out the tone previews, which have 1.3; those compared with the
        // same OpenCV call have 1.1. The time is shown as a ratio to 60 ms with a goal of 1.0, so
        // 45 ms prints as 0.75.
        if (p.goal > 1.2)
            bench::print_ratio("  milliseconds against 60", reporter.median_of(p.name + "/ours"), 60.0, 1.0,
                               "");
    }
    std::printf("\nFilter sheet previews of a %d x %d corner (goal under 10 ms)\n", kCornerWidth,
                kCornerHeight);
    for (const CornerFilter& c : corners) {
        reporter.print_ratio("corner: " + c.name, c.name + "/ours", c.name + "/opencv", 0);
        // The 10 ms limit is shown the same way: 8 ms gives 0.8.
        bench::print_ratio("  milliseconds against 10", reporter.median_of(c.name + "/ours"), 10.0, 1.0, "");
    }
    benchmark::Shutdown();
    return 0;
}
