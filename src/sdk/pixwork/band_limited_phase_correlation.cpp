#include "sdk/pixwork/band_limited_phase_correlation.h"

#include <cmath>

namespace {

// The Gaussian's spread in cycles per pixel: nearly nothing passes above half the Nyquist
// frequency, and the peak spreads over about a pixel each way, enough for three samples.
constexpr double kBand = 0.15;

// Frequency of DFT bin k of n, in cycles per pixel.
double Frequency(int k, int n) {
    return (k <= n / 2 ? k : k - n) / double(n);
}

// The peak's offset from the middle of three samples of a Gaussian.
double GaussianPeak(float below, float middle, float above) {
    if (below <= 0 || middle <= 0 || above <= 0)
        return 0;
    const double l = std::log(below), c = std::log(middle), h = std::log(above);
    const double curvature = l - 2 * c + h;
    return curvature < 0 ? 0.5 * (l - h) / curvature : 0;
}

} // namespace

std::optional<cv::Point2d> BandLimitedPhaseShift(const cv::Mat& a, const cv::Mat& b, const cv::Mat& window) {
    cv::Mat spectrumA, spectrumB, cross;
    cv::dft(a.mul(window), spectrumA, cv::DFT_COMPLEX_OUTPUT);
    cv::dft(b.mul(window), spectrumB, cv::DFT_COMPLEX_OUTPUT);
    cv::mulSpectrums(spectrumB, spectrumA, cross, 0, true);
    const int rows = cross.rows, cols = cross.cols;
    for (int y = 0; y < rows; ++y) {
        const double fy = Frequency(y, rows);
        cv::Vec2f* bin = cross.ptr<cv::Vec2f>(y);
        for (int x = 0; x < cols; ++x) {
            const double fx = Frequency(x, cols);
            const double magnitude = std::hypot(bin[x][0], bin[x][1]);
            const double weight = std::exp(-(fx * fx + fy * fy) / (2 * kBand * kBand));
            bin[x] *= float(magnitude > 0 ? weight / magnitude : 0);
        }
    }
    cv::Mat surface;
    cv::idft(cross, surface, cv::DFT_REAL_OUTPUT | cv::DFT_SCALE);
    cv::Point peak;
    double highest = 0;
    cv::minMaxLoc(surface, nullptr, &highest, nullptr, &peak);
    if (!(highest > 0))
        return std::nullopt;
    const auto at = [&](int x, int y) { return surface.at<float>((y + rows) % rows, (x + cols) % cols); };
    const double dx = GaussianPeak(at(peak.x - 1, peak.y), at(peak.x, peak.y), at(peak.x + 1, peak.y));
    const double dy = GaussianPeak(at(peak.x, peak.y - 1), at(peak.x, peak.y), at(peak.x, peak.y + 1));
    return cv::Point2d((peak.x > cols / 2 ? peak.x - cols : peak.x) + dx,
                       (peak.y > rows / 2 ? peak.y - rows : peak.y) + dy);
}
