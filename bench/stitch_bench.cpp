// Stitching 6, 12 and 24 flat tiles of 1280 x 960 (grids of 3x2, 4x3 and 6x4 with about 30 %
// overlap, each tile off its grid place by a few known pixels) by our stitcher (plane projection,
// the microscope's flat tiles) beside OpenCV's cv::Stitcher in its scans mode, in the same run.
// Goals: within 1.2x cv::Stitcher's time, and every tile placed within a pixel of where it was cut
// (each tile's middle is found in the panorama by template matching; the panorama's own origin is
// taken out). Hugin's command-line chain runs beside it from bench/hugin_stitch.sh, which takes
// the tiles from `stitch_bench --write-tiles DIR` and scores its panoramas by
// `stitch_bench --score N PANORAMA`.

#include "bench_report.h"
#include "composite/live_frame_convert.h"
#include "sdk/pixwork/pxwk_stitch.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/stitching.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace {

constexpr int kTileW = 1280, kTileH = 960;
constexpr int kStepX = 896, kStepY = 672; // 30 % overlap

struct Grid {
    int columns, rows;
};
Grid GridOf(int tiles) {
    return tiles == 6 ? Grid{3, 2} : tiles == 12 ? Grid{4, 3} : Grid{6, 4};
}

// A scene rich in detail at every scale, never repeating: octaves of smoothed noise under random
// coloured shapes.
const cv::Mat& Scene() {
    static const cv::Mat scene = [] {
        const cv::Size size(kTileW + 5 * kStepX + 64, kTileH + 3 * kStepY + 64);
        cv::RNG rng(11);
        cv::Mat sum(size, CV_32FC3, cv::Scalar::all(0));
        for (const int scale : {2, 8, 32}) {
            cv::Mat noise(size.height / scale + 1, size.width / scale + 1, CV_32FC3);
            rng.fill(noise, cv::RNG::UNIFORM, 0, 255);
            cv::Mat big;
            cv::resize(noise, big, size, 0, 0, cv::INTER_CUBIC);
            sum += big / 3;
        }
        cv::Mat scene;
        sum.convertTo(scene, CV_8UC3);
        for (int i = 0; i < 4000; ++i) {
            const cv::Point c(rng.uniform(0, size.width), rng.uniform(0, size.height));
            const cv::Scalar colour(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255));
            if (i % 2)
                cv::ellipse(scene, c, cv::Size(rng.uniform(3, 40), rng.uniform(3, 40)), rng.uniform(0, 180),
                            0, 360, colour, i % 4 == 1 ? cv::FILLED : 2, cv::LINE_AA);
            else
                cv::line(scene, c, c + cv::Point(rng.uniform(-80, 80), rng.uniform(-80, 80)), colour, 2,
                         cv::LINE_AA);
        }
        return scene;
    }();
    return scene;
}

struct Tiles {
    std::vector<cv::Mat> images;
    std::vector<cv::Point> places; // where each was cut from the scene
};

const Tiles& TilesOf(int count) {
    static std::map<int, Tiles> made;
    Tiles& t = made[count];
    if (!t.images.empty())
        return t;
    const Grid g = GridOf(count);
    cv::RNG rng(count);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const cv::Point at(32 + c * kStepX + rng.uniform(-24, 25),
                               32 + r * kStepY + rng.uniform(-24, 25));
            t.places.push_back(at);
            t.images.push_back(Scene()(cv::Rect(at, cv::Size(kTileW, kTileH))).clone());
        }
    return t;
}

cv::Mat OurStitch(const Tiles& t) {
    std::vector<PackedDib> dibs;
    for (const cv::Mat& m : t.images)
        dibs.push_back(DibOfBgr(m));
    std::vector<const PackedDib*> pointers;
    for (const PackedDib& d : dibs)
        pointers.push_back(&d);
    StitchOptions options;
    options.projection = StitchProjection::Plane;
    const StitchResult result = pxwk_stitch(pointers.data(), pointers.size(), options);
    return result.status == StitchStatus::Done ? BgrCopyOf(result.panorama) : cv::Mat();
}

cv::Mat OpenCvStitch(const Tiles& t) {
    cv::Ptr<cv::Stitcher> stitcher = cv::Stitcher::create(cv::Stitcher::SCANS);
    cv::Mat panorama;
    return stitcher->stitch(t.images, panorama) == cv::Stitcher::OK ? panorama : cv::Mat();
}

