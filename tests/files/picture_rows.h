#pragma once
// Pictures for the tests that read files into documents: a 24-bit gradient that OpenCV writes, and
// the check that an image block holds exactly its rows (top row first, blue-green-red).

#include "image/packed_dib.h"

#include <opencv2/core.hpp>

#include <cstring>

inline cv::Mat GradientPicture(int width, int height) {
    cv::Mat picture(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at<cv::Vec3b>(y, x) =
                cv::Vec3b(std::uint8_t(x * 7), std::uint8_t(y * 11), std::uint8_t(x ^ y));
    return picture;
}

inline bool HoldsRowsOf(const PackedDib& image, const cv::Mat& picture) {
    if (!image || image.bitCount() != 24 || image.width() != picture.cols || image.height() != picture.rows)
        return false;
    for (int y = 0; y < picture.rows; ++y)
        if (std::memcmp(image.topRow(y), picture.ptr(y), std::size_t(picture.cols) * 3) != 0)
            return false;
    return true;
}
