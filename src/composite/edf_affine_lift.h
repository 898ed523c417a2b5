#pragma once
// Affine maps of the alignment steps as 2 x 3 matrices, and lifted to 3 x 3 so that they chain by
// multiplication.

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

inline cv::Matx33d EdfLift(const cv::Matx23d& m) {
    return {m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), 0, 0, 1};
}

inline cv::Matx23d EdfDrop(const cv::Matx33d& m) {
    return {m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2)};
}

// Coordinates in a picture reduced to `reduced` of those in the full-size one, pixel centres kept:
// x_reduced = P x_full.
inline cv::Matx33d EdfReductionOf(cv::Size reduced, cv::Size full) {
    const double fx = double(reduced.width) / full.width, fy = double(reduced.height) / full.height;
    return {fx, 0, 0.5 * fx - 0.5, 0, fy, 0.5 * fy - 0.5, 0, 0, 1};
}

// A map between full-size pictures as one between the same pictures reduced to `reduced`.
inline cv::Matx23d EdfReducedMap(const cv::Matx23d& map, cv::Size reduced, cv::Size full) {
    const cv::Matx33d reduction = EdfReductionOf(reduced, full);
    return EdfDrop(reduction * EdfLift(map) * reduction.inv());
}

// How far two maps put the corners of a picture of this size apart, at most.
inline double EdfLargestCornerMove(const cv::Matx23d& a, const cv::Matx23d& b, cv::Size size) {
    double largest = 0;
    for (const cv::Point2d c :
         {cv::Point2d(0, 0), cv::Point2d(size.width - 1, 0), cv::Point2d(0, size.height - 1),
          cv::Point2d(size.width - 1, size.height - 1)}) {
        const cv::Matx23d d = a - b;
        largest = std::max(largest, std::hypot(d(0, 0) * c.x + d(0, 1) * c.y + d(0, 2),
                                               d(1, 0) * c.x + d(1, 1) * c.y + d(1, 2)));
    }
    return largest;
}
