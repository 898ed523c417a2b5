// The denoise and enhance calls equal OpenCV's own calls on the same pixels, keep grey images grey
// and refuse the formats they do not take.

#include "sdk/pixwork/pxwk_enhance.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Rows are copied one at a time, because DIB rows are padded to a multiple of four bytes while the
// rows of a Mat need not be. A picture that does not have three channels becomes an 8-bit DIB.
PackedDib DibOf(const cv::Mat& picture) {
    PackedDib dib = PackedDib::Create(picture.cols, picture.rows, picture.channels() == 3 ? 24 : 8);
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(dib.topRow(y), picture.ptr(y),
                    std::size_t(picture.cols) * std::size_t(picture.channels()));
    return dib;
}

// The inverse of DibOf. A top-down DIB has a negative height, hence the abs for the row count.
cv::Mat MatOf(const PackedDib& dib) {
    cv::Mat picture(std::abs(dib.height()), dib.width(), dib.bitCount() == 24 ? CV_8UC3 : CV_8UC1);
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(picture.ptr(y), dib.topRow(y),
                    std::size_t(picture.cols) * std::size_t(picture.channels()));
    return picture;
}

// The blur turns random samples into smooth structure for the filters to keep. The noise is drawn
// straight into the unsigned type, so its negative values saturate to 0 and it only ever
// brightens; the sum saturates at 255.
cv::Mat Noisy(int type) {
    cv::Mat picture(48, 64, type);
    cv::randu(picture, 0, 256);
    cv::GaussianBlur(picture, picture, cv::Size(7, 7), 2);
    cv::Mat noise(picture.size(), type);
    cv::randn(noise, 0, 12);
    return picture + noise;
}

