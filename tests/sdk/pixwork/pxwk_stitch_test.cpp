// The stitcher on tiles cut with known offsets from a real photograph
// (tests/data/composite/coffee.png): flat tiles placed by the plane projection come back as the
// photograph, within a pixel of where they were cut; images that share nothing are refused.

#include "sdk/pixwork/pxwk_stitch.h"

#include "dib_mats.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

cv::Mat Photo() {
    return cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
}

// The panorama of tiles of `size` cut from the photograph at `places`, checked against the
// photograph: its inner part lies within a pixel of where it should, above 30 dB.
void ExpectStitchedBack(const std::vector<cv::Point>& places, cv::Size size) {
    const cv::Mat photo = Photo();
    ASSERT_FALSE(photo.empty());
    std::vector<PackedDib> tiles;
    cv::Rect covered;
    for (const cv::Point at : places) {
        tiles.push_back(DibOf(photo(cv::Rect(at, size)).clone()));
        covered = covered.empty() ? cv::Rect(at, size) : covered | cv::Rect(at, size);
    }
    std::vector<const PackedDib*> pointers;
    for (const PackedDib& t : tiles)
        pointers.push_back(&t);
    StitchOptions options;
    options.projection = StitchProjection::Plane;
    int last = -1;
    const StitchResult result =
        pxwk_stitch(pointers.data(), pointers.size(), options, [&](int p) { last = p; });
    ASSERT_EQ(result.status, StitchStatus::Done);
    EXPECT_EQ(last, 100);
    const cv::Mat panorama = MatOf(result.panorama);
    EXPECT_NEAR(panorama.cols, covered.width, 2);
    EXPECT_NEAR(panorama.rows, covered.height, 2);
    const cv::Rect inner(20, 20, std::min(panorama.cols, covered.width) - 40,
                         std::min(panorama.rows, covered.height) - 40);
    cv::Mat score;
    cv::matchTemplate(photo, panorama(inner), score, cv::TM_SQDIFF);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, &best);
    EXPECT_NEAR(best.x, covered.x + inner.x, 1);
    EXPECT_NEAR(best.y, covered.y + inner.y, 1);
    const double db = cv::PSNR(panorama(inner), photo(cv::Rect(best, inner.size())));
    ::testing::Test::RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GT(db, 30.0);
}

} // namespace

TEST(PxwkStitch, FlatTilesComeBackAsThePhotograph) {
    // 2 x 2 tiles of 360 x 250 with 120 and 100 pixels of overlap.
    ExpectStitchedBack({{0, 0}, {240, 0}, {0, 150}, {240, 150}}, cv::Size(360, 250));
}

TEST(PxwkStitch, AJitteredGridOfTilesComesBackWithoutDrift) {
    // 3 x 3 tiles of 260 x 180, each a few pixels off its grid place, as a stage leaves them.
    ExpectStitchedBack(
        {{3, 2}, {168, 0}, {333, 5}, {0, 108}, {171, 112}, {337, 106}, {5, 218}, {166, 220}, {335, 217}},
        cv::Size(260, 180));
}

TEST(PxwkStitch, ImagesThatShareNothingAreRefused) {
    const cv::Mat photo = Photo();
    cv::Mat noise(250, 360, CV_8UC3);
    cv::randu(noise, 0, 256);
    const PackedDib a = DibOf(photo(cv::Rect(0, 0, 360, 250)).clone());
    const PackedDib b = DibOf(noise);
    const PackedDib* images[] = {&a, &b};
    StitchOptions options;
    options.projection = StitchProjection::Plane;
    EXPECT_NE(pxwk_stitch(images, 2, options).status, StitchStatus::Done);
    EXPECT_EQ(pxwk_stitch(images, 1, options).status, StitchStatus::TooFewImages);
}

TEST(PxwkStitch, CancelStopsBeforeThePanorama) {
    const cv::Mat photo = Photo();
    const PackedDib a = DibOf(photo(cv::Rect(0, 0, 360, 250)).clone());
    const PackedDib b = DibOf(photo(cv::Rect(240, 0, 360, 250)).clone());
    const PackedDib* images[] = {&a, &b};
    EXPECT_EQ(pxwk_stitch(images, 2, StitchOptions{}, nullptr, [] { return true; }).status,
              StitchStatus::Cancelled);
}
