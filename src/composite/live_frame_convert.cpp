/*
 * Copies 24-bit pixels between PackedDib images and BGR matrices, row by row from the top, once
 * type and size are checked.
 */
#include "composite/live_frame_convert.h"

#include <cstring>

cv::Mat BgrCopyOf(const PackedDib& image) {
    if (image.empty() || image.bitCount() != 24 || image.width() <= 0 || image.height() <= 0)
        return {};
    cv::Mat bgr(image.height(), image.width(), CV_8UC3);
    // Rows are copied singly because their padding may differ: five pixels are 15 bytes, but a DIB
    // row takes 16.
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(bgr.ptr(y), image.topRow(y), std::size_t(bgr.cols) * 3);
    return bgr;
}

PackedDib DibOfBgr(const cv::Mat& bgr) {
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return {};
    PackedDib image = PackedDib::Create(bgr.cols, bgr.rows, 24);
    // An image that could not be created is returned empty.
    if (!image.empty())
        CopyBgrInto(bgr, image);
    return image;
}

bool CopyBgrInto(const cv::Mat& bgr, PackedDib& image) {
    if (bgr.empty() || bgr.type() != CV_8UC3 || image.empty() || image.bitCount() != 24 ||
        image.width() != bgr.cols || image.height() != bgr.rows)
        return false;
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(image.topRow(y), bgr.ptr(y), std::size_t(bgr.cols) * 3);
    return true;
}
