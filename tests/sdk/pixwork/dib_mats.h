#pragma once
// 24-bit images between OpenCV's matrices and packed images, row for row (the stand-in's functions
// keep the rows' memory order, so the tests compare in that order too).

#include "image/packed_dib.h"

#include <opencv2/core.hpp>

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
