/*
 * Builds small bitmaps from given rows, one colour or seeded random bytes, and compares them with
 * OpenCV matrices or with each other. Single pixels are reached through topRow, so y counts from
 * the top of the picture. All comparisons end in the overload with a region, which turns the
 * bitmap into a matrix first; two bitmaps must agree in geometry before that.
 */
#include <gtest/gtest.h>

#include "image_helpers.h"

#include <cstring>

namespace imgtest {

PackedDib grey8(const std::vector<std::vector<int>>& rows) {
    // The first row sets the width, so there must be at least one row and no later row may be
    // shorter.
    const int h = int(rows.size()), w = int(rows[0].size());
    PackedDib image = PackedDib::Create(w, h, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            set8(image, x, y, rows[std::size_t(y)][std::size_t(x)]);
    return image;
}

PackedDib flat24(int width, int height, int red, int green, int blue) {
    PackedDib image = PackedDib::Create(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            set24(image, x, y, {red, green, blue});
    return image;
}

PackedDib random_image(int width, int height, int bits, std::uint32_t seed) {
    PackedDib image = PackedDib::Create(width, height, bits);
    // The same seed gives the same bytes, since the standard fixes the mt19937 sequence. Each draw
    // keeps its low 8 bits, and padding is left as Create made it.
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = image.row(y);
        for (std::size_t i = 0; i < std::size_t(width) * std::size_t(bits / 8); ++i)
            p[i] = std::uint8_t(rng());
    }
    return image;
}

int px8(const PackedDib& image, int x, int y) {
    return image.topRow(y)[x];
}
void set8(PackedDib& image, int x, int y, int value) {
    // Values wrap to a byte, so 256 would be stored as 0.
    image.topRow(y)[x] = std::uint8_t(value);
}

Rgb px24(const PackedDib& image, int x, int y) {
    const std::uint8_t* p = image.topRow(y) + 3 * x;
    return {p[2], p[1], p[0]};
}

void set24(PackedDib& image, int x, int y, Rgb c) {
    std::uint8_t* p = image.topRow(y) + 3 * x;
    p[0] = std::uint8_t(c.b), p[1] = std::uint8_t(c.g), p[2] = std::uint8_t(c.r);
}

cv::Mat to_mat(const PackedDib& image) {
    const int channels = image.bitCount() / 8;
    cv::Mat m(image.height(), image.width(), channels == 3 ? CV_8UC3 : CV_8UC1);
    // Rows are copied one by one because bitmap rows may be padded, while only width times
    // channels bytes belong to the picture.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(m.ptr(y), image.topRow(y), std::size_t(image.width()) * std::size_t(channels));
    return m;
}

::testing::AssertionResult same_pixels(const PackedDib& image, const cv::Mat& expected, cv::Rect roi) {
    const cv::Mat ours = to_mat(image);
    if (ours.size() != expected.size() || ours.type() != expected.type())
        return ::testing::AssertionFailure() << "size or type differs";
    const int ch = ours.channels();
    for (int y = roi.y; y < roi.y + roi.height; ++y)
        for (int x = roi.x; x < roi.x + roi.width; ++x)
            for (int c = 0; c < ch; ++c) {
                // Held as int so that a failure prints numbers; bytes would be streamed as
                // characters.
                const int a = ours.ptr(y)[x * ch + c], b = expected.ptr(y)[x * ch + c];
                if (a != b)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") channel " << c << ": " << a << " vs " << b;
            }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_pixels(const PackedDib& image, const cv::Mat& expected) {
    return same_pixels(image, expected, cv::Rect(0, 0, expected.cols, expected.rows));
}

::testing::AssertionResult same_pixels(const PackedDib& a, const PackedDib& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.bitCount() != b.bitCount())
        return ::testing::AssertionFailure() << "geometry differs";
    return same_pixels(a, to_mat(b));
}

} // namespace imgtest
