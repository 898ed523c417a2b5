#pragma once
// Small images for the operation tests, built from picture rows (top row first), and the bridge
// to OpenCV matrices for the comparisons.

#include "image/packed_dib.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

namespace imgtest {

// 8-bit grey image from picture rows, top row first.
PackedDib grey8(const std::vector<std::vector<int>>& rows);
// 24-bit image of one colour.
PackedDib flat24(int width, int height, int red, int green, int blue);
// Random 8-bit (grey table) or 24-bit image.
PackedDib random_image(int width, int height, int bits, std::uint32_t seed);

// Pixel access in picture coordinates (y from the top).
int px8(const PackedDib& image, int x, int y);
void set8(PackedDib& image, int x, int y, int value);
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
Rgb px24(const PackedDib& image, int x, int y);
void set24(PackedDib& image, int x, int y, Rgb c);

// The picture as an OpenCV matrix (top row first; CV_8UC1 or CV_8UC3 in blue, green, red order).
cv::Mat to_mat(const PackedDib& image);
// True when every pixel byte matches (row padding ignored); reports the first difference.
::testing::AssertionResult same_pixels(const PackedDib& image, const cv::Mat& expected);
::testing::AssertionResult same_pixels(const PackedDib& a, const PackedDib& b);
// The same for a region of interest of both (picture coordinates).
::testing::AssertionResult same_pixels(const PackedDib& image, const cv::Mat& expected, cv::Rect roi);

} // namespace imgtest
