// Counting objects: each segmentation method on 12 and 24 megapixels with 1k and 10k dark discs,
// beside the bare OpenCV pipeline that finds the same objects (Otsu and connectedComponentsWithStats;
// the distance transform and cv::watershed; inRange), and the result list's table for 10k rows.
// Our side also measures every object (contour, perimeter, fitted ellipse) and draws the result.
// Then scikit-image's pipelines (Otsu, label, regionprops; watershed on the distance transform; a
// colour range) run on the same pictures in a Python process (bench/skimage_counting.py), timed
// there, and our medians are put beside theirs.

#include "bench_report.h"
#include "counting/count_table.h"
#include "sdk/pixwork/pxwk_segm.h"

#include <opencv2/imgproc.hpp>

#include <cfloat>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>

namespace {

struct Size {
    int width, height;
};
// The first benchmark argument indexes this array, and the labels in main follow the same order.
constexpr Size kSizes[] = {{4000, 3000}, {6000, 4000}};

// Dark discs of radius 4..9 on a bright field, placed on a jittered grid so that they stay apart.
const PackedDib& Picture(int sizeIndex, int objects) {
    // Map nodes stay in place when others are added, so a returned reference remains valid until
    // exit. The lookup inserts an empty picture for a new key, which is how the code below knows
    // that it still has to draw.
    static std::map<std::pair<int, int>, PackedDib> cache;
    PackedDib& dib = cache[{sizeIndex, objects}];
    if (!dib.empty())
        return dib;
    const Size size = kSizes[sizeIndex];
    dib = PackedDib::Create(size.width, size.height, 24);
    // The Mat uses the picture's own memory and stride, so drawing on it fills dib without a copy.
    cv::Mat bgr(size.height, size.width, CV_8UC3, dib.bits(), dib.stride());
    bgr.setTo(cv::Scalar(220, 225, 230));
    // The columns follow the picture's aspect to keep cells nearly square. For 1000 discs on 4000
    // x 3000, sqrt(1333.3) rounds up to 37 columns, which need 28 rows, with cells of 108 x 107.
    // The tightest case, 10000 discs at this size, has cells of 34 x 34.
    const int columns = int(std::ceil(std::sqrt(objects * double(size.width) / size.height)));
    const int rows = (objects + columns - 1) / columns;
    const int cellW = size.width / columns, cellH = size.height / rows;
    // The fixed seed draws the same discs on each run, so timings and object counts can be
    // compared between runs.
    std::mt19937 random(7);
    for (int i = 0; i < objects; ++i) {
        // The jitter is -2 to 2 pixels. In the tightest grid, neighbouring centres thus stay at
        // least 30 pixels apart, more than the 18 that two discs of radius 9 need.
        const int cx = (i % columns) * cellW + cellW / 2 + int(random() % 5) - 2;
        const int cy = (i / columns) * cellH + cellH / 2 + int(random() % 5) - 2;
        cv::circle(bgr, {cx, cy}, 4 + int(random() % 6), cv::Scalar(30, 40, 50), cv::FILLED);
    }
    return dib;
}

// Wraps the pixels without copying, so the picture must outlive the Mat. The const_cast only
// satisfies the constructor: callers must treat the result as read-only.
cv::Mat MatOf(const PackedDib& dib) {
    return cv::Mat(dib.height(), dib.width(), CV_8UC3, const_cast<std::uint8_t*>(dib.bits()), dib.stride());
}

SegmParams Params(SegmMethod method) {
    SegmParams p;
    // With the largest float as upper limit, no finite float area or perimeter lies above it.
    p.areaMaximum = FLT_MAX;
    p.perimeterMaximum = FLT_MAX;
    p.shapeFit = int(ShapeFit::Ellipse);
    if (method == SegmMethod::RgbHistogram)
        for (int k = 0; k < 3; ++k)
            p.range[k] = 100; // dark pixels
    return p;
}

void Ours(benchmark::State& state, SegmMethod method) {
    const PackedDib& picture = Picture(int(state.range(0)), int(state.range(1)));
    std::size_t found = 0;
    for (auto _ : state) {
        // A new context on each iteration puts the set-up into the measured time, as the OpenCV
        // pipelines also start from the bare picture.
        SegmContextPtr context = pxwk_segm_init(picture, method);
        // This method first needs a colour picked. The discs are (30, 40, 50) in blue, green, red
        // order and the pick lists them reversed, as 50, 40, 30. Allocating the preview is timed
        // too.
        if (method == SegmMethod::ColorCube) {
            PackedDib preview = PackedDib::Create(picture.width(), picture.height(), 24);
            SegmParams pick;
            pick.value[0] = 50;
            pick.value[1] = 40;
            pick.value[2] = 30;
            pick.range[0] = pick.range[1] = pick.range[2] = 10;
            pick.cubeOperation = 1;
            pxwk_segm_cube(*context, pick, preview);
        }
        benchmark::DoNotOptimize(pxwk_segm_param(*context, Params(method)));
        // Read inside the loop, since the context and its results go at the end of the iteration.
        found = pxwk_segm_result(*context).size();
    }
    // Shown beside the time, so that a run can be checked against the 1000 or 10000 discs drawn.
    state.counters["objects"] = double(found);
}

void OursOtsu(benchmark::State& state) {
    Ours(state, SegmMethod::OtsuDark);
}
void OursWatershed(benchmark::State& state) {
    Ours(state, SegmMethod::Watershed);
}
void OursRgb(benchmark::State& state) {
    Ours(state, SegmMethod::RgbHistogram);
}
void OursCube(benchmark::State& state) {
    Ours(state, SegmMethod::ColorCube);
}

void CvLabelsWithStats(const cv::Mat& mask) {
    cv::Mat labels, stats, centroids;
    // Uses 8-connectivity, so pixels touching at a corner belong to one object.
    benchmark::DoNotOptimize(cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S));
}

