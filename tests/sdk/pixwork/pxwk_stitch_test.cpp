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

} // namespace

TEST(PxwkStitch, FlatTilesComeBackAsThePhotograph) {
    const cv::Mat photo = Photo();
    ASSERT_FALSE(photo.empty());
    // 2 x 2 tiles of 360 x 250 with 120 and 100 pixels of overlap.
    std::vector<PackedDib> tiles;
    for (const cv::Point at : {cv::Point(0, 0), cv::Point(240, 0), cv::Point(0, 150), cv::Point(240, 150)})
        tiles.push_back(DibOf(photo(cv::Rect(at, cv::Size(360, 250))).clone()));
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
    EXPECT_NEAR(panorama.cols, photo.cols, 2);
    EXPECT_NEAR(panorama.rows, photo.rows, 2);
    // Where the panorama's inner part lies in the photograph: within a pixel of where it should.
    const cv::Rect inner(20, 20, std::min(panorama.cols, photo.cols) - 40,
                         std::min(panorama.rows, photo.rows) - 40);
    cv::Mat score;
    cv::matchTemplate(photo, panorama(inner), score, cv::TM_SQDIFF);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, &best);
    EXPECT_NEAR(best.x, inner.x, 1);
    EXPECT_NEAR(best.y, inner.y, 1);
    const double db = cv::PSNR(panorama(inner), photo(cv::Rect(best, inner.size())));
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GT(db, 30.0);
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
