// The morphology page's watershed: touching discs come apart, a lone object stays whole, and a
// picture with nothing to threshold or cut is refused rather than committed unchanged.
#include "image_helpers.h"
#include "processing/morphology.h"
#include "processing/watershed.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace imgtest;

namespace {

PackedDib discs(const std::vector<cv::Point>& centres, int radius, int level) {
    cv::Mat m = cv::Mat::zeros(80, 120, CV_8U);
    for (const cv::Point& c : centres)
        cv::circle(m, c, radius, level, cv::FILLED);
    PackedDib image = grey8(std::vector<std::vector<int>>(80, std::vector<int>(120, 0)));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            set8(image, x, y, m.at<std::uint8_t>(y, x));
    return image;
}

int pieces(const PackedDib& image) {
    cv::Mat labels;
    return cv::connectedComponents(to_mat(image), labels, 4) - 1;
}

} // namespace

TEST(Watershed, CutsTouchingDiscsApart) {
    PackedDib image = discs({{40, 40}, {72, 40}}, 20, 200);
    ASSERT_EQ(pieces(image), 1);
    ASSERT_TRUE(dib_watershed(image, 50));
    EXPECT_EQ(pieces(image), 2);
    // The cut is a thin line across the 24-pixel neck: nearly every object pixel stays.
    const int whole = cv::countNonZero(to_mat(discs({{40, 40}, {72, 40}}, 20, 200)));
    EXPECT_GT(cv::countNonZero(to_mat(image)), whole - 4 * 24);
}

TEST(Watershed, ThresholdsAndRefusesWhatItWouldNotChange) {
    PackedDib lone = discs({{60, 40}}, 25, 255);
    const PackedDib before = lone.Clone();
    EXPECT_FALSE(dib_watershed(lone, 50)) << "black and white already, nothing to cut";
    EXPECT_TRUE(same_pixels(lone, before));
    PackedDib grey = discs({{60, 40}}, 25, 100);
    ASSERT_TRUE(dib_watershed(grey, 30)) << "100 lies above 30 % of 255";
    EXPECT_TRUE(same_pixels(grey, before));
    PackedDib dark = discs({{60, 40}}, 25, 60);
    ASSERT_TRUE(dib_watershed(dark, 30));
    EXPECT_EQ(cv::countNonZero(to_mat(dark)), 0);
    PackedDib colour = random_image(10, 10, 24, 2);
    EXPECT_FALSE(dib_watershed(colour, 50));
    EXPECT_TRUE(
        dib_morphology(grey = discs({{40, 40}, {72, 40}}, 20, 200), 8, 1, 10, 0, 0, kMorphWatershed, 50));
    EXPECT_EQ(pieces(grey), 2);
}
