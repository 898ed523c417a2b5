#pragma once
// Affine maps of the alignment steps as 2 x 3 matrices, and lifted to 3 x 3 so that they chain by
// multiplication.

#include <opencv2/core.hpp>

inline cv::Matx33d EdfLift(const cv::Matx23d& m) {
    return {m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), 0, 0, 1};
}

inline cv::Matx23d EdfDrop(const cv::Matx33d& m) {
    return {m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2)};
}
