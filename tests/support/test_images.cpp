/*
 * Makes repeatable pictures, images and clips and turns images into OpenCV matrices for
 * comparison. The two MatOf functions differ in ownership: a PackedDib's rows are copied, a
 * CameraFrame's memory is only wrapped. SameImage compares two such matrices.
 */
#include "support/test_images.h"

#include <opencv2/videoio.hpp>

#include <cstring>
#include <random>

namespace testsupport {

// Channel values wrap at 256, so pixels repeat beyond that size: x = 256, y = 0 gives 0, 0, 0 like
// the origin.
cv::Mat TestPicture(int width, int height) {
    cv::Mat m(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.at<cv::Vec3b>(y, x) =
                cv::Vec3b(std::uint8_t(x * 7), std::uint8_t(y * 11), std::uint8_t(x + y * 3));
    return m;
}

PackedDib RandomDib(int width, int height, int bits, unsigned seed) {
    PackedDib dib = PackedDib::Create(width, height, bits);
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y)
        for (std::size_t i = 0; i < dib.stride(); ++i)
            dib.row(y)[i] = std::uint8_t(rng());
    return dib;
}

cv::Mat MatOf(const PackedDib& image) {
    const int bits = image.bitCount();
    const int type = bits == 8 ? CV_8UC1 : bits == 24 ? CV_8UC3 : bits >= 30 ? CV_16UC3 : CV_16UC1;
    cv::Mat m(image.height(), image.width(), type);
    // Only pixel bytes are copied: a 24-bit row 5 pixels wide gives 15 bytes, without its padding.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(m.ptr(y), image.topRow(y), m.cols * m.elemSize());
    return m;
}

// The matrix must not outlive the frame, and writing to it changes the frame.
cv::Mat MatOf(const CameraFrame& frame) {
    const int depth = frame.bitDepth > 8 ? CV_16U : CV_8U;
    const int channels = (frame.format == PixelFormat::RGB24 || frame.format == PixelFormat::RGB48) ? 3 : 1;
    return cv::Mat(frame.height, frame.width, CV_MAKETYPE(depth, channels),
                   const_cast<std::uint8_t*>(frame.pixels.data()), frame.stride);
}

// Size and type are compared first because cv::norm throws when they differ.
bool SameImage(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

QString WriteGreyRampClip(const QString& path) {
    cv::VideoWriter writer(path.toStdString(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10,
                           cv::Size(64, 48));
    for (int k = 0; k < 10; ++k)
        writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(20 * k)));
    return path;
}

} // namespace testsupport
