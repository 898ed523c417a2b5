#pragma once
// 24-bit images between OpenCV's matrices and packed images, row for row (the stand-in's functions
// keep the rows' memory order, so the tests compare in that order too).

#include "image/packed_dib.h"

#include <opencv2/core.hpp>

#include <cstdlib>
#include <cstring>

inline PackedDib DibOf(const cv::Mat& bgr) {
    PackedDib d = PackedDib::Create(bgr.cols, bgr.rows, 24);
    for (int y = 0; y < bgr.rows; ++y)
        std::memcpy(d.row(y), bgr.ptr(y), std::size_t(bgr.cols) * 3);
    return d;
}

inline cv::Mat MatOf(const PackedDib& d) {
    cv::Mat m(d.height(), d.width(), CV_8UC3);
    for (int y = 0; y < d.height(); ++y)
        std::memcpy(m.ptr(y), d.row(y), std::size_t(d.width()) * 3);
    return m;
}

// Any picture the denoise and restore calls take (8-bit grey, 24-bit, three 16-bit samples), top
// row first as those calls see it.
inline PackedDib DibOfPicture(const cv::Mat& picture) {
    const int bits = picture.depth() == CV_16U ? 48 : picture.channels() == 3 ? 24 : 8;
    PackedDib dib = PackedDib::Create(picture.cols, picture.rows, bits);
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(dib.topRow(y), picture.ptr(y), std::size_t(picture.cols) * picture.elemSize());
    return dib;
}

inline cv::Mat PictureOfDib(const PackedDib& dib) {
    const int type = dib.bitCount() == 48 ? CV_16UC3 : dib.bitCount() == 24 ? CV_8UC3 : CV_8UC1;
    cv::Mat picture(std::abs(dib.height()), dib.width(), type);
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(picture.ptr(y), dib.topRow(y), std::size_t(picture.cols) * picture.elemSize());
    return picture;
}
