// Block-matching and 3D filtering: its transform against OpenCV's DCT, its block matching on a
// picture with exact repeats, and its denoising against OpenCV's non-local means on a real photograph
// (tests/data/composite/coffee.png) with known Gaussian noise, in grey, colour and deep colour.

#include "dib_mats.h"
#include "sdk/pixwork/bm3d_matching.h"
#include "sdk/pixwork/bm3d_transform.h"
#include "sdk/pixwork/pxwk_bm3d.h"
#include "support/test_support.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// A failed read comes back empty, because cv::resize throws on an empty picture; callers can then
// assert on empty(). A picture that loads is shrunk to 256 x 192 whatever its own size, which
// bounds the time the filters take.
cv::Mat Photograph(int flags) {
    cv::Mat photo = cv::imread((testsupport::DataDir() / "composite" / "coffee.png").string(), flags);
    if (!photo.empty())
        cv::resize(photo, photo, cv::Size(256, 192), 0, 0, cv::INTER_AREA);
    return photo;
}

// The noise is added in floating point, then the sum is rounded and clipped to the type of the
// clean picture. Sigma is therefore in that picture's own sample units: 10 for 8 bits, but 10 *
// 257 for a 16-bit picture on the same scale. The seed fixes the noise, so every run measures the
// same picture.
cv::Mat WithNoise(const cv::Mat& clean, double sigma, int seed) {
    cv::Mat noise(clean.size(), CV_32FC(clean.channels()));
    cv::RNG rng{std::uint64_t(seed)};
    rng.fill(noise, cv::RNG::NORMAL, 0, sigma);
    cv::Mat samples;
    clean.convertTo(samples, CV_32F);
    cv::Mat noisy;
    cv::Mat(samples + noise).convertTo(noisy, clean.type());
    return noisy;
}

// The best PSNR OpenCV's non-local means reaches over filter strengths around the noise level.
double BestNonLocalMeans(const cv::Mat& clean, const cv::Mat& noisy, float sigma) {
    double best = 0;
    // At sigma 10 the strengths tried are 6, 8, 10 and 12. Taking the best of them keeps one badly
    // chosen strength from making the comparison easy.
    for (const float h : {0.6f * sigma, 0.8f * sigma, sigma, 1.2f * sigma}) {
        cv::Mat out;
        if (noisy.channels() == 3)
            cv::fastNlMeansDenoisingColored(noisy, out, h, h, 7, 21);
        else
            cv::fastNlMeansDenoising(noisy, out, h, 7, 21);
        best = std::max(best, cv::PSNR(clean, out));
    }
    return best;
}

} // namespace

TEST(PixworkBm3d, BlockTransformIsOpenCvsDctAndTheGroupTransformIsInvertible) {
    for (const int size : {2, 4, 8, 16, 32}) {
        SCOPED_TRACE(size);
        cv::Mat block(size, size, CV_32F);
        cv::randu(block, -100, 100);
        const Bm3dTransform transform(size);
        cv::Mat ours(size, size, CV_32F), reference;
        transform.Forward2d(block.ptr<float>(), size, ours.ptr<float>());
        cv::dct(block, reference);
        EXPECT_LT(cv::norm(ours, reference, cv::NORM_INF), 1e-3);

        // Eight blocks, one to a row with its size * size values laid end to end. The group
        // transform works in place, so it gets a clone and the original stays for the comparison.
        // At size 32 the norm is about 5200 (8192 values with an RMS near 58), so a tolerance of
        // 1e-2 is about two parts in a million.
        const int count = 8;
        cv::Mat group(count, size * size, CV_32F);
        cv::randu(group, -100, 100);
        cv::Mat transformed = group.clone();
        transform.ForwardGroup(transformed.ptr<float>(), count);
        EXPECT_NEAR(cv::norm(transformed), cv::norm(group), 1e-2) << "orthonormal: the energy stays";
        transform.InverseGroup(transformed.ptr<float>(), count);
        EXPECT_LT(cv::norm(transformed, group, cv::NORM_INF), 1e-3);
        cv::Mat back(size, size, CV_32F);
        // This undoes the block transform made at the top of the loop, which the group steps in
        // between have not touched.
        transform.Inverse2d(ours.ptr<float>(), back.ptr<float>());
        EXPECT_LT(cv::norm(back, block, cv::NORM_INF), 1e-3);
    }
}

