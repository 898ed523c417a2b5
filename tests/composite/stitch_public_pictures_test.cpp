// The stitching job the Stitch command runs, on tiles cut at known places from large public
// pictures (scikit-image's retina photograph and the Hubble deep field, mostly dark with sparse
// stars): the panorama lies where the tiles were cut, every tile within a quarter of a pixel of its
// place (a pixel is the goal; the stitcher reaches a few hundredths, and a peak pulled toward whole
// pixels shows as a third), and matches the picture above 30 dB over what the tiles cover. Some
// tiles are cut at fractional places, as a stage that moves by less than a pixel leaves them. Each
// tile's place in the panorama is measured by OpenCV's ECC alignment, not by the stitcher's own
// correlation.

#include "composite/stitch_job.h"
#include "sdk/pixwork/dib_mats.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kPictures = "/usr/lib/python3/dist-packages/skimage/data";

struct TileGrid {
    const char* picture;
    int columns, rows;
    cv::Size tile;
    cv::Point2d origin, step; // the grid's first place and spacing, in picture pixels
    double jitter;            // each place is off the grid by up to this much either way
    bool fractional;          // places keep their fractions; else they are whole pixels
    std::uint64_t seed;
};

std::string GridName(const ::testing::TestParamInfo<TileGrid>& info) {
    const TileGrid& g = info.param;
    std::string name = std::filesystem::path(g.picture).stem().string() + "_" + std::to_string(g.columns) +
                       "x" + std::to_string(g.rows) + (g.fractional ? "_fractional" : "_whole");
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::vector<cv::Point2d> Places(const TileGrid& g) {
    cv::RNG rng(g.seed);
    std::vector<cv::Point2d> places;
    for (int row = 0; row < g.rows; ++row)
        for (int column = 0; column < g.columns; ++column) {
            cv::Point2d at = g.origin + cv::Point2d(g.step.x * column, g.step.y * row) +
                             cv::Point2d(rng.uniform(-g.jitter, g.jitter), rng.uniform(-g.jitter, g.jitter));
            if (!g.fractional)
                at = {std::round(at.x), std::round(at.y)};
            places.push_back(at);
        }
    return places;
}

// The tile whose top-left corner lies at `at` of the picture; a fractional place is resampled
// (Lanczos), as a camera sees a scene moved by part of a pixel.
cv::Mat Cut(const cv::Mat& picture, cv::Point2d at, cv::Size size) {
    cv::Mat tile;
    cv::warpAffine(picture, tile, cv::Matx23d(1, 0, at.x, 0, 1, at.y), size,
                   cv::INTER_LANCZOS4 | cv::WARP_INVERSE_MAP, cv::BORDER_REFLECT);
    return tile;
}

void PrintTo(const TileGrid& g, std::ostream* out) {
    *out << g.picture << " " << g.columns << "x" << g.rows << " tiles of " << g.tile
         << (g.fractional ? ", fractional" : "");
}

// Runs the job as the Stitch command does, with the plane projection flat tiles take.
cv::Mat StitchAsTheCommandDoes(const std::vector<cv::Mat>& tiles, StitchStatus& status) {
    std::vector<PackedDib> dibs;
    for (const cv::Mat& t : tiles)
        dibs.push_back(DibOf(t));
    std::vector<const PackedDib*> images;
    for (const PackedDib& d : dibs)
        images.push_back(&d);
    StitchOptions options;
    options.projection = StitchProjection::Plane;
    const std::shared_ptr<StitchJob> job = StitchJob::ForImages(images, options);
    if (!job->Start(nullptr))
        return {};
    while (!job->WaitFor(50)) {
    }
    status = job->Status();
    if (status != StitchStatus::Done)
        return {};
    return MatOf(job->TakeResult());
}

cv::Mat Grey32(const cv::Mat& bgr) {
    cv::Mat grey, out;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(out, CV_32F);
    return out;
}

// Where the panorama lies in the picture to the nearest pixel: panorama(q) ~ picture(q + shift).
cv::Point WholeShift(const cv::Mat& picture, const cv::Mat& panorama) {
    const cv::Rect inner(panorama.cols / 8, panorama.rows / 8, panorama.cols * 3 / 4, panorama.rows * 3 / 4);
    cv::Mat score;
    cv::matchTemplate(Grey32(picture), Grey32(panorama(inner)), score, cv::TM_CCOEFF_NORMED);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, nullptr, &best);
    return best - inner.tl();
}

// How far the tile cut at `at` (all but its rim, which neighbours share) lies in the panorama from
// where `shift` puts it; nothing when the panorama does not hold it.
std::optional<cv::Point2d> TileResidual(const cv::Mat& picture, const cv::Mat& panorama, cv::Point2d at,
                                        cv::Size tile, cv::Point shift) {
    const cv::Size middle(tile.width * 3 / 4, tile.height * 3 / 4);
    const cv::Point corner(int(std::round(at.x)) + tile.width / 8, int(std::round(at.y)) + tile.height / 8);
    const cv::Rect inPanorama(corner - shift, middle);
    if ((inPanorama & cv::Rect(cv::Point(), panorama.size())) != inPanorama)
        return std::nullopt;
    cv::Mat warp = cv::Mat::eye(2, 3, CV_32F);
    cv::findTransformECC(
        Grey32(picture(cv::Rect(corner, middle))), Grey32(panorama(inPanorama)), warp, cv::MOTION_TRANSLATION,
        cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 100, 1e-4), cv::noArray(), 5);
    return cv::Point2d(warp.at<float>(0, 2), warp.at<float>(1, 2));
}

