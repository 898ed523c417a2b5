/*
 * Restores pictures by adaptive noise smoothing, brightness correction that follows the
 * surroundings, contrast relative to the surroundings at three scales, and rebuilding of every
 * second row. Each call is a lambda run by FilterPictureInPlace and keeps no state. All but the
 * row rebuilding work on floats, where full scale is 1, through toFloat and fromFloat.
 */
#include "sdk/pixwork/pxwk_restore.h"

#include "sdk/pixwork/pxwk_picture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double fullScale(const cv::Mat& picture) {
    return picture.depth() == CV_16U ? 65535.0 : 255.0;
}

cv::Mat toFloat(const cv::Mat& picture) {
    cv::Mat f;
    picture.convertTo(f, CV_32F, 1.0 / fullScale(picture));
    return f;
}

void fromFloat(const cv::Mat& f, const cv::Mat& like, cv::Mat& out) {
    f.convertTo(out, like.type(), fullScale(like)); // saturating, rounded
}

// A Gaussian blur of a large sigma on a reduced copy: the surround is smooth, so the reduction
// loses nothing visible and keeps the cost independent of sigma.
cv::Mat surround(const cv::Mat& f, double sigma) {
    // Sigmas below 16 are blurred at full size. A sigma of 80 gives a factor of 10, so a picture
    // 1000 pixels wide is blurred at 100 with a sigma of 8.
    const int factor = std::max(1, int(sigma / 8));
    if (factor == 1) {
        cv::Mat out;
        cv::GaussianBlur(f, out, {0, 0}, sigma, sigma, cv::BORDER_REFLECT);
        return out;
    }
    cv::Mat small;
    cv::resize(f, small, {std::max(1, f.cols / factor), std::max(1, f.rows / factor)}, 0, 0, cv::INTER_AREA);
    // Taken from the real widths, since the integer division above rounds down.
    const double s = sigma * small.cols / f.cols;
    cv::GaussianBlur(small, small, {0, 0}, s, s, cv::BORDER_REFLECT);
    cv::Mat out;
    cv::resize(small, out, f.size(), 0, 0, cv::INTER_LINEAR);
    return out;
}

cv::Mat luminance(const cv::Mat& f) {
    if (f.channels() == 1)
        return f.clone();
    cv::Mat grey;
    cv::cvtColor(f, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

} // namespace

int pxwk_awf(PackedDib& image) {
    return FilterPictureInPlace(image, PictureDepths::GreyOr24OrDeep, [](const cv::Mat& s, cv::Mat& d) {
        const cv::Mat f = toFloat(s);
        cv::Mat mean, meanSq;
        cv::blur(f, mean, {5, 5}, {-1, -1}, cv::BORDER_REFLECT);
        cv::blur(f.mul(f), meanSq, {5, 5}, {-1, -1}, cv::BORDER_REFLECT);
        cv::Mat variance = meanSq - mean.mul(mean);
        // Float rounding can leave a flat area slightly below zero, which no variance can be.
        cv::max(variance, 0, variance);
        // The average local variance of each channel serves as its noise level.
        const cv::Scalar noise = cv::mean(variance);
        std::vector<cv::Mat> x, m, v;
        cv::split(f, x), cv::split(mean, m), cv::split(variance, v);
        for (std::size_t c = 0; c < x.size(); ++c) {
            const float n = float(noise[int(c)]);
            // With noise 0.001, a variance of 0.004 keeps 0.75 of the pixel's distance from its
            // local mean; a variance at or below the noise gives 0, the plain mean.
            cv::Mat gain = cv::max(v[c] - n, 0.0f) / cv::max(v[c], n);
            // A channel flat everywhere has no noise, and the division above would be 0 / 0; a
            // gain of 1 returns its pixels unchanged.
            if (n <= 0)
                gain = cv::Mat::ones(v[c].size(), CV_32F);
            x[c] = m[c] + gain.mul(x[c] - m[c]);
        }
        cv::Mat out;
        cv::merge(x, out);
        fromFloat(out, s, d);
    });
}

int pxwk_llc(PackedDib& image, int level) {
    if (level < 1)
        return -1;
    return FilterPictureInPlace(image, PictureDepths::GreyOr24, [level](const cv::Mat& s, cv::Mat& d) {
        const cv::Mat f = toFloat(s);
        cv::Mat mask = 1.0 - luminance(f);
        mask = surround(mask, double(level));
        cv::Mat exponent;
        // The exponent is 2 to the power of 1 - 2 * mask: 0.5 in black surroundings, 1 in mid
        // grey, 2 in white. A sample of 0.25 in black surroundings therefore rises to 0.5.
        cv::exp((0.5 - mask) * 2.0 * std::log(2.0), exponent);
        std::vector<cv::Mat> planes;
        cv::split(f, planes);
        for (cv::Mat& p : planes) {
            cv::Mat logp;
            // The floor keeps the logarithm finite. Black stays black: even at exponent 0.5 it
            // becomes 0.001, which rounds to level 0.
            cv::log(cv::max(p, 1e-6f), logp);
            cv::exp(logp.mul(exponent), p);
        }
        cv::Mat out;
        cv::merge(planes, out);
        fromFloat(out, s, d);
    });
}

int pxwk_amsr(PackedDib& image) {
    return FilterPictureInPlace(image, PictureDepths::GreyOr24OrDeep, [](const cv::Mat& s, cv::Mat& d) {
        cv::Mat f = toFloat(s) + 1.0 / fullScale(s);
        cv::Mat logf;
        cv::log(f, logf);
        cv::Mat retinex = cv::Mat::zeros(f.size(), f.type());
        for (const double sigma : {15.0, 80.0, 250.0}) {
            cv::Mat logs;
            cv::log(surround(f, sigma), logs);
            retinex += (logf - logs) / 3.0;
        }
        std::vector<cv::Mat> planes;
        cv::split(retinex, planes);
        for (cv::Mat& p : planes) {
            std::vector<float> values(p.begin<float>(), p.end<float>());
            // The channel is stretched between its 1st and 99th percentiles, so a few outliers do
            // not set the range. For 10000 pixels these are positions 100 and 9899; below 100
            // pixels they are the minimum and maximum. Values outside are clipped by fromFloat.
            const std::size_t lowAt = values.size() / 100, highAt = values.size() - 1 - values.size() / 100;
            std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(lowAt), values.end());
            const float low = values[lowAt];
            std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(highAt), values.end());
            const float high = values[highAt];
            // A channel without detail (a spread below rounding noise) becomes mid grey.
            p = high - low > 1e-3f ? (p - low) / (high - low) : cv::Mat(p.size(), CV_32F, cv::Scalar(0.5));
        }
        cv::Mat out;
        cv::merge(planes, out);
        fromFloat(out, s, d);
    });
}

int pxwk_deinterlace(PackedDib& image) {
    return FilterPictureInPlace(image, PictureDepths::GreyOr24OrDeep, [](const cv::Mat& s, cv::Mat& d) {
        d = s.clone();
        // Rows 0, 2, 4 and so on are kept, counted from the top; the default row order matters, as
        // counting from the bottom would swap the two sets when the height is even. The last row
        // of an even height has no row below it and repeats the one above.
        for (int y = 1; y < s.rows; y += 2) {
            if (y + 1 < s.rows)
                cv::addWeighted(s.row(y - 1), 0.5, s.row(y + 1), 0.5, 0, d.row(y));
            else
                s.row(y - 1).copyTo(d.row(y));
        }
    });
}
