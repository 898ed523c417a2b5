#include "composite/edf_phase_correlation.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The band limit: Gaussian weight of sigma this many times the Nyquist frequency.
constexpr double kBandSigma = 0.5;

cv::Mat WindowedSpectrum(const cv::Mat& image, const cv::Mat& window) {
    cv::Mat spectrum;
    cv::dft(image.mul(window), spectrum, cv::DFT_COMPLEX_OUTPUT);
    return spectrum;
}

cv::Mat BandWeights(cv::Size size) {
    cv::Mat band(size, CV_32F);
    const auto frequency = [](int i, int n) { return double(i <= n / 2 ? i : i - n) / double(n) * 2.0; };
    double sum = 0;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const double fx = frequency(x, size.width), fy = frequency(y, size.height);
            const double w = std::exp(-(fx * fx + fy * fy) / (2 * kBandSigma * kBandSigma));
            band.at<float>(y, x) = float(w);
            sum += w;
        }
    band *= double(size.area()) / sum;
    return band;
}

} // namespace

double EdfParabolaPeak(double below, double centre, double above) {
    const double curvature = below - 2 * centre + above;
    if (curvature >= 0)
        return 0.0;
    return std::clamp(0.5 * (below - above) / curvature, -0.5, 0.5);
}

EdfPhaseReference::EdfPhaseReference(const cv::Mat& reference) {
    // Window and band depend on the size only, and a run measures a few sizes many times: each
    // thread keeps the last ones it made (matrices share their data, so they are not copied).
    thread_local cv::Mat lastWindow, lastBand;
    if (lastWindow.size() != reference.size()) {
        cv::createHanningWindow(lastWindow, reference.size(), CV_32F);
        lastBand = BandWeights(reference.size());
    }
    window_ = lastWindow;
    band_ = lastBand;
    spectrum_ = WindowedSpectrum(reference, window_);
}

EdfPhaseMatch EdfPhaseReference::Match(const cv::Mat& moving) const {
    const cv::Mat spectrum = WindowedSpectrum(moving, window_);
    // The cross-power spectrum, whitened and band-limited, in one pass.
    cv::Mat cross(spectrum.size(), CV_32FC2);
    for (int y = 0; y < cross.rows; ++y) {
        const cv::Vec2f* a = spectrum_.ptr<cv::Vec2f>(y);
        const cv::Vec2f* b = spectrum.ptr<cv::Vec2f>(y);
        const float* w = band_.ptr<float>(y);
        cv::Vec2f* c = cross.ptr<cv::Vec2f>(y);
        for (int x = 0; x < cross.cols; ++x) {
            const float re = a[x][0] * b[x][0] + a[x][1] * b[x][1];
            const float im = a[x][1] * b[x][0] - a[x][0] * b[x][1];
            const float scale = w[x] / (std::sqrt(re * re + im * im) + 1e-20f);
            c[x] = {re * scale, im * scale};
        }
    }
    cv::Mat surface;
    cv::idft(cross, surface, cv::DFT_REAL_OUTPUT | cv::DFT_SCALE);
    double peak = 0;
    cv::Point at;
    cv::minMaxLoc(surface, nullptr, &peak, nullptr, &at);
    const int w = surface.cols, h = surface.rows;
    const auto value = [&](int x, int y) { return double(surface.at<float>((y + h) % h, (x + w) % w)); };
    const double x = at.x + EdfParabolaPeak(value(at.x - 1, at.y), peak, value(at.x + 1, at.y));
    const double y = at.y + EdfParabolaPeak(value(at.x, at.y - 1), peak, value(at.x, at.y + 1));
    // The surface's origin is no shift; beyond half the size it wraps to negative shifts.
    return {{-(x > w / 2.0 ? x - w : x), -(y > h / 2.0 ? y - h : y)}, peak};
}