// Size and type are compared first, because cv::norm throws when they differ.
bool Same(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// One call under test beside its OpenCV counterpart. `ours` edits the DIB in place and returns a
// status; `reference` may leave its output empty to say there is nothing to compare with. Without
// `greyToo` the case runs on colour only.
struct EnhanceCase {
    const char* name;
    std::function<int(PackedDib&)> ours;
    std::function<void(const cv::Mat&, cv::Mat&)> reference;
    bool greyToo;
};

TEST(PxwkEnhanceTest, EachCallEqualsOpenCvsOwn) {
    // The two sides count some parameters differently: a bilateral radius of 5 is OpenCV's
    // diameter 2 * 5 + 1 = 11, with 20 for both of its sigmas; an edge-preserving or detail
    // strength of 40 is 0.4; and a CLAHE limit of 10 is a clip limit of 1.0.
    const std::vector<EnhanceCase> cases = {
        {"nlm", [](PackedDib& d) { return pxwk_nlm(d, 5, 5, 7, 21); },
         [](const cv::Mat& s, cv::Mat& r) {
             if (s.channels() == 3)
                 cv::fastNlMeansDenoisingColored(s, r, 5, 5, 7, 21);
             else
                 cv::fastNlMeansDenoising(s, r, 5, 7, 21);
         },
         true},
        {"bilateral", [](PackedDib& d) { return pxwk_bilateral(d, 5, 20); },
         [](const cv::Mat& s, cv::Mat& r) { cv::bilateralFilter(s, r, 11, 20, 20); }, true},
        {"edge preserving", [](PackedDib& d) { return pxwk_edgepreservingsmooth(d, 1, 60, 40); },
         [](const cv::Mat& s, cv::Mat& r) { cv::edgePreservingFilter(s, r, cv::RECURS_FILTER, 60, 0.4f); },
         false},
        {"detail enhance", [](PackedDib& d) { return pxwk_detailenhance(d, 60, 40); },
         [](const cv::Mat& s, cv::Mat& r) { cv::detailEnhance(s, r, 60, 0.4f); }, false},
        {"clahe grey", [](PackedDib& d) { return pxwk_clahe(d, 10); },
         [](const cv::Mat& s, cv::Mat& r) {
             // cv::CLAHE takes a single channel, so a colour picture gets an empty reference and
             // the loop below passes over it.
             if (s.channels() == 1)
                 cv::createCLAHE(1.0, cv::Size(8, 8))->apply(s, r);
             else
                 r = cv::Mat();
         },
         true},
    };
    for (const EnhanceCase& c : cases) {
        for (int type : {CV_8UC3, CV_8UC1}) {
            if (type == CV_8UC1 && !c.greyToo)
                continue;
            SCOPED_TRACE(std::string(c.name) + (type == CV_8UC1 ? " grey" : " colour"));
            const cv::Mat picture = Noisy(type);
            cv::Mat expected;
            c.reference(picture, expected);
            if (expected.empty())
                continue;
            PackedDib dib = DibOf(picture);
            // Any status that is not negative counts as success here; failures are negative.
            ASSERT_GE(c.ours(dib), 0);
            EXPECT_TRUE(Same(MatOf(dib), expected));
        }
    }
}

TEST(PxwkEnhanceTest, LaplacianSharpenIsThePictureMinusItsLaplacian) {
    const cv::Mat picture = Noisy(CV_8UC3);
    cv::Mat laplacian, source16, expected;
    // The Laplacian has negative values, so both terms are held in signed 16 bits and clipping
    // waits until the difference is known. A sample of 200 with a Laplacian of -80 gives 280,
    // which then saturates to 255.
    cv::Laplacian(picture, laplacian, CV_16S, 3);
    picture.convertTo(source16, CV_16S);
    cv::Mat(source16 - laplacian).convertTo(expected, CV_8U);
    PackedDib dib = DibOf(picture);
    ASSERT_EQ(pxwk_laplaciansharp(dib), 0);
    EXPECT_TRUE(Same(MatOf(dib), expected));
}

TEST(PxwkEnhanceTest, DecolorGivesTheGreyImageOfCvDecolor) {
    const cv::Mat picture = Noisy(CV_8UC3);
    cv::Mat grey, boost;
    cv::decolor(picture, grey, boost);
    // The status starts at a value other than success, so the 0 checked below must have been
    // written by the call. The second output of cv::decolor, the boosted colour picture, is not
    // compared.
    int status = 1;
    PackedDib result = pxwk_decolor(DibOf(picture), &status);
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(result.bitCount(), 8);
    EXPECT_TRUE(Same(MatOf(result), grey));
}

TEST(PxwkEnhanceTest, RefusesFormatsItDoesNotTake) {
    PackedDib palette = PackedDib::Create(16, 16, 8);
    palette.colorTable()[3].rgbRed = 200; // no longer the identity grey table
    EXPECT_EQ(pxwk_nlm(palette, 5, 5, 7, 21), -1);
    // With its colour table untouched this counts as a grey image, so the two colour-only calls
    // refuse it for being grey and not for its palette.
    PackedDib grey = PackedDib::Create(16, 16, 8);
    EXPECT_EQ(pxwk_detailenhance(grey, 60, 40), -1) << "colour only";
    EXPECT_EQ(pxwk_edgepreservingsmooth(grey, 1, 60, 40), -1);
    PackedDib deep = PackedDib::Create(16, 16, 48);
    EXPECT_EQ(pxwk_nlm(deep, 5, 5, 7, 21), -1);
    // Starts at 0, so the negative value expected below must come from the call.
    int status = 0;
    EXPECT_TRUE(pxwk_decolor(grey, &status).empty());
    EXPECT_LT(status, 0);
}

TEST(PxwkEnhanceTest, UnsharpMaskLeavesSmallDifferencesAlone) {
    cv::Mat flat(32, 32, CV_8UC1, cv::Scalar(100));
    // The dot can differ from any local average by at most 2 levels, which is under the threshold,
    // so the picture has to come back unchanged.
    flat.at<std::uint8_t>(16, 16) = 102; // below the threshold 5
    PackedDib dib = DibOf(flat);
    ASSERT_EQ(pxwk_unsharp_mask(dib, 1, 5, 20), 0);
    EXPECT_TRUE(Same(MatOf(dib), flat));
    cv::Mat edge = flat.clone();
    // A step of 60 levels between columns 15 and 16. The bright half also covers the dot at (16,
    // 16), so only the edge is left to sharpen. Column 16 is the first bright one, where the
    // average is pulled down by the dark side and the result must rise above 160.
    edge(cv::Rect(16, 0, 16, 32)).setTo(160);
    PackedDib sharpened = DibOf(edge);
    ASSERT_EQ(pxwk_unsharp_mask(sharpened, 1, 5, 20), 0);
    EXPECT_GT(MatOf(sharpened).at<std::uint8_t>(10, 16), 160) << "the bright side of the edge overshoots";
}

} // namespace

