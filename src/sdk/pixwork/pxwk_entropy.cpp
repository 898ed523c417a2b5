#include "sdk/pixwork/pxwk_align.h"

#include "image/packed_dib.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

// The reference choice apart from the matching: a program that only chooses does not load the
// matcher's OpenCV module (video) and the libraries that module brings in.

namespace {

double EntropyOf(const cv::Mat& bgr) {
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    int hist[256] = {};
    for (int y = 0; y < grey.rows; ++y) {
        const std::uint8_t* row = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x)
            ++hist[row[x]];
    }
    const double total = double(grey.rows) * grey.cols;
    double entropy = 0.0;
    for (int v : hist)
        if (v > 0) {
            const double p = v / total;
            entropy -= p * std::log2(p);
        }
    return entropy;
}

} // namespace

int pxwk_entropy(const std::uint8_t* const* frames, std::uint64_t count, int width, int height) {
    if (frames == nullptr || count == 0 || width < 1 || height < 1)
        return -1;
    // The frames are measured side by side; the first of the highest entropy wins.
    std::vector<double> entropies(count);
    cv::parallel_for_(cv::Range(0, int(count)), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i)
            entropies[std::size_t(i)] = EntropyOf(
                cv::Mat(height, width, CV_8UC3, const_cast<std::uint8_t*>(frames[i]), dib_stride(width, 24)));
    });
    int best = 0;
    for (std::uint64_t i = 1; i < count; ++i)
        if (entropies[i] > entropies[std::size_t(best)])
            best = int(i);
    return best;
}
