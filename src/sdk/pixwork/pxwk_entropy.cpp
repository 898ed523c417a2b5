#include "sdk/pixwork/pxwk_align.h"

#include "image/packed_dib.h"
#include "platform/usable_cores.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <future>
#include <system_error>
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
    // The frames are measured side by side: the first half on a thread of its own where the
    // machine has a second core.
    std::vector<double> entropies(count);
    const auto measure = [&](std::uint64_t first, std::uint64_t end) {
        for (std::uint64_t i = first; i < end; ++i)
            entropies[i] = EntropyOf(
                cv::Mat(height, width, CV_8UC3, const_cast<std::uint8_t*>(frames[i]), dib_stride(width, 24)));
    };
    const std::uint64_t half = usable_cores() >= 2 ? count / 2 : 0;
    std::future<void> firstHalf;
    if (half > 0) {
        try {
            firstHalf = std::async(std::launch::async, measure, std::uint64_t(0), half);
        } catch (const std::system_error&) {
            firstHalf = std::async(std::launch::deferred, measure, std::uint64_t(0), half);
        }
    }
    measure(half, count);
    if (firstHalf.valid())
        firstHalf.get();
    int best = 0;
    for (std::uint64_t i = 1; i < count; ++i)
        if (entropies[i] > entropies[std::size_t(best)])
            best = int(i);
    return best;
}
