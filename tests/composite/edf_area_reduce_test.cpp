/*
 * Holds EdfAreaReduce to cv::resize with INTER_AREA, pixel for pixel, at each vector level the
 * helper runs. Where the reduction factor is a whole number, an empty result is expected instead.
 */
#include "composite/edf_area_reduce.h"

#include "support/every_vector_level.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

namespace {

// The same pixels as OpenCV's area resize, for the reductions registration makes (frames reduced
// to 512 pixels across) and odd sizes and factors, on noise and on smooth pictures.
TEST(EdfAreaReduce, EqualsOpenCvAreaResizeToTheBit) {
    ForEveryVectorLevel([&](VectorLevel) {
        struct Case {
            cv::Size size;
            double inverseScale;
        };
        for (const Case c : {Case{{640, 480}, 0.8}, Case{{1000, 700}, 0.512}, Case{{1280, 960}, 0.4},
                             Case{{513, 77}, 512.0 / 513.0}, Case{{97, 61}, 0.37}, Case{{3, 5}, 0.6},
                             Case{{4096, 3000}, 0.125}, Case{{2592, 1944}, 512.0 / 2592.0}})
            for (const bool smooth : {false, true}) {
                cv::Mat grey(c.size, CV_8U);
                // Seeding from the width gives the same noise at each level and for the smooth
                // variant before its blur.
                cv::RNG rng{std::uint64_t(c.size.width)};
                rng.fill(grey, cv::RNG::UNIFORM, 0, 256);
                if (smooth)
                    cv::GaussianBlur(grey, grey, cv::Size(), 3.0);
                cv::Mat expected;
                cv::resize(grey, expected, cv::Size(), c.inverseScale, c.inverseScale, cv::INTER_AREA);
                const cv::Mat ours = EdfAreaReduce(grey, c.inverseScale);
                // Of these cases only 0.125 is whole (1 / 0.125 = 8); 0.4 gives 2.5 and is
                // compared. The tolerance absorbs rounding in the division.
                if (std::abs(1.0 / c.inverseScale - std::round(1.0 / c.inverseScale)) < 1e-12) {
                    EXPECT_TRUE(ours.empty()) << c.size << " by " << c.inverseScale;
                    continue;
                }
                // Sizes must agree first, because cv::norm throws on matrices of different sizes.
                ASSERT_EQ(ours.size(), expected.size()) << c.size << " by " << c.inverseScale;
                EXPECT_EQ(cv::norm(ours, expected, cv::NORM_INF), 0) << c.size << " by " << c.inverseScale;
            }
    });
}

} // namespace
