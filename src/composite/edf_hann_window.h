#pragma once
// The Hann window of phase correlation (the square root of a raised cosine across and one down, as
// the imaging library's createHanningWindow makes it), applied as a picture is copied into the
// transform's rows instead of being kept as a picture of its own. Each value is worked out from a
// weight of its row and one of its column, to the bit the library's value. A kept 512 x 512 window
// was 1 MB, and the registration check made one for every pair it measured.

#include <opencv2/core.hpp>

#include <vector>

class EdfHannWindow {
public:
    EdfHannWindow() = default;
    // Over the whole of `size`.
    explicit EdfHannWindow(cv::Size size);
    // Over `area` of `size` alone (clipped to it), zero around it; all zero when the area is less
    // than two pixels either way.
    EdfHannWindow(cv::Size size, const cv::Rect& area);

    cv::Size size() const { return size_; }
    // target = source times the window, both single-channel float of the window's size (target
    // made when it is not; it may be source).
    void Multiply(const cv::Mat& source, cv::Mat& target) const;

private:
    cv::Size size_;
    std::vector<double> rows_;    // the raised cosine down, zero outside the area
    std::vector<double> columns_; // the same across
};
