// Stitching and the exposure merge on deep colour (30 to 48 bits): the result keeps the images'
// depth, agrees with the 8-bit result of the same pictures cut to their top eight bits, and holds
// the detail below those eight bits that the 8-bit result cannot.

#include "sdk/pixwork/pxwk_hdr.h"
#include "sdk/pixwork/pxwk_stitch.h"

#include "dib_mats.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

cv::Mat Photo() {
    return cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), cv::IMREAD_COLOR);
}

// The photograph at `bits` a pixel: its 8-bit samples on top, a smooth ripple in the bits below.
cv::Mat DeepPhoto(const cv::Mat& photo, int bits) {
    const int low = bits / 3 - 8;
    cv::Mat deep(photo.size(), CV_16UC3);
    for (int y = 0; y < photo.rows; ++y)
        for (int x = 0; x < photo.cols; ++x) {
            const double ripple = 0.5 + 0.45 * std::sin(x / 23.0) * std::cos(y / 17.0);
            const int below = int(ripple * ((1 << low) - 1));
            for (int c = 0; c < 3; ++c)
                deep.at<cv::Vec3w>(y, x)[c] = std::uint16_t((photo.at<cv::Vec3b>(y, x)[c] << low) | below);
        }
    return deep;
}

PackedDib DeepDib(const cv::Mat& deep, int bits) {
    PackedDib dib = PackedDib::Create(deep.cols, deep.rows, bits);
    for (int y = 0; y < deep.rows; ++y)
        std::memcpy(dib.row(y), deep.ptr(y), std::size_t(deep.cols) * 6);
    return dib;
}

cv::Mat DeepMat(const PackedDib& dib) {
    cv::Mat m(dib.height(), dib.width(), CV_16UC3);
    for (int y = 0; y < dib.height(); ++y)
        std::memcpy(m.ptr(y), dib.row(y), std::size_t(dib.width()) * 6);
    return m;
}

// Each sample cut to its top eight bits, as the display shows it.
cv::Mat TopEightBits(const cv::Mat& deep, int bits) {
    const int shift = bits / 3 - 8;
    cv::Mat out(deep.size(), CV_8UC3);
    deep.forEach<cv::Vec3w>([&](const cv::Vec3w& v, const int* at) {
        for (int c = 0; c < 3; ++c)
            out.at<cv::Vec3b>(at[0], at[1])[c] = std::uint8_t(v[c] >> shift);
    });
    return out;
}

double RmsError(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat fa, fb;
    a.convertTo(fa, CV_64F);
    b.convertTo(fb, CV_64F);
    return cv::norm(fa, fb, cv::NORM_L2) / std::sqrt(double(a.total() * a.channels()));
}

StitchResult Stitch(const std::vector<PackedDib>& tiles,
                    StitchProjection projection = StitchProjection::Plane) {
    std::vector<const PackedDib*> pointers;
    for (const PackedDib& t : tiles)
        pointers.push_back(&t);
    StitchOptions options;
    options.projection = projection;
    options.exposure = StitchExposureCompensation::None;
    return pxwk_stitch(pointers.data(), pointers.size(), options);
}

class DeepColourStitch : public ::testing::TestWithParam<int> {};

TEST_P(DeepColourStitch, TilesStitchToAPanoramaOfTheirDepthThatAgreesWithTheEightBitOne) {
    const int bits = GetParam();
    const int low = bits / 3 - 8;
    const cv::Mat photo = Photo();
    ASSERT_FALSE(photo.empty());
    const cv::Mat deepPhoto = DeepPhoto(photo, bits);
    std::vector<PackedDib> deepTiles, eightBitTiles;
    const cv::Size size(360, 250);
    for (const cv::Point at : {cv::Point(0, 0), cv::Point(240, 0), cv::Point(0, 150), cv::Point(240, 150)}) {
        deepTiles.push_back(DeepDib(deepPhoto(cv::Rect(at, size)).clone(), bits));
        eightBitTiles.push_back(DibOf(photo(cv::Rect(at, size)).clone()));
    }
    const StitchResult deep = Stitch(deepTiles);
    const StitchResult eight = Stitch(eightBitTiles);
    ASSERT_EQ(deep.status, StitchStatus::Done);
    ASSERT_EQ(eight.status, StitchStatus::Done);
    EXPECT_EQ(deep.panorama.bitCount(), bits);
    ASSERT_EQ(deep.panorama.width(), eight.panorama.width());
    ASSERT_EQ(deep.panorama.height(), eight.panorama.height());

    const cv::Mat deepPanorama = DeepMat(deep.panorama);
    const cv::Mat eightPanorama = MatOf(eight.panorama);
    double highest = 0;
    cv::minMaxLoc(deepPanorama.reshape(1), nullptr, &highest);
    EXPECT_LE(highest, double((1 << (bits / 3)) - 1));
    // The top eight bits are the 8-bit panorama.
    const double db = cv::PSNR(TopEightBits(deepPanorama, bits), eightPanorama);
    RecordProperty("top_bits_psnr_db", std::to_string(db));
    EXPECT_GT(db, 40.0);
    // Below them, the ripple is there: against the deep photograph the deep panorama is far closer
    // than the 8-bit one widened to the same depth.
    // The panorama's inner part found in the photograph (by the 8-bit panorama), then compared there.
    const cv::Rect inner(20, 20, deepPanorama.cols - 40, deepPanorama.rows - 40);
    cv::Mat score;
    cv::matchTemplate(photo, eightPanorama(inner), score, cv::TM_SQDIFF);
    cv::Point best;
    cv::minMaxLoc(score, nullptr, nullptr, &best);
    const cv::Rect there(best, inner.size());
    cv::Mat widened;
    eightPanorama.convertTo(widened, CV_16U, double(1 << low), double(1 << (low - 1)));
    const double deepError = RmsError(deepPanorama(inner), deepPhoto(there));
    const double widenedError = RmsError(widened(inner), deepPhoto(there));
    RecordProperty("deep_rms", std::to_string(deepError));
    RecordProperty("widened_rms", std::to_string(widenedError));
    EXPECT_LT(deepError, widenedError / 2) << deepError << " vs " << widenedError;
}

