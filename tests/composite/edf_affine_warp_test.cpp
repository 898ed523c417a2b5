#include "composite/edf_affine_warp.h"

#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Maps of the kinds alignment finds (fractions of a pixel, small scales and turns), and ones that
// reach far outside the picture, so that every border case and every 1/32 of a pixel is met.
struct MapCase {
    std::string name;
    cv::Matx23d map;
};

std::vector<MapCase> MapCases(cv::Size size) {
    const double cx = (size.width - 1) / 2.0, cy = (size.height - 1) / 2.0;
    const auto about = [&](double scale, double angle, double dx, double dy) {
        const double a = scale * std::cos(angle), b = scale * std::sin(angle);
        return cv::Matx23d(a, -b, cx - a * cx + b * cy + dx, b, a, cy - b * cx - a * cy + dy);
    };
    return {{"identity", {1, 0, 0, 0, 1, 0}},
            {"whole shift", {1, 0, 3, 0, 1, -2}},
            {"fraction", {1, 0, 0.37, 0, 1, -1.61}},
            {"breathing", about(1.0137, 0, 0.4, -0.2)},
            {"turned", about(0.991, 0.013, -2.7, 1.3)},
            {"half size", about(0.5, 0, 0, 0)},
            {"twice", about(2.0, -0.3, 5, 5)},
            {"mostly outside", {1, 0, size.width * 0.8, 0, 1, -size.height * 0.7}},
            {"beyond", {1.1, 0.02, -3.0 * size.width, -0.01, 0.95, 5.0 * size.height}},
            {"mirrored", {-1, 0, size.width - 1.0, 0, 1, 0.5}}};
}

cv::Mat Noise(cv::Size size, int type, int seed) {
    cv::Mat m(size, type);
    cv::RNG rng{std::uint64_t(seed)};
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// A picture inside a larger one, as frames lie in their padded planes: the border is the
// picture's own edge, never the pixels around it.
cv::Mat InsideLarger(const cv::Mat& picture) {
    cv::Mat larger = Noise(picture.size() + cv::Size(10, 6), picture.type(), 99);
    cv::Mat inner = larger(cv::Rect(cv::Point(4, 3), picture.size()));
    picture.copyTo(inner);
    return inner;
}

int DifferingPixels(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat diff;
    cv::compare(a.reshape(1), b.reshape(1), diff, cv::CMP_NE);
    return cv::countNonZero(diff);
}

const std::vector<cv::Size> kSizes{{640, 480}, {131, 67}, {5, 4}, {2, 2}, {1, 1}};

TEST(EdfAffineWarp, BicubicBytesEqualOpenCvToTheBit) {
    for (const int type : {CV_8UC4, CV_8UC3})
        for (const cv::Size size : kSizes) {
            const cv::Mat source = InsideLarger(Noise(size, type, size.width + type));
            for (const MapCase& c : MapCases(size)) {
                cv::Mat expected;
                cv::warpAffine(source, expected, cv::Mat(c.map), size, cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                               cv::BORDER_REPLICATE);
                cv::Mat ours = InsideLarger(cv::Mat::zeros(size, type));
                // In two bands, as workers share a picture.
                EdfWarpBytesBicubic(source, ours, c.map, 0, size.height / 3);
                EdfWarpBytesBicubic(source, ours, c.map, size.height / 3, size.height);
                EXPECT_EQ(DifferingPixels(ours, expected), 0)
                    << c.name << ", " << size << ", " << (type == CV_8UC4 ? 4 : 3) << " channels";
            }
        }
}

TEST(EdfAffineWarp, BilinearGreysEqualOpenCvToTheBit) {
    ForEveryVectorLevel([&](VectorLevel) {
        for (const cv::Size size : kSizes) {
            cv::Mat grey = InsideLarger(Noise(size, CV_32F, size.height));
            for (const MapCase& c : MapCases(size)) {
                for (const cv::Size out : {size, cv::Size(size.width / 2 + 1, size.height + 3)}) {
                    cv::Mat expected, ours;
                    cv::warpAffine(grey, expected, cv::Mat(c.map), out,
                                   cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
                    EdfWarpGreyBilinear(grey, ours, out, c.map);
                    ASSERT_EQ(ours.size(), out);
                    EXPECT_EQ(DifferingPixels(ours, expected), 0) << c.name << ", " << size << " to " << out;
                }
            }
        }
    });
}

// Tiles of the warped frame are warped on their own, straight into their transforms: each must be
// the same part of the whole warp to the bit, wherever it starts (the eight-pixel blocks then fall
// on other columns).
TEST(EdfAffineWarp, AnAreaOfTheBilinearWarpIsThatPartOfTheWholeToTheBit) {
    ForEveryVectorLevel([&](VectorLevel) {
        const cv::Size size(131, 67);
        const cv::Mat grey = InsideLarger(Noise(size, CV_32F, 7));
        for (const MapCase& c : MapCases(size)) {
            cv::Mat whole;
            EdfWarpGreyBilinear(grey, whole, size, c.map);
            for (const cv::Rect area : {cv::Rect(0, 0, 32, 16), cv::Rect(3, 5, 32, 16), cv::Rect(97, 50, 34, 17),
                                        cv::Rect(61, 0, 9, 67), cv::Rect(130, 66, 1, 1)}) {
                cv::Mat part;
                EdfWarpGreyBilinear(grey, part, area, c.map);
                ASSERT_EQ(part.size(), area.size());
                EXPECT_EQ(DifferingPixels(part, whole(area)), 0) << c.name << ", " << area;
            }
        }
    });
}

TEST(EdfAffineWarp, CellsStayInTheirBand) {
    const cv::Size size(64, 48);
    const cv::Mat source = Noise(size, CV_8UC4, 3);
    cv::Mat target(size, CV_8UC4, cv::Scalar::all(7));
    EdfWarpBytesBicubic(source, target, cv::Matx23d(1, 0, 0.5, 0, 1, 0.5), 10, 20);
    cv::Mat untouched;
    cv::vconcat(target.rowRange(0, 10), target.rowRange(20, 48), untouched);
    EXPECT_EQ(cv::countNonZero(untouched.reshape(1) != 7), 0);
}

} // namespace