// Where the middle 256 x 256 of `tile` lies in the panorama, searched `radius` around `guess`.
cv::Point2d Locate(const cv::Mat& panorama, const cv::Mat& tile, cv::Point guess, int radius) {
    const cv::Rect middle(kTileW / 2 - 128, kTileH / 2 - 128, 256, 256);
    const cv::Rect area = cv::Rect(guess + middle.tl() - cv::Point(radius, radius),
                                   middle.size() + cv::Size(2 * radius, 2 * radius)) &
                          cv::Rect(0, 0, panorama.cols, panorama.rows);
    if (area.width < middle.width || area.height < middle.height)
        return {NAN, NAN};
    cv::Mat score;
    cv::matchTemplate(panorama(area), tile(middle), score, cv::TM_CCOEFF_NORMED);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, nullptr, &best);
    // Sub-pixel: a parabola through the best score and its neighbours in each direction.
    const auto refine = [&](int x, int y, int dx, int dy) {
        const int x0 = x - dx, y0 = y - dy, x1 = x + dx, y1 = y + dy;
        if (x0 < 0 || y0 < 0 || x1 >= score.cols || y1 >= score.rows)
            return 0.0;
        const double a = score.at<float>(y0, x0), b = score.at<float>(y, x), c = score.at<float>(y1, x1);
        const double d = a - 2 * b + c;
        return d == 0 ? 0.0 : 0.5 * (a - c) / d;
    };
    return cv::Point2d(area.x + best.x + refine(best.x, best.y, 1, 0) - middle.x,
                       area.y + best.y + refine(best.x, best.y, 0, 1) - middle.y);
}

// The largest distance of a tile from where it was cut, the panorama's origin taken out; NaN when
// the panorama is missing or a tile cannot be found.
double PlacementError(const cv::Mat& panorama, const Tiles& t) {
    if (panorama.empty())
        return NAN;
    const cv::Point2d first = Locate(panorama, t.images[0], cv::Point(0, 0), 160);
    const cv::Point2d origin = first - cv::Point2d(t.places[0]);
    double worst = 0;
    for (std::size_t i = 0; i < t.images.size(); ++i) {
        const cv::Point2d expected = cv::Point2d(t.places[i]) + origin;
        const cv::Point2d found = Locate(panorama, t.images[i], cv::Point(expected), 24);
        worst = std::max(worst, cv::norm(found - expected));
    }
    return worst;
}

std::map<std::string, double>& Errors() {
    static std::map<std::string, double> errors;
    return errors;
}

void BM_OurStitch(benchmark::State& state) {
    const Tiles& t = TilesOf(int(state.range(0)));
    cv::Mat panorama;
    for (auto _ : state)
        panorama = OurStitch(t);
    Errors()["ours/" + std::to_string(state.range(0))] = PlacementError(panorama, t);
}

void BM_CvStitcher(benchmark::State& state) {
    const Tiles& t = TilesOf(int(state.range(0)));
    cv::Mat panorama;
    for (auto _ : state)
        panorama = OpenCvStitch(t);
    Errors()["opencv/" + std::to_string(state.range(0))] = PlacementError(panorama, t);
}

// For bench/hugin_stitch.sh: the tiles of each grid as TIFF files, DIR/N/tile-KK.tif.
int WriteTiles(const std::filesystem::path& dir) {
    for (const int n : {6, 12, 24}) {
        const std::filesystem::path folder = dir / std::to_string(n);
        std::filesystem::create_directories(folder);
        const Tiles& t = TilesOf(n);
        for (std::size_t i = 0; i < t.images.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "tile-%02zu.tif", i);
            if (!cv::imwrite((folder / name).string(), t.images[i]))
                return 1;
        }
    }
    return 0;
}

// For bench/hugin_stitch.sh: the worst placement of another program's panorama of N tiles.
int Score(int tiles, const char* panorama) {
    const cv::Mat image = cv::imread(panorama, cv::IMREAD_COLOR);
    std::printf("%.2f\n", PlacementError(image, TilesOf(tiles)));
    return image.empty() ? 1 : 0;
}

} // namespace

BENCHMARK(BM_OurStitch)
    ->Arg(6)
    ->Arg(12)
    ->Arg(24)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CvStitcher)
    ->Arg(6)
    ->Arg(12)
    ->Arg(24)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-tiles") == 0)
        return WriteTiles(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--score") == 0)
        return Score(std::atoi(argv[2]), argv[3]);
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("cv::Stitcher (scans)");
    for (const int n : {6, 12, 24}) {
        const std::string arg = "/" + std::to_string(n);
        reporter.print_ratio(std::to_string(n) + " tiles of 1280 x 960, time", "BM_OurStitch" + arg,
                             "BM_CvStitcher" + arg, 1.2);
        const auto error = [&](const std::string& key) {
            const auto it = Errors().find(key);
            return it == Errors().end() ? NAN : it->second;
        };
        const double ours = error("ours" + arg), theirs = error("opencv" + arg);
        if (std::isnan(ours) && std::isnan(theirs))
            continue; // not run (filtered out)
        std::printf("%-46s %7.2f px  (goal < 1 px: %s; cv::Stitcher %.2f px)\n",
                    (std::to_string(n) + " tiles, worst placement").c_str(), ours,
                    ours < 1 ? "met" : "not met", theirs);
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