INSTANTIATE_TEST_SUITE_P(Depths, DeepColourStitch, ::testing::Values(30, 36, 48));

// Tiles that turn against each other are placed by the stitcher's own estimate (affine), and deep
// tiles are then composed by the cameras it estimated on their 8-bit views.
TEST(DeepColourStitchProjection, TurnedTilesKeepTheDepth) {
    const cv::Mat photo = Photo();
    ASSERT_FALSE(photo.empty());
    const cv::Mat deepPhoto = DeepPhoto(photo, 48);
    const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(300, 200), 4.0, 1.0);
    std::vector<PackedDib> deepTiles, eightBitTiles;
    for (const bool turned : {false, true}) {
        cv::Mat deep = deepPhoto;
        if (turned)
            cv::warpAffine(deepPhoto, deep, turn, photo.size(), cv::INTER_LINEAR, cv::BORDER_REFLECT);
        const cv::Mat tile = deep(cv::Rect(turned ? 200 : 0, 0, 400, 400)).clone();
        deepTiles.push_back(DeepDib(tile, 48));
        eightBitTiles.push_back(DibOf(TopEightBits(tile, 48)));
    }
    const StitchResult eight = Stitch(eightBitTiles);
    const StitchResult deep = Stitch(deepTiles);
    ASSERT_EQ(eight.status, StitchStatus::Done);
    ASSERT_EQ(deep.status, StitchStatus::Done);
    EXPECT_EQ(deep.panorama.bitCount(), 48);
    // The same panorama to a pixel at the edges (the stitcher rounds its own edges apart).
    EXPECT_NEAR(deep.panorama.width(), eight.panorama.width(), 1);
    EXPECT_NEAR(deep.panorama.height(), eight.panorama.height(), 1);
    const cv::Rect common(0, 0, std::min(deep.panorama.width(), eight.panorama.width()),
                          std::min(deep.panorama.height(), eight.panorama.height()));
    const cv::Rect inner(common.x + 8, common.y + 8, common.width - 16, common.height - 16);
    const double db = cv::PSNR(TopEightBits(DeepMat(deep.panorama), 48)(inner), MatOf(eight.panorama)(inner));
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GT(db, 30.0);
}

TEST(DeepColourStitchRule, DepthsDoNotMix) {
    std::vector<PackedDib> tiles;
    tiles.push_back(PackedDib::Create(64, 48, 48));
    tiles.push_back(PackedDib::Create(64, 48, 36));
    EXPECT_EQ(Stitch(tiles).status, StitchStatus::Failed);
    tiles.back() = PackedDib::Create(64, 48, 24);
    EXPECT_EQ(Stitch(tiles).status, StitchStatus::Failed);
}

// Three exposures of the photograph at `bits`: the merge keeps the depth and its top eight bits are
// the merge of the 8-bit shots.
class DeepColourHdr : public ::testing::TestWithParam<int> {};

TEST_P(DeepColourHdr, ExposuresMergeToAnImageOfTheirDepth) {
    const int bits = GetParam();
    const cv::Mat photo = Photo();
    ASSERT_FALSE(photo.empty());
    std::vector<PackedDib> deepShots, eightBitShots;
    for (const double gain : {0.4, 1.0, 2.5}) {
        cv::Mat linear;
        photo.convertTo(linear, CV_32F, 1.0 / 255);
        cv::pow(linear, 2.2, linear);
        linear *= gain;
        cv::min(linear, 1.0, linear);
        cv::pow(linear, 1 / 2.2, linear);
        cv::Mat deep;
        linear.convertTo(deep, CV_16U, double((1 << (bits / 3)) - 1));
        deepShots.push_back(DeepDib(deep, bits));
        eightBitShots.push_back(DibOf(TopEightBits(deep, bits)));
    }
    const std::vector<const PackedDib*> deepPointers{&deepShots[0], &deepShots[1], &deepShots[2]};
    const std::vector<const PackedDib*> eightPointers{&eightBitShots[0], &eightBitShots[1],
                                                      &eightBitShots[2]};
    const PackedDib deep = pxwk_hdr(deepPointers.data(), 3);
    const PackedDib eight = pxwk_hdr(eightPointers.data(), 3);
    ASSERT_FALSE(deep.empty());
    ASSERT_FALSE(eight.empty());
    EXPECT_EQ(deep.bitCount(), bits);
    EXPECT_EQ(eight.bitCount(), 24);
    const double db = cv::PSNR(TopEightBits(DeepMat(deep), bits), MatOf(eight));
    RecordProperty("psnr_db", std::to_string(db));
    EXPECT_GT(db, 35.0);
    // Not the 8-bit merge widened: the bits below the top eight vary.
    const int mask = (1 << (bits / 3 - 8)) - 1;
    cv::Mat lowBits = DeepMat(deep);
    lowBits.forEach<cv::Vec3w>([mask](cv::Vec3w& v, const int*) {
        for (int c = 0; c < 3; ++c)
            v[c] = std::uint16_t(v[c] & mask);
    });
    cv::Scalar mean, spread;
    cv::meanStdDev(lowBits.reshape(1), mean, spread);
    EXPECT_GT(spread[0], mask / 8.0);
}

INSTANTIATE_TEST_SUITE_P(Depths, DeepColourHdr, ::testing::Values(30, 48));

} // namespace
