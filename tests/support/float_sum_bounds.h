#pragma once
// Worst-case rounding of float sums, for bounds between our results and a library's that sums the
// same terms in another order. A float sum of n terms, each a product rounded once, is off by at
// most gamma(n + 1) times the sum of the terms' magnitudes, whatever the order (Higham, "Accuracy
// and Stability of Numerical Algorithms", 2nd ed., section 3.1); two such sums differ by at most
// twice that.

#include <algorithm>

namespace testsupport {

inline constexpr double kFloatUnitRoundoff = 0x1p-24;

// gamma(n) = n u / (1 - n u): the relative bound of n roundings in a row.
constexpr double FloatGamma(double n) {
    return n * kFloatUnitRoundoff / (1 - n * kFloatUnitRoundoff);
}

// OpenCV's dot product of float arrays (Mat::dot, used by computeECC and findTransformECC) sums
// blocks of up to 8192 elements, each in float vector lanes with multiply-adds, adds the lanes in
// floats and the blocks in doubles. The lanes depend on the processor and OpenCV's dispatch: 4 at
// the SSE baseline, 8 with AVX2, 16 with AVX-512. The fewest lanes give the longest runs. A
// non-contiguous array (a column range) is summed a row at a time.
inline constexpr int kOpenCvDotBlock = 8192;
inline constexpr int kOpenCvFewestFloatLanes = 4;

// The relative bound of one such dot product of `length` contiguous elements: a lane's run of
// multiply-adds and the two additions that reduce four lanes.
constexpr double OpenCvFloatDotGamma(int length) {
    return FloatGamma(
        double((std::min(length, kOpenCvDotBlock) + kOpenCvFewestFloatLanes - 1) / kOpenCvFewestFloatLanes) +
        2);
}

} // namespace testsupport
