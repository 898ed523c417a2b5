#pragma once
// The live focus stack: keeps, for every pixel, the colour of the frame that was sharpest there
// while the user focuses through a specimen. Sharpness is a smoothed local focus measure (Pertuz,
// Puig and Garcia, "Analysis of focus measure operators for shape-from-focus", 2013): the absolute
// Laplacian, the gradient energy (Tenengrad) or the local grey variance.

#include <opencv2/core.hpp>

enum class LiveFocusMeasure { Laplacian = 0, Tenengrad = 1, Variance = 2 };

class LiveFocusStack {
public:
    // An unknown measure value runs as the Laplacian.
    explicit LiveFocusStack(int measure);

    // Takes one 8-bit BGR frame; a frame of another size than the first starts nothing and is
    // ignored. True when the composite changed.
    bool Feed(const cv::Mat& frame);

    const cv::Mat& Composite() const { return composite_; }
    int FramesTaken() const { return frames_; }

private:
    cv::Mat Sharpness(const cv::Mat& frame) const;

    LiveFocusMeasure measure_;
    cv::Mat composite_;
    cv::Mat best_; // 32-bit float: the highest sharpness seen at each pixel
    int frames_ = 0;
};

// The mean of the Laplacian's absolute value over an 8-bit BGR image: how sharp it looks overall.
double MeanFocusMeasure(const cv::Mat& bgr);
