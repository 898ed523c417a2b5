#pragma once
// Aggregation of block-matching and 3D filtering (Dabov et al., IEEE TIP 2007, section 4.3): every
// block estimate is added, times its group's weight and a Kaiser window (beta 2), into a sum of
// estimates and a sum of weights; their quotient is the estimate of each pixel. A band of rows keeps
// sums of its own so that bands run side by side, and adds them into the picture's at the end.

#include <opencv2/core.hpp>

#include <vector>

class Bm3dAggregation {
public:
    // Sums over the picture rows [firstRow, firstRow + rows) of a picture `cols` wide.
    Bm3dAggregation(int channels, int firstRow, int rows, int cols, int blockSize);

    // A block estimate (size x size floats) whose top-left pixel is (x, y) of the picture.
    void Add(int channel, int x, int y, const float* block, float weight);
    // Adds these sums into the picture's (one plane each per channel, CV_32F).
    void AddTo(std::vector<cv::Mat>& estimates, std::vector<cv::Mat>& weights) const;

private:
    int firstRow_, size_;
    std::vector<float> window_; // the Kaiser window, size x size
    std::vector<cv::Mat> estimates_, weights_;
};

// Each pixel's estimate: the sum of estimates over the sum of weights, per channel.
std::vector<cv::Mat> AggregatedEstimate(const std::vector<cv::Mat>& estimates,
                                        const std::vector<cv::Mat>& weights);
