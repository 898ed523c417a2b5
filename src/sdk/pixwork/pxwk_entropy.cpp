#include "sdk/pixwork/pxwk_align.h"

#include "image/packed_dib.h"
#include "platform/usable_cores.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>
#include <vector>

// The reference choice apart from the matching: a program that only chooses does not load the
// matcher's OpenCV module (video) and the libraries that module brings in.

namespace {

// Rows converted to grey at a time: a whole grey frame of its own was written and read back from
// memory, and took longer than the counting.
constexpr int kGreyRows = 16;

double EntropyOf(const cv::Mat& bgr) {
    // Four histograms, one for each pixel of four in turn: a flat area's run of one level made every
    // count wait for the one before it in a single histogram.
    int hist[4][256] = {};
    cv::Mat grey(kGreyRows, bgr.cols, CV_8U);
    for (int y0 = 0; y0 < bgr.rows; y0 += kGreyRows) {
        const int rows = std::min(kGreyRows, bgr.rows - y0);
        cv::Mat band = grey.rowRange(0, rows);
        cv::cvtColor(bgr.rowRange(y0, y0 + rows), band, cv::COLOR_BGR2GRAY);
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* row = band.ptr<std::uint8_t>(y);
            int x = 0;
            for (; x + 4 <= band.cols; x += 4) {
                ++hist[0][row[x]];
                ++hist[1][row[x + 1]];
                ++hist[2][row[x + 2]];
                ++hist[3][row[x + 3]];
            }
            for (; x < band.cols; ++x)
                ++hist[0][row[x]];
        }
    }
    const double total = double(bgr.rows) * bgr.cols;
    double entropy = 0.0;
    for (int v = 0; v < 256; ++v)
        if (const int count = hist[0][v] + hist[1][v] + hist[2][v] + hist[3][v]; count > 0) {
            const double p = count / total;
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
