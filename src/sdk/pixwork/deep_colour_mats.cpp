/*
 * Moves deep colour samples between packed images and OpenCV matrices, either as a view of the
 * image's memory or as a scaled, clipped copy.
 */
#include "sdk/pixwork/deep_colour_mats.h"

#include <cstring>

double DeepSampleMax(int bitCount) {
    return double((1u << (bitCount / 3)) - 1);
}

cv::Mat DeepRows(const PackedDib& image) {
    // The matrix borrows the image's memory: it must not outlive the image, and writing to it
    // would change the const image.
    return cv::Mat(image.height(), image.width(), CV_16UC3, const_cast<std::uint8_t*>(image.bits()),
                   image.stride());
}

cv::Mat EightBitView(const cv::Mat& deep, int bitCount) {
    // Cut as the display cuts (a shift), not rounded: the offset keeps every sample's rounding below.
    const double step = double(1u << (bitCount / 3 - 8));
    cv::Mat out;
    // At 30 bits the step is 4: samples 4 to 7 map to 0.625 to 1.375, which all round to 1, as a
    // shift by 2 gives.
    deep.convertTo(out, CV_8U, 1.0 / step, -0.5 + 0.5 / step);
    return out;
}

PackedDib DeepDibOf(const cv::Mat& rows, int bitCount, double factor) {
    PackedDib out = PackedDib::Create(rows.cols, rows.rows, bitCount);
    if (out.empty())
        return out;
    cv::Mat samples;
    rows.convertTo(samples, CV_16U, factor);
    // The conversion already clips to 0..65535; this lowers the top to the bit count's own.
    cv::min(samples, cv::Scalar::all(DeepSampleMax(bitCount)), samples);
    for (int y = 0; y < samples.rows; ++y)
        std::memcpy(out.row(y), samples.ptr(y), std::size_t(samples.cols) * 6);
    return out;
}