// The peak signal-to-noise ratio over the pixels `mask` marks.
double MaskedPsnr(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask) {
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    diff.convertTo(diff, CV_64F);
    cv::Mat squares = diff.mul(diff);
    squares.setTo(cv::Scalar::all(0), ~mask);
    const cv::Scalar squared = cv::sum(squares);
    const double mse = (squared[0] + squared[1] + squared[2]) / (3.0 * cv::countNonZero(mask));
    return 10 * std::log10(255.0 * 255.0 / std::max(mse, 1e-10));
}

class StitchPublicPictures : public ::testing::TestWithParam<TileGrid> {};

} // namespace

TEST_P(StitchPublicPictures, TilesComeBackWhereTheyWereCut) {
    const TileGrid& g = GetParam();
    const cv::Mat picture = cv::imread((kPictures / g.picture).string(), cv::IMREAD_COLOR);
    if (picture.empty())
        GTEST_SKIP() << "scikit-image's pictures are not installed (python3-skimage)";
    const std::vector<cv::Point2d> places = Places(g);
    std::vector<cv::Mat> tiles;
    for (const cv::Point2d at : places) {
        ASSERT_TRUE(
            (cv::Rect(cv::Point(int(at.x), int(at.y)), g.tile) & cv::Rect(cv::Point(), picture.size())) ==
            cv::Rect(cv::Point(int(at.x), int(at.y)), g.tile))
            << "the grid leaves the picture";
        tiles.push_back(Cut(picture, at, g.tile));
    }
    StitchStatus status = StitchStatus::Failed;
    const cv::Mat panorama = StitchAsTheCommandDoes(tiles, status);
    ASSERT_FALSE(panorama.empty()) << "status " << int(status);

    const cv::Point shift = WholeShift(picture, panorama);
    std::vector<cv::Point2d> residuals;
    cv::Point2d mean;
    for (const cv::Point2d at : places) {
        const std::optional<cv::Point2d> residual = TileResidual(picture, panorama, at, g.tile, shift);
        ASSERT_TRUE(residual) << "the panorama leaves out the tile at " << at;
        residuals.push_back(*residual);
        mean += *residual / double(places.size());
    }
    // The panorama's own origin is free: each tile's error is its residual less the common one.
    double worst = 0;
    for (std::size_t i = 0; i < residuals.size(); ++i) {
        const double error = cv::norm(residuals[i] - mean);
        EXPECT_LT(error, 0.25) << "tile " << i << " at " << places[i];
        worst = std::max(worst, error);
    }
    RecordProperty("worst_tile_error_px", std::to_string(worst));

    // The picture as the panorama should show it, over the tiles' places less their resampled rims.
    cv::Mat expected;
    const cv::Point2d origin = cv::Point2d(shift) - mean;
    cv::warpAffine(picture, expected, cv::Matx23d(1, 0, origin.x, 0, 1, origin.y), panorama.size(),
                   cv::INTER_LANCZOS4 | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
    cv::Mat covered(panorama.size(), CV_8U, cv::Scalar(0));
    for (const cv::Point2d at : places) {
        const cv::Point corner(int(std::ceil(at.x - origin.x)) + 2, int(std::ceil(at.y - origin.y)) + 2);
        covered(cv::Rect(corner, g.tile - cv::Size(5, 5)) & cv::Rect(cv::Point(), panorama.size()))
            .setTo(255);
    }
    const double db = MaskedPsnr(panorama, expected, covered);
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GT(db, 30.0);
}

// Overlaps of 20 to 30 % between neighbours; grid spacings and places that are multiples of
// nothing in particular.
INSTANTIATE_TEST_SUITE_P(
    Grids, StitchPublicPictures,
    ::testing::Values(TileGrid{"retina.jpg", 2, 2, {781, 761}, {23, 67}, {587, 553}, 6, false, 11},
                      TileGrid{"retina.jpg", 3, 3, {541, 517}, {29, 37}, {413, 379}, 7, false, 12},
                      TileGrid{"retina.jpg", 3, 3, {541, 517}, {29, 37}, {413, 379}, 7, true, 13},
                      TileGrid{"hubble_deep_field.jpg", 2, 2, {563, 497}, {11, 9}, {419, 353}, 4, false, 21},
                      TileGrid{"hubble_deep_field.jpg", 3, 3, {389, 337}, {11, 13}, {293, 257}, 4, false, 22},
                      TileGrid{"hubble_deep_field.jpg", 3, 3, {389, 337}, {11, 13}, {293, 257}, 4, true, 23}),
    GridName);