void CvOtsu(benchmark::State& state) {
    const cv::Mat bgr = MatOf(Picture(int(state.range(0)), int(state.range(1))));
    for (auto _ : state) {
        cv::Mat grey, mask;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        // Otsu's method picks the threshold, so the 0 passed is ignored. The inverted mask makes
        // the dark discs the non-zero objects.
        cv::threshold(grey, mask, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        CvLabelsWithStats(mask);
    }
}

void CvWatershed(benchmark::State& state) {
    const cv::Mat bgr = MatOf(Picture(int(state.range(0)), int(state.range(1))));
    for (auto _ : state) {
        cv::Mat grey, mask, distance, cores, markers;
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        cv::threshold(grey, mask, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
        cv::distanceTransform(mask, distance, cv::DIST_L2, cv::DIST_MASK_5);
        // Keeps pixels more than 2 from the disc's edge as seeds, which leaves a core even in the
        // smallest discs, of radius 4.
        cv::threshold(distance, cores, 2.0, 255, cv::THRESH_BINARY);
        // The distances are floats, while connectedComponents takes an 8-bit image.
        cores.convertTo(cores, CV_8U);
        cv::connectedComponents(cores, markers, 8, CV_32S);
        // The labels serve as seeds and are overwritten in place: watershed fills the zeros and
        // marks boundaries with -1. It requires 32-bit markers, hence CV_32S above.
        cv::watershed(bgr, markers);
        benchmark::DoNotOptimize(markers.data);
    }
}

void CvRgb(benchmark::State& state) {
    const cv::Mat bgr = MatOf(Picture(int(state.range(0)), int(state.range(1))));
    for (auto _ : state) {
        cv::Mat mask;
        // Both bounds are inclusive. main also sets this pipeline against the colour cube.
        cv::inRange(bgr, cv::Scalar(0, 0, 0), cv::Scalar(100, 100, 100), mask);
        CvLabelsWithStats(mask);
    }
}

void ListTable10k(benchmark::State& state) {
    std::vector<SegmResultRow> rows(10000);
    // Made-up rows with varied values, built before the clock: i = 250 gives label 251 and centre
    // (175, 5).
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].label = std::int32_t(i + 1);
        rows[i].centreX = float(i % 100) * 3.5f;
        rows[i].centreY = float(i / 100) * 2.5f;
        rows[i].fit1 = 12.5f;
        rows[i].fit2 = 7.25f;
        rows[i].area = 100.0 + double(i % 17);
        rows[i].perimeter = 40.0 + double(i % 13);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CountTableText(MakeCountTable(rows, ShapeFit::Ellipse, 0.5)));
}

// The arguments become part of the benchmark's name, as in "OursOtsu/1/10000". main looks medians
// up by such names, so a change here must be repeated there.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int size : {0, 1})
        for (int objects : {1000, 10000})
            b->Args({size, objects});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(OursOtsu)->Apply(Sizes);
BENCHMARK(CvOtsu)->Apply(Sizes);
BENCHMARK(OursWatershed)->Apply(Sizes);
BENCHMARK(CvWatershed)->Apply(Sizes);
BENCHMARK(OursRgb)->Apply(Sizes);
BENCHMARK(CvRgb)->Apply(Sizes);
BENCHMARK(OursCube)->Apply(Sizes);
BENCHMARK(ListTable10k)->Unit(benchmark::kMillisecond);