TEST(PixworkBm3d, MatchingFindsTheRepeatsOfABlockFirst) {
    cv::Mat plane(40, 40, CV_32F);
    cv::randu(plane, 0, 255);
    // The pattern is cloned before it is pasted. The copies lie 9 right and 2 down, and 2 left and
    // 9 down, of the block at (4, 4): inside the search radius of 10, and overlapping neither the
    // block nor each other, so all three stay exact.
    const cv::Mat pattern = plane(cv::Rect(4, 4, 8, 8)).clone();
    pattern.copyTo(plane(cv::Rect(13, 6, 8, 8)));
    pattern.copyTo(plane(cv::Rect(2, 13, 8, 8)));
    Bm3dMatchOptions options;
    options.searchRadius = 10;
    options.maxGroup = 16;
    // A limit that excludes nothing: even the sum of 64 squared differences is at most 64 * 255 *
    // 255 = 4161600. The group is then bounded by maxGroup alone, as the 225 positions within the
    // radius and the plane are far more than 16.
    options.maxDistance = 1e9f;
    std::vector<Bm3dMatch> group;
    MatchBlocks(plane, 4, 4, options, group);
    ASSERT_EQ(group.size(), 16u) << "a power of two";
    // The block itself has to come first although its two copies also have distance 0, so ordering
    // by distance alone would not be enough.
    EXPECT_EQ(group[0].x, 4);
    EXPECT_EQ(group[0].y, 4);
    EXPECT_EQ(group[1].distance, 0.0f);
    EXPECT_EQ(group[2].distance, 0.0f);
    EXPECT_GT(group[3].distance, 0.0f);
    EXPECT_TRUE(std::is_sorted(group.begin(), group.end(), [](const Bm3dMatch& a, const Bm3dMatch& b) {
        return a.distance < b.distance;
    }));
    // Only the block and its two copies, all at distance 0, pass this limit; blocks of random
    // samples differ by far more. Three matches become a group of two.
    options.maxDistance = 1.0f;
    MatchBlocks(plane, 4, 4, options, group);
    EXPECT_EQ(group.size(), 2u) << "three within the limit, rounded down to a power of two";
}

// The paper's claim, on our implementation: a better estimate than non-local means at its best.
TEST(PixworkBm3d, GainsAtLeastNonLocalMeansOnANoisyPhotograph) {
    for (const int flags : {cv::IMREAD_GRAYSCALE, cv::IMREAD_COLOR}) {
        const cv::Mat clean = Photograph(flags);
        ASSERT_FALSE(clean.empty());
        for (const float sigma : {10.0f, 20.0f}) {
            SCOPED_TRACE(testing::Message() << clean.channels() << " channels, sigma " << sigma);
            const cv::Mat noisy = WithNoise(clean, sigma, 7);
            PackedDib image = DibOfPicture(noisy);
            ASSERT_EQ(pxwk_bm3d(image, sigma, 8, 16), 0);
            const double ours = cv::PSNR(clean, PictureOfDib(image));
            const double nlm = BestNonLocalMeans(clean, noisy, sigma);
            EXPECT_GE(ours, nlm);
            // Noise of sigma 10 alone gives about 20 * log10(255 / 10) = 28 dB, so the result must
            // reach about 33 dB; for sigma 20 it is about 22 and 27 dB.
            EXPECT_GT(ours, cv::PSNR(clean, noisy) + 5);
        }
    }
}

TEST(PixworkBm3d, DeepColourKeepsItsSixteenBits) {
    const cv::Mat clean8 = Photograph(cv::IMREAD_COLOR);
    ASSERT_FALSE(clean8.empty());
    cv::Mat clean;
    // The factor 257 maps 0..255 exactly onto 0..65535, since 255 * 257 = 65535.
    clean8.convertTo(clean, CV_16U, 257);
    const cv::Mat noisy = WithNoise(clean, 10 * 257, 3);
    PackedDib image = DibOfPicture(noisy);
    ASSERT_EQ(image.bitCount(), 48);
    // Sigma is passed in 8-bit levels for a deep picture too: the noise added was 2570 in 16-bit
    // units, and the call is given 10.
    ASSERT_EQ(pxwk_bm3d(image, 10, 8, 16), 0);
    const cv::Mat ours = PictureOfDib(image);
    // The peak has to be given, because cv::PSNR assumes 255 by default.
    EXPECT_GT(cv::PSNR(clean, ours, 65535), cv::PSNR(clean, noisy, 65535) + 5);
    // Samples of a picture brought down to 8 bits and back would all be multiples of 257.
    cv::Mat remainder;
    cv::Mat(ours.reshape(1)).convertTo(remainder, CV_32S);
    int off = 0;
    for (int i = 0; i < int(remainder.total()); ++i)
        off += remainder.ptr<int>()[i] % 257 != 0;
    EXPECT_GT(off, int(remainder.total()) / 2);
}

TEST(PixworkBm3d, RefusesWhatItDoesNotTakeAndLeavesAZeroSigmaAlone) {
    const cv::Mat grey = WithNoise(Photograph(cv::IMREAD_GRAYSCALE), 10, 1);
    PackedDib image = DibOfPicture(grey);
    EXPECT_EQ(pxwk_bm3d(image, 10, 3, 16), -1) << "not a power of two";
    EXPECT_EQ(pxwk_bm3d(image, 10, 64, 80), -1);
    EXPECT_EQ(pxwk_bm3d(image, 0, 8, 16), 0);
    // The same image went through both refused calls above, so this also checks that a refusal
    // leaves the pixels as they were.
    EXPECT_EQ(cv::norm(PictureOfDib(image), grey, cv::NORM_INF), 0);
    PackedDib palette = PackedDib::Create(16, 16, 8);
    palette.colorTable()[3].rgbRed = 9;
    EXPECT_EQ(pxwk_bm3d(palette, 10, 8, 16), -1);
    PackedDib tiny = DibOfPicture(cv::Mat(5, 5, CV_8UC1, cv::Scalar(7)));
    EXPECT_EQ(pxwk_bm3d(tiny, 10, 8, 16), 0) << "smaller than a block: left as it is";
}