// Deep colour: Laplacian sharpening against a per-pixel 3x3 aperture Laplacian ([2 0 2; 0 -8 0;
// 2 0 2], mirrored borders) written here, and all three deep calls keeping 16-bit results.
TEST(PxwkEnhanceTest, DeepColourKeepsSixteenBits) {
    cv::Mat source(20, 24, CV_16UC3);
    // With samples this far apart the Laplacian can exceed the 16-bit range many times over, so
    // the clamping at both ends is exercised as well.
    cv::randu(source, 20000, 45000);
    // Three 16-bit samples make 6 bytes a pixel, and only those bytes of each row are copied,
    // without padding.
    auto dibOf = [](const cv::Mat& m) {
        PackedDib d = PackedDib::Create(m.cols, m.rows, 48);
        for (int y = 0; y < m.rows; ++y)
            std::memcpy(d.topRow(y), m.ptr(y), std::size_t(m.cols) * 6);
        return d;
    };
    auto matOf = [](const PackedDib& d) {
        cv::Mat m(std::abs(d.height()), d.width(), CV_16UC3);
        for (int y = 0; y < m.rows; ++y)
            std::memcpy(m.ptr(y), d.topRow(y), std::size_t(m.cols) * 6);
        return m;
    };
    PackedDib sharpened = dibOf(source);
    ASSERT_EQ(pxwk_laplaciansharp(sharpened), 0);
    const cv::Mat ours = matOf(sharpened);
    const int weights[3][3] = {{2, 0, 2}, {0, -8, 0}, {2, 0, 2}};
    for (int y = 0; y < source.rows; ++y)
        for (int x = 0; x < source.cols; ++x)
            for (int c = 0; c < 3; ++c) {
                double lap = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Mirroring does not repeat the edge sample: with 20 rows, index -1 reads
                        // row 1 and index 20 reads row 18.
                        const int yy = cv::borderInterpolate(y + dy, source.rows, cv::BORDER_REFLECT_101);
                        const int xx = cv::borderInterpolate(x + dx, source.cols, cv::BORDER_REFLECT_101);
                        lap += weights[dy + 1][dx + 1] * source.at<cv::Vec3w>(yy, xx)[c];
                    }
                // The sum is clamped as a double, before any conversion to 16 bits could wrap it.
                // The tolerance of 1 below leaves room for rounding.
                const double expected = std::clamp(source.at<cv::Vec3w>(y, x)[c] - lap, 0.0, 65535.0);
                ASSERT_NEAR(ours.at<cv::Vec3w>(y, x)[c], expected, 1.0) << x << "," << y;
            }
    // The calls work in place, so each gets its own copy of the source.
    PackedDib smoothed = dibOf(source), masked = dibOf(source);
    ASSERT_EQ(pxwk_bilateral(smoothed, 2, 20), 0);
    ASSERT_EQ(pxwk_unsharp_mask(masked, 2, 1, 20), 0);
    for (const PackedDib* d : {&smoothed, &masked}) {
        const cv::Mat m = matOf(*d);
        int lowBytes = 0;
        // A green sample made by shifting an 8-bit level up by 8 would have a low byte of 0. More
        // than half of the 480 pixels must have something else there.
        for (auto it = m.begin<cv::Vec3w>(); it != m.end<cv::Vec3w>(); ++it)
            lowBytes += ((*it)[1] & 0xff) != 0;
        EXPECT_GT(lowBytes, int(m.total()) / 2);
        // The source itself would pass the low-byte count, so this makes sure that the call
        // changed the picture.
        EXPECT_GT(cv::norm(m, source, cv::NORM_L1), 0.0);
    }
}

// Deep colour in edge-preserving smoothing and detail enhancement runs the same method as OpenCV's
// 8-bit calls in floating point: a deep picture made of an 8-bit one gives OpenCV's 8-bit result
// within a level, with 16-bit samples in between.
TEST(PxwkEnhanceTest, DeepEdgePreservingAndDetailEnhanceFollowOpenCvsEightBitResults) {
    const cv::Mat picture = Noisy(CV_8UC3);
    cv::Mat deep;
    picture.convertTo(deep, CV_16U, 257);
    // The mode number picks OpenCV's filter, 1 for the recursive one and 2 for normalised
    // convolution, and the strengths 40 and 20 stand for 0.4 and 0.2.
    const struct {
        const char* name;
        std::function<int(PackedDib&)> ours;
        std::function<void(const cv::Mat&, cv::Mat&)> reference;
    } cases[] = {
        {"recursive", [](PackedDib& d) { return pxwk_edgepreservingsmooth(d, 1, 60, 40); },
         [](const cv::Mat& s, cv::Mat& r) { cv::edgePreservingFilter(s, r, cv::RECURS_FILTER, 60, 0.4f); }},
        {"normalised convolution", [](PackedDib& d) { return pxwk_edgepreservingsmooth(d, 2, 30, 20); },
         [](const cv::Mat& s, cv::Mat& r) { cv::edgePreservingFilter(s, r, cv::NORMCONV_FILTER, 30, 0.2f); }},
        {"detail enhance", [](PackedDib& d) { return pxwk_detailenhance(d, 60, 40); },
         [](const cv::Mat& s, cv::Mat& r) { cv::detailEnhance(s, r, 60, 0.4f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PackedDib dib = PackedDib::Create(deep.cols, deep.rows, 48);
        for (int y = 0; y < deep.rows; ++y)
            std::memcpy(dib.topRow(y), deep.ptr(y), std::size_t(deep.cols) * 6);
        ASSERT_EQ(c.ours(dib), 0);
        cv::Mat ours(deep.size(), CV_16UC3);
        for (int y = 0; y < deep.rows; ++y)
            std::memcpy(ours.ptr(y), dib.topRow(y), std::size_t(deep.cols) * 6);
        cv::Mat expected, expectedDeep;
        c.reference(picture, expected);
        expected.convertTo(expectedDeep, CV_16U, 257);
        // One and a half 8-bit levels, 385.5 in 16-bit units: the reference is rounded to whole
        // levels, which alone can put it half a level away from a result with finer steps.
        EXPECT_LE(cv::norm(ours, expectedDeep, cv::NORM_INF), 257 * 1.5);
        int between = 0;
        // Only multiples of 257 are widened 8-bit levels, so this counts the green samples lying
        // between two levels. More than half of the 64 * 48 = 3072 pixels must have one.
        for (auto it = ours.begin<cv::Vec3w>(); it != ours.end<cv::Vec3w>(); ++it)
            between += (*it)[1] % 257 != 0;
        EXPECT_GT(between, int(ours.total()) / 2) << "not an 8-bit result widened";
    }
}