// scikit-image's median milliseconds per pipeline ("otsu", "watershed", "range") on the picture.
std::map<std::string, double> ScikitImageTimes(const PackedDib& picture, int repetitions) {
    std::map<std::string, double> times;
    // The process id keeps simultaneous runs from overwriting each other's picture.
    const std::string raw = "/tmp/counting_bench_" + std::to_string(getpid()) + ".raw";
    {
        // The inner block closes the stream, so the whole file is written before Python opens it.
        // Rows go out without padding, 36,000,000 bytes for 4000 x 3000.
        std::ofstream out(raw, std::ios::binary);
        for (int y = 0; y < picture.height(); ++y)
            out.write(reinterpret_cast<const char*>(picture.row(y)), std::streamsize(picture.width()) * 3);
    }
    // SCOPE_SKIMAGE_COUNTING must be a string literal, as it is joined to its neighbours at
    // compile time.
    const std::string command = "/usr/bin/python3 " SCOPE_SKIMAGE_COUNTING " " + raw + " " +
                                std::to_string(picture.width()) + " " + std::to_string(picture.height()) +
                                " " + std::to_string(repetitions);
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char name[32];
        double ms = 0;
        long objects = 0;
        // Reads one name, time and object count per pipeline and stops at the first text that does
        // not fit or at the end. The width 31 leaves room for the terminator in name.
        while (std::fscanf(pipe, "%31s %lf %ld", name, &ms, &objects) == 3) {
            times[name] = ms;
            std::printf("  scikit-image %-10s %9.1f ms, %ld objects\n", name, ms, objects);
        }
        // Waits for the script to end, so the picture is removed only after its use.
        pclose(pipe);
    }
    std::remove(raw.c_str());
    return times;
}

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("the bare OpenCV pipeline");
    const char* sizes[] = {"12 MP", "24 MP"};
    for (int size : {0, 1})
        for (int objects : {1000, 10000}) {
            const std::string args = "/" + std::to_string(size) + "/" + std::to_string(objects);
            const std::string what = std::string(sizes[size]) + ", " + std::to_string(objects) + " objects";
            reporter.print_ratio("Otsu " + what, "OursOtsu" + args, "CvOtsu" + args, 0);
            reporter.print_ratio("watershed " + what, "OursWatershed" + args, "CvWatershed" + args, 0);
            reporter.print_ratio("RGB range " + what, "OursRgb" + args, "CvRgb" + args, 0);
            reporter.print_ratio("colour cube / inRange " + what, "OursCube" + args, "CvRgb" + args, 0);
        }
    const auto absolute = [&](const char* what, const std::string& name, double goalMs) {
        const double ms = reporter.median_of(name);
        if (!std::isnan(ms))
            std::printf("%-46s %7.2f ms  (goal <= %.0f ms: %s)\n", what, ms, goalMs,
                        ms <= goalMs ? "met" : "not met");
    };
    absolute("Otsu count, 24 MP, 10k objects", "OursOtsu/1/10000", 1000);

    // scikit-image's medians over three runs each, ours over the repetitions above.
    std::printf("\nratios ours / scikit-image (goal: faster, below 1.00x)\n");
    for (int size : {0, 1})
        for (int objects : {1000, 10000}) {
            const std::string args = "/" + std::to_string(size) + "/" + std::to_string(objects);
            // Tested before the call below, which would otherwise draw the picture and start
            // Python for nothing.
            if (std::isnan(reporter.median_of("OursOtsu" + args)))
                continue; // filtered out
            const std::string what = std::string(sizes[size]) + ", " + std::to_string(objects) + " objects";
            std::printf("%s:\n", what.c_str());
            // Not const, because operator[] inserts missing names: a pipeline that printed no time
            // is passed on as 0.
            std::map<std::string, double> skimage = ScikitImageTimes(Picture(size, objects), 3);
            bench::print_ratio("Otsu " + what, reporter.median_of("OursOtsu" + args), skimage["otsu"], 1.0);
            bench::print_ratio("watershed " + what, reporter.median_of("OursWatershed" + args),
                               skimage["watershed"], 1.0);
            bench::print_ratio("RGB range " + what, reporter.median_of("OursRgb" + args), skimage["range"],
                               1.0);
            // The colour cube is set against the same colour range time as the RGB method.
            bench::print_ratio("colour cube " + what, reporter.median_of("OursCube" + args), skimage["range"],
                               1.0);
        }
    absolute("result table of 10k rows", "ListTable10k", 100);
    return 0;
}
