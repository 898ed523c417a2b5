// The filter sheet's step from settings to one library call, against OpenCV: named kernels by
// filter2D, the local deviation and the flattening by box filters over replicated edges.

#include "processing/filter_sheet_step.h"
#include "processing/kernel.h"
#include "processing/local_statistics.h"

#include "image_helpers.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <numeric>

namespace {

using imgtest::random_image;
using imgtest::to_mat;

// The filter is a plain int because it holds an EnhanceFilter or an EdgeFilter, depending on page.
// size is the index of a size choice, not a side length in pixels, and name is the exact text
// handed to builtin_kernel_named.
struct KernelCase {
    FilterPage page;
    int filter;
    int size;
    const char16_t* name;
};

// Fills only the half of the settings that belongs to the page; the other half keeps its defaults.
// Strength 10 is where the result has to equal the plain kernel sums, while the default of 1 gives
// another picture, as ShownStrengthIsUsed checks.
FilterSheetSettings settingsFor(const KernelCase& c) {
    FilterSheetSettings s;
    s.page = c.page;
    s.strength = 10;
    if (c.page == FilterPage::Enhance) {
        s.enhance.filter = EnhanceFilter(c.filter);
        s.enhance.size = c.size;
    } else {
        s.edge.filter = EdgeFilter(c.filter);
        s.edge.size = c.size;
    }
    return s;
}

// Each page choice runs the kernel of that exact name: interior pixels equal filter2D's weighted
// sums divided by the weight sum (truncated), plus the bias.
TEST(FilterSheetStep, KernelChoicesEqualOpenCvFilter2D) {
    // The same size index means different sides for different filters: 0 is 3x3 for LowPass but
    // 5x5 for HighGauss, whose index 2 is 9x9. The blank at the end of "sculpt " is part of the
    // name that is looked up.
    const std::vector<KernelCase> cases = {
        {FilterPage::Enhance, int(EnhanceFilter::LowPass), 0, u"lopass 3x3"},
        {FilterPage::Enhance, int(EnhanceFilter::LowPass), 2, u"lopass 7x7"},
        {FilterPage::Enhance, int(EnhanceFilter::HighPass), 1, u"hipass 5x5"},
        {FilterPage::Enhance, int(EnhanceFilter::Gauss), 1, u"gauss 5x5"},
        {FilterPage::Enhance, int(EnhanceFilter::HighGauss), 0, u"higauss 5x5"},
        {FilterPage::Enhance, int(EnhanceFilter::HighGauss), 2, u"higauss 9x9"},
        {FilterPage::Enhance, int(EnhanceFilter::Sharpness), 0, u"unsharp 3x3"},
        {FilterPage::Edge, int(EdgeFilter::Sculpt), 0, u"sculpt "},
        {FilterPage::Edge, int(EdgeFilter::Laplace), 1, u"laplace 5x5"},
        {FilterPage::Edge, int(EdgeFilter::Horizontal), 0, u"horzedge 3x3"},
        {FilterPage::Edge, int(EdgeFilter::Vertical), 2, u"vertedge 7x7"},
    };
    for (int bits : {8, 24})
        for (const KernelCase& c : cases) {
            const KERNAL* k = builtin_kernel_named(c.name);
            ASSERT_NE(k, nullptr);
            SCOPED_TRACE(std::string(k->name.begin(), k->name.end()) + " " + std::to_string(bits));
            PackedDib image = random_image(33, 21, bits, 5);
            // Taken before the filter overwrites image in place, since filter2D must start from
            // the unfiltered pixels.
            const cv::Mat src = to_mat(image);
            ASSERT_TRUE(apply_filter_page(image, c.page, settingsFor(c)));
            cv::Mat kernel = cv::Mat::zeros(k->rows, k->cols, CV_64F);
            // Tap y counts upwards while Mat rows count downwards, hence the minus: with the
            // anchor at (1, 1), tap (-1, 1) lands in row 0, column 0. filter2D does not mirror its
            // kernel, so the weights go in as they are; cells without a tap stay 0.
            for (std::size_t i = 0; i < k->taps.size(); ++i)
                kernel.at<double>(k->anchorY - k->taps[i].y, k->anchorX + k->taps[i].x) =
                    double(k->weights[i]);
            const int total = std::accumulate(k->weights.begin(), k->weights.end(), 0);
            // Weights that cancel out, as in edge kernels, sum to 0, and the division below then
            // uses 1.
            const int sum = total == 0 ? 1 : total;
            cv::Mat ref;
            // The sums stay in doubles because they may be negative or far above 255 until they
            // are divided and clamped.
            cv::filter2D(src, ref, CV_64F, kernel, {k->anchorX, k->anchorY}, 0, cv::BORDER_REPLICATE);
            const cv::Mat ours = to_mat(image);
            const int ch = ours.channels();
            // Only anchors whose whole kernel lies in the picture are compared: for a 3x3 kernel
            // anchored at (1, 1) that is y from 1 to 19 and x from 1 to 31. Border handling
            // therefore plays no part here.
            for (int y = k->anchorY; y <= 21 - k->rows + k->anchorY; ++y)
                for (int x = k->anchorX; x <= 33 - k->cols + k->anchorX; ++x)
                    for (int cc = 0; cc < ch; ++cc) {
                        // Rounding brings the double back to the exact integer sum, so that the
                        // integer division truncates towards zero: 1000 / 9 gives 111 and -7 / 2
                        // gives -3. The bias is added after the division and the clamp comes last.
                        const long long t = std::llround(ref.ptr<double>(y)[x * ch + cc]);
                        ASSERT_EQ(int(ours.ptr(y)[x * ch + cc]),
                                  int(std::clamp<long long>(t / sum + k->bias, 0, 255)))
                            << x << "," << y;
                    }
        }
}

// The strength the page shows is the one used: strength 1 is not strength 10.
TEST(FilterSheetStep, ShownStrengthIsUsed) {
    PackedDib weak = random_image(20, 20, 8, 2), strong = weak.Clone();
    FilterSheetSettings s;
    // Pins the default, because the first call below relies on it without setting a strength.
    ASSERT_EQ(s.strength, 1);
    ASSERT_TRUE(apply_filter_page(weak, FilterPage::Enhance, s));
    s.strength = 10;
    ASSERT_TRUE(apply_filter_page(strong, FilterPage::Enhance, s));
    // Rows of 20 bytes need no padding at 8 bits, so the compared range holds pixels only.
    EXPECT_NE(std::memcmp(weak.bits(), strong.bits(), weak.stride() * 20), 0);
}

// Means over a centred size x size window, kept as doubles. Edge pixels are repeated outside the
// picture, so border pixels get a value too and the callers can compare the whole picture.
cv::Mat boxMean(const cv::Mat& plane, int size) {
    cv::Mat mean;
    cv::boxFilter(plane, mean, CV_64F, {size, size}, {-1, -1}, true, cv::BORDER_REPLICATE);
    return mean;
}

// Despite the filter's name the result is the standard deviation: the root of the mean of squares
// less the square of the mean. Eight 0s and one 90 in a 3x3 window give 900 - 100 = 800, so about
// 28. Size indices 0, 1 and 2 stand for sides 3, 5 and 7.
TEST(FilterSheetStep, VarianceIsTheLocalDeviationOfOpenCvsBoxMeans) {
    for (int bits : {8, 24})
        for (int size : {0, 1, 2}) {
            PackedDib image = random_image(27, 19, bits, std::uint32_t(size + bits));
            cv::Mat src;
            // Doubles are needed before squaring, as squares of 8-bit pixels would saturate at
            // 255.
            to_mat(image).convertTo(src, CV_64F);
            FilterSheetSettings s;
            s.edge.filter = EdgeFilter::Variance;
            s.edge.size = size;
            ASSERT_TRUE(apply_filter_page(image, FilterPage::Edge, s));
            const int side = 3 + 2 * size;
            const cv::Mat mean = boxMean(src, side), squares = boxMean(src.mul(src), side);
            cv::Mat variance = squares - mean.mul(mean), deviation;
            // Rounding can leave a flat window slightly below zero, and the root of that would be
            // NaN.
            cv::max(variance, 0.0, variance);
            cv::sqrt(variance, deviation);
            cv::Mat expected;
            deviation.convertTo(expected, CV_8U);
            cv::Mat difference;
            cv::absdiff(to_mat(image), expected, difference);
            double worst = 0;
            // reshape(1) lays the channels out as one, so worst covers all of them. A difference
            // of 1 is allowed because convertTo rounds to the nearest integer and the filter may
            // round otherwise.
            cv::minMaxLoc(difference.reshape(1), nullptr, &worst);
            EXPECT_LE(worst, 1) << bits << " bits, size " << side;
        }
}

TEST(FilterSheetStep, FlattenRemovesTheBackgroundAndKeepsTheMean) {
    PackedDib image = PackedDib::Create(64, 48, 24);
    cv::Mat gradient(48, 64, CV_8UC3);
    cv::RNG rng(4);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 3; ++c)
                gradient.at<cv::Vec3b>(y, x)[c] =
                    cv::saturate_cast<std::uint8_t>(40 + 2 * x + rng.uniform(-10, 10));
    // Rows are copied one at a time through topRow because the picture's storage order and row
    // padding differ from the Mat's.
    for (int y = 0; y < 48; ++y)
        std::memcpy(image.topRow(y), gradient.ptr(y), 64 * 3);
    FilterSheetSettings s;
    s.enhance.filter = EnhanceFilter::Flatten;
    ASSERT_TRUE(apply_filter_page(image, FilterPage::Enhance, s));
    cv::Mat src;
    gradient.convertTo(src, CV_64F);
    // The window comes from the library's own function, so this test checks the arithmetic and not
    // the choice of window size.
    const cv::Mat background = boxMean(src, flatten_window(64, 48));
    const cv::Scalar mean = cv::mean(src);
    cv::Mat expected;
    cv::Mat(src - background + mean).convertTo(expected, CV_8U);
    cv::Mat difference;
    cv::absdiff(to_mat(image), expected, difference);
    double worst = 0;
    cv::minMaxLoc(difference.reshape(1), nullptr, &worst);
    EXPECT_LE(worst, 1);
    // The left-to-right ramp is gone: both halves now have about the same level.
    const cv::Mat flat = to_mat(image);
    // The two regions lie 32 columns apart, so before flattening their means differed by about 64.
    // Both keep 8 pixels away from the edges, where repeated pixels bend the background estimate.
    EXPECT_NEAR(cv::mean(flat(cv::Rect(8, 8, 16, 32)))[0], cv::mean(flat(cv::Rect(40, 8, 16, 32)))[0], 6);
}

