// The restoration calls against plain per-pixel versions of their formulas written here (the
// Wiener filter, local colour correction, line interpolation), and the retinex's stretch; deep
// colour stays at 16 bits.

#include "dib_mats.h"
#include "sdk/pixwork/pxwk_restore.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The picture is random samples smoothed into soft detail, with noise added on top. Both additions
// saturate: negative draws are stored as 0 in the unsigned noise image, so noise can only
// brighten, and sums above 255 stay at 255.
cv::Mat Noisy(int type, int rows = 40, int cols = 52) {
    cv::Mat picture(rows, cols, type);
    cv::randu(picture, 0, 256);
    cv::GaussianBlur(picture, picture, cv::Size(7, 7), 2);
    cv::Mat noise(picture.size(), type);
    cv::randn(noise, 0, 12);
    return picture + noise;
}

// Mirrors an index with the edge sample repeated: -1 gives 0, -2 gives 1, and n gives n - 1.
int reflect(int i, int n) {
    return cv::borderInterpolate(i, n, cv::BORDER_REFLECT);
}

} // namespace

TEST(PixworkRestore, WienerFollowsTheLocalStatisticsFormula) {
    for (int type : {CV_8UC1, CV_8UC3}) {
        const cv::Mat source = Noisy(type);
        PackedDib image = DibOfPicture(source);
        ASSERT_EQ(pxwk_awf(image), 0);
        const cv::Mat ours = PictureOfDib(image);
        const int ch = source.channels();
        // Two passes are needed, because the noise level of a channel is the mean of its local
        // variances over the whole picture and must be complete before any pixel is filtered.
        std::vector<double> noise(std::size_t(ch), 0);
        cv::Mat mean(source.size(), CV_64FC(ch)), var(source.size(), CV_64FC(ch));
        for (int y = 0; y < source.rows; ++y)
            for (int x = 0; x < source.cols; ++x)
                for (int c = 0; c < ch; ++c) {
                    double s = 0, s2 = 0;
                    for (int dy = -2; dy <= 2; ++dy)
                        for (int dx = -2; dx <= 2; ++dx) {
                            const double v =
                                source.ptr(
                                    reflect(y + dy, source.rows))[reflect(x + dx, source.cols) * ch + c] /
                                255.0;
                            s += v, s2 += v * v;
                        }
                    // Variance of the 5 x 5 window as the mean square less the squared mean. In a
                    // flat window rounding can push that slightly below zero, hence the floor.
                    const double m = s / 25, v = std::max(s2 / 25 - m * m, 0.0);
                    mean.ptr<double>(y)[x * ch + c] = m, var.ptr<double>(y)[x * ch + c] = v;
                    noise[std::size_t(c)] += v / double(source.total());
                }
        for (int y = 0; y < source.rows; ++y)
            for (int x = 0; x < source.cols; ++x)
                for (int c = 0; c < ch; ++c) {
                    const double m = mean.ptr<double>(y)[x * ch + c], v = var.ptr<double>(y)[x * ch + c];
                    const double n = noise[std::size_t(c)];
                    // The gain runs from 0 to 1. Where the local variance is at or below the
                    // noise, the result is the local mean; at four times the noise the gain is 3/4
                    // and most of the detail stays.
                    const double expected = 255 * (m + std::max(v - n, 0.0) / std::max(v, n) *
                                                           (source.ptr(y)[x * ch + c] / 255.0 - m));
                    ASSERT_NEAR(ours.ptr(y)[x * ch + c], std::clamp(expected, 0.0, 255.0), 1.0)
                        << x << "," << y;
                }
    }
}

