#include "composite/edf_hann_window.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <limits>

namespace {

cv::Mat Noise(cv::Size size, int seed) {
    cv::Mat m(size, CV_32F);
    cv::RNG rng{std::uint64_t(seed)};
    rng.fill(m, cv::RNG::UNIFORM, -300, 300);
    return m;
}

// The window as the library makes it: over the area alone (clipped to the picture), zero around.
cv::Mat LibraryWindow(cv::Size size, const cv::Rect& area) {
    cv::Mat window(size, CV_32F, cv::Scalar(0));
    cv::Mat inside = window(area & cv::Rect(cv::Point(), size));
    if (inside.cols > 1 && inside.rows > 1)
        cv::createHanningWindow(inside, inside.size(), CV_32F);
    return window;
}

int DifferingValues(const cv::Mat& a, const cv::Mat& b) {
    int differing = 0;
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.cols; ++x) {
            const float u = a.at<float>(y, x), v = b.at<float>(y, x);
            differing += (u == v || (std::isnan(u) && std::isnan(v))) ? 0 : 1;
        }
    return differing;
}

struct WindowCase {
    cv::Size size;
    cv::Rect area;
};

// The window is worked out row by row as pictures are copied into the transforms: the products must
// be the library window's to the bit, or a job would correlate differently from before.
TEST(EdfHannWindow, MultipliesAsTheLibrarysWindowToTheBit) {
    const WindowCase cases[] = {
        {{512, 512}, {0, 0, 512, 512}}, {{640, 480}, {0, 0, 640, 480}}, {{131, 67}, {0, 0, 131, 67}},
        {{2, 2}, {0, 0, 2, 2}},         {{512, 384}, {37, 12, 401, 333}}, {{160, 120}, {100, 90, 200, 200}},
        {{64, 48}, {10, 10, 1, 30}},    {{64, 48}, {-5, -5, 20, 20}},     {{7, 5}, {1, 1, 5, 3}},
    };
    for (const WindowCase& c : cases) {
        cv::Mat source = Noise(c.size, c.size.width);
        source.at<float>(0, 0) = std::numeric_limits<float>::quiet_NaN();
        cv::Mat expected;
        cv::multiply(source, LibraryWindow(c.size, c.area), expected);
        const EdfHannWindow window(c.size, c.area);
        ASSERT_EQ(window.size(), c.size);
        cv::Mat ours;
        window.Multiply(source, ours);
        EXPECT_EQ(DifferingValues(ours, expected), 0) << c.size << " " << c.area;
        // In place, as a warped frame already in the transform's rows is windowed.
        cv::Mat inPlace = source.clone();
        window.Multiply(inPlace, inPlace);
        EXPECT_EQ(DifferingValues(inPlace, expected), 0) << c.size << " " << c.area << " in place";
    }
    const cv::Size size(96, 80);
    cv::Mat expected, ours;
    cv::multiply(Noise(size, 3), LibraryWindow(size, cv::Rect(cv::Point(), size)), expected);
    EdfHannWindow(size).Multiply(Noise(size, 3), ours);
    EXPECT_EQ(DifferingValues(ours, expected), 0) << "whole picture";
}

// The transforms' rows are padded beyond the picture: the window writes the picture's columns alone.
TEST(EdfHannWindow, WritesIntoPaddedRowsAndLeavesThePaddingAlone) {
    const cv::Size size(30, 20);
    cv::Mat padded(size.height, size.width + 2, CV_32F, cv::Scalar(-1));
    cv::Mat rows = padded(cv::Rect(cv::Point(), size));
    EdfHannWindow(size).Multiply(Noise(size, 5), rows);
    EXPECT_EQ(rows.data, padded.data);
    EXPECT_EQ(cv::countNonZero(padded.colRange(size.width, size.width + 2) != -1), 0);
}

} // namespace
