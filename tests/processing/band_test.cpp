// The filters work in place band by band (one band per thread); these cases make the bands meet
// kernels that reach unevenly up and down, several passes, and rows wider than 65,535 bytes.
#include "image_helpers.h"
#include "processing/dib_support.h"
#include "processing/filters.h"
#include "processing/morphology.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace imgtest;

namespace {

// A kernel reaching only upwards in the picture from its anchor:
// anchor on the box's bottom row, taps y = 0..2.
KERNAL upward_kernel() {
    KERNAL k;
    k.cols = 3;
    k.rows = 3;
    k.anchorX = 1;
    k.anchorY = 2;
    k.name = u"upward";
    k.taps = {{-1, 2}, {0, 2}, {1, 1}, {0, 0}, {-1, 0}};
    k.weights = {3, 0, 2, 5, -1}; // 0 counts as 1: sum 10
    return k;
}

} // namespace

TEST(InPlaceBands, UnevenKernelAgreesWithOpenCv) {
    for (int threads : {1, 3, 8}) {
        dib_set_thread_count(threads);
        const KERNAL k = upward_kernel();
        PackedDib image = random_image(29, 61, 24, std::uint32_t(threads));
        const cv::Mat src = to_mat(image);
        ASSERT_TRUE(dib_convolve(image, k, 1, 10));
        cv::Mat kernel = cv::Mat::zeros(3, 3, CV_64F);
        for (std::size_t i = 0; i < k.taps.size(); ++i)
            kernel.at<double>(k.anchorY - k.taps[i].y, k.anchorX + k.taps[i].x) =
                k.weights[i] ? k.weights[i] : 1;
        cv::Mat sums;
        cv::filter2D(src, sums, CV_64F, kernel, {k.anchorX, k.anchorY}, 0, cv::BORDER_REPLICATE);
        const cv::Mat ours = to_mat(image);
        for (int y = 0; y < 61; ++y)
            for (int x = 0; x < 29; ++x)
                for (int c = 0; c < 3; ++c) {
                    const bool interior = y >= 2 && x >= 1 && x <= 27;
                    const int expected = interior
                                             ? int(std::clamp<long long>(
                                                   std::llround(sums.ptr<double>(y)[3 * x + c]) / 10, 0, 255))
                                             : src.ptr(y)[3 * x + c];
                    ASSERT_EQ(ours.ptr(y)[3 * x + c], expected) << threads << ": " << x << "," << y;
                }
    }
    dib_set_thread_count(0);
}

TEST(InPlaceBands, TwoMedianPassesEqualTwoOpenCvPassesInside) {
    dib_set_thread_count(4);
    PackedDib image = random_image(50, 70, 8, 3);
    const cv::Mat src = to_mat(image);
    ASSERT_TRUE(dib_rank_filter(image, 5, 2, 50));
    cv::Mat once, twice;
    cv::medianBlur(src, once, 5);
    cv::medianBlur(once, twice, 5);
    // After two passes the pixels within 4 of the edge have seen the kept band.
    EXPECT_TRUE(same_pixels(image, twice, cv::Rect(4, 4, 42, 62)));
    dib_set_thread_count(0);
}

TEST(InPlaceBands, ElementBelowItsAnchorAgreesWithOpenCvInside) {
    dib_set_thread_count(5);
    // Taps one and two rows below the anchor; the anchor itself is not a tap.
    const std::vector<KernelTap> taps{{0, -2}, {1, -1}, {-1, -2}};
    PackedDib image = random_image(40, 45, 24, 6);
    const cv::Mat src = to_mat(image);
    ASSERT_TRUE(dib_dilate24(image, taps, 1));
    cv::Mat element = cv::Mat::zeros(3, 3, CV_8U); // rows: anchor row, one below, two below
    for (const KernelTap& t : taps)
        element.at<std::uint8_t>(-t.y, 1 + t.x) = 1;
    cv::Mat ref;
    cv::dilate(src, ref, element, {1, 0});
    EXPECT_TRUE(same_pixels(image, ref, cv::Rect(1, 0, 38, 43)));
    dib_set_thread_count(0);
}

TEST(InPlaceBands, WideRowsFilterCorrectly) {
    PackedDib image = random_image(22000, 6, 24, 9); // stride above 65,535 bytes
    const cv::Mat src = to_mat(image);
    PackedDib median = image.Clone(), dilated = image.Clone(), sobel = image.Clone();
    ASSERT_TRUE(dib_rank_filter(median, 3, 1, 50));
    cv::Mat ref;
    cv::medianBlur(src, ref, 3);
    EXPECT_TRUE(same_pixels(median, ref, cv::Rect(1, 1, 21998, 4)));
    ASSERT_TRUE(dib_dilate24(dilated, builtin_kernel_named(u"Square 3x3")->taps, 1));
    cv::dilate(src, ref, cv::Mat::ones(3, 3, CV_8U));
    EXPECT_TRUE(same_pixels(dilated, ref));
    ASSERT_TRUE(dib_edge_sobel(sobel));
    cv::Mat gx, gy;
    cv::Sobel(src, gx, CV_16S, 1, 0);
    cv::Sobel(src, gy, CV_16S, 0, 1);
    const cv::Mat ours = to_mat(sobel);
    for (int x : {1, 21844, 21845, 21998})
        for (int c = 0; c < 3; ++c) {
            const double a = gx.ptr<short>(2)[3 * x + c], b = gy.ptr<short>(2)[3 * x + c];
            EXPECT_EQ(ours.ptr(2)[3 * x + c], int(std::min(255.0, std::sqrt(a * a + b * b)))) << x;
        }
}

// A picture smaller than the fewest bytes a band takes is filtered in fewer bands than there are
// threads, to the same pixels as every thread taking a band.
TEST(InPlaceBands, FewerBandsThanThreadsChangeNoPixel) {
    dib_set_thread_count(4);
    for (int height : {400, 1600}) { // 1.2 MB: one band; 4.8 MB: two
        SCOPED_TRACE(height);
        const PackedDib source = random_image(1000, height, 24, std::uint32_t(height));
        std::vector<std::vector<std::uint8_t>> results;
        for (bool everyThread : {false, true}) {
            if (everyThread)
                dib_set_least_band_bytes(0);
            else
                dib_reset_least_band_bytes();
            PackedDib minimum = source.Clone(), median = source.Clone(), convolved = source.Clone();
            ASSERT_TRUE(dib_rank_filter(minimum, 5, 1, 1));
            ASSERT_TRUE(dib_rank_filter(median, 3, 2, 50));
            ASSERT_TRUE(dib_convolve(convolved, *builtin_kernel_named(u"lopass 5x5"), 1, 10));
            for (const PackedDib* p : {&minimum, &median, &convolved})
                results.emplace_back(p->bits(), p->bits() + p->stride() * std::size_t(height));
        }
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(results[i], results[i + 3]) << "filter " << i;
    }
    dib_set_least_band_bytes(0); // as the test environment keeps it
    dib_set_thread_count(0);
}