TEST(PixworkRestore, LocalColourCorrectionBrightensDarkSurroundings) {
    const cv::Mat source = Noisy(CV_8UC3);
    PackedDib image = DibOfPicture(source);
    ASSERT_EQ(pxwk_llc(image, 3), 0);
    cv::Mat f, grey;
    source.convertTo(f, CV_32F, 1 / 255.0);
    cv::cvtColor(f, grey, cv::COLOR_BGR2GRAY);
    cv::Mat mask;
    // The mask is the blurred negative of the grey picture, so it nears 1 in dark surroundings.
    // Its sigma has to equal the 3 passed to the call above.
    cv::GaussianBlur(1.0 - grey, mask, {0, 0}, 3, 3, cv::BORDER_REFLECT);
    const cv::Mat ours = PictureOfDib(image);
    for (int y = 0; y < source.rows; ++y)
        for (int x = 0; x < source.cols; ++x)
            for (int c = 0; c < 3; ++c) {
                // A mask of 1 gives the exponent 0.5, which lifts 0.25 to 0.5; a mask of 0.5 gives
                // 1 and changes nothing; a mask of 0 gives 2 and darkens.
                const double e = std::pow(2.0, (0.5 - mask.at<float>(y, x)) * 2);
                const double expected = 255 * std::pow(std::max(f.at<cv::Vec3f>(y, x)[c], 1e-6f), e);
                ASSERT_NEAR(ours.at<cv::Vec3b>(y, x)[c], expected, 1.0);
            }
    PackedDib palette = PackedDib::Create(8, 8, 8);
    palette.colorTable()[3].rgbRed = 200;
    EXPECT_EQ(pxwk_llc(palette, 50), -1) << "a colour table that is not grey";
}

TEST(PixworkRestore, DeinterlaceInterpolatesTheOddRows) {
    for (int type : {CV_8UC1, CV_8UC3, CV_16UC3}) {
        // Nine rows give each odd row a neighbour on both sides; row 7 still has row 8 below it.
        cv::Mat source(9, 6, type);
        // The upper bound is exclusive, so 256 and 65536 cover the full range of each depth.
        cv::randu(source, 0, type == CV_16UC3 ? 65536 : 256);
        PackedDib image = DibOfPicture(source);
        ASSERT_EQ(pxwk_deinterlace(image), 0);
        const cv::Mat ours = PictureOfDib(image);
        cv::Mat expected = source.clone();
        for (int y = 1; y < 9; y += 2) {
            cv::Mat sum;
            // The sum is kept in float because an 8-bit sum would saturate: 200 and 100 must
            // average to 150. The row written next already has the right size and type, so the
            // conversion fills it in place.
            cv::add(source.row(y - 1), source.row(y + 1), sum, cv::noArray(), CV_32F);
            sum.convertTo(expected.row(y), type, 0.5);
        }
        EXPECT_EQ(cv::norm(ours, expected, cv::NORM_INF), 0) << type;
    }
}

TEST(PixworkRestore, RetinexStretchesEachChannelAndKeepsDeepColour) {
    const cv::Mat flat(30, 40, CV_8UC3, cv::Scalar(90, 90, 90));
    PackedDib image = DibOfPicture(flat);
    ASSERT_EQ(pxwk_amsr(image), 0);
    EXPECT_EQ(
        cv::norm(PictureOfDib(image), cv::Mat(30, 40, CV_8UC3, cv::Scalar(128, 128, 128)), cv::NORM_INF), 0)
        << "a flat picture has no detail to stretch";
    // A ramp with a 4-pixel checkerboard on it, from 2000 up to 27200. It leaves both ends of the
    // 16-bit range unused, so the limits checked below are reached only if the result was
    // stretched.
    cv::Mat shaded(60, 80, CV_16UC3);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            shaded.at<cv::Vec3w>(y, x) =
                cv::Vec3w::all(std::uint16_t(2000 + 300 * x + ((x / 4 + y / 4) % 2) * 1500));
    PackedDib deep = DibOfPicture(shaded);
    ASSERT_EQ(pxwk_amsr(deep), 0);
    const cv::Mat out = PictureOfDib(deep);
    double low = 0, high = 0;
    cv::minMaxLoc(out.reshape(1), &low, &high);
    EXPECT_LT(low, 1000);
    EXPECT_GT(high, 64000);
    // An 8-bit value shifted up to 16 bits has a zero low byte, such as 0x5A00. More than half of
    // the pixels must have something there in their first channel.
    int lowBytes = 0;
    for (auto it = out.begin<cv::Vec3w>(); it != out.end<cv::Vec3w>(); ++it)
        lowBytes += ((*it)[0] & 0xff) != 0;
    EXPECT_GT(lowBytes, int(out.total()) / 2) << "16-bit results, not 8-bit ones widened";
}