TEST(FilterSheetStep, RefusalsLeaveThePictureUnchanged) {
    struct Refusal {
        const char* what;
        int bits;
        FilterPage page;
        FilterSheetSettings settings;
    };
    FilterSheetSettings badSize;
    badSize.enhance.size = 3;
    FilterSheetSettings watershed;
    watershed.morphology.operation = 9;
    // The last two entries use default settings, so the depth alone must cause the refusal. The
    // first two are at depths the filters accept elsewhere, so there the settings matter.
    const std::vector<Refusal> refusals = {{"size 3", 8, FilterPage::Enhance, badSize},
                                           {"watershed of colour", 24, FilterPage::Morphology, watershed},
                                           {"1 bit", 1, FilterPage::Enhance, {}},
                                           {"deep colour", 48, FilterPage::Edge, {}}};
    for (const Refusal& r : refusals) {
        PackedDib image = random_image(16, 16, r.bits == 1 || r.bits == 48 ? 24 : r.bits, 1);
        if (r.bits == 1 || r.bits == 48)
            image = PackedDib::Create(16, 16, r.bits);
        const PackedDib before = image.Clone();
        EXPECT_FALSE(apply_filter_page(image, r.page, r.settings)) << r.what;
        // Compares the whole block and not just the pixels, so a header or palette altered before
        // the refusal would show as well.
        EXPECT_EQ(std::memcmp(image.data(), before.data(), before.size()), 0) << r.what;
    }
}

} // namespace
