#include "sdk/capture/frame_convert.h"

#include "platform/win32_types.h"
#include "sdk/capture/vcore_service.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

int OpenCvBayerToBgr(std::uint32_t fourcc) {
    // OpenCV names a mosaic by the second row's second and third samples.
    if (fourcc == MakeFourCC('R', 'G', 'G', 'B'))
        return cv::COLOR_BayerBG2BGR;
    if (fourcc == MakeFourCC('B', 'G', 'G', 'R'))
        return cv::COLOR_BayerRG2BGR;
    if (fourcc == MakeFourCC('G', 'R', 'B', 'G'))
        return cv::COLOR_BayerGB2BGR;
    return cv::COLOR_BayerGR2BGR;
}

void DemosaicToBgr(const cv::Mat& mosaic, cv::Mat& bgr, std::uint32_t fourcc) {
    // The four mosaics' codes run in the same order from each method's first code.
    const int mosaicOffset = OpenCvBayerToBgr(fourcc) - cv::COLOR_BayerBG2BGR;
    int first = cv::COLOR_BayerBG2BGR;
    switch (CurrentDemosaicMethod()) {
    case DemosaicMethod::Vng:
        if (mosaic.depth() == CV_8U)
            first = cv::COLOR_BayerBG2BGR_VNG;
        break;
    case DemosaicMethod::EdgeAware:
        first = cv::COLOR_BayerBG2BGR_EA;
        break;
    case DemosaicMethod::Bilinear:
        break;
    }
    cv::cvtColor(mosaic, bgr, first + mosaicOffset);
}

cv::Mat FrameMat(const CameraFrame& f) {
    const int depth = BytesPerPixel(f.format) % 2 == 0 ? CV_16U : CV_8U;
    const int channels = (f.format == PixelFormat::RGB24 || f.format == PixelFormat::RGB48) ? 3 : 1;
    return cv::Mat(f.height, f.width, CV_MAKETYPE(depth, channels),
                   const_cast<std::uint8_t*>(f.pixels.data()), f.stride);
}

namespace {

// The shift that brings a deep frame's samples to 8 bits; a depth the frame does not state right
// (0, or more than its 16-bit samples hold) is taken as the nearest that makes sense.
int DisplayShift(const CameraFrame& f) {
    return std::clamp(f.bitDepth - 8, 0, 8);
}

} // namespace

// Colour picture of a frame in blue-green-red order at the frame's own sample depth.
cv::Mat ColourOf(const CameraFrame& f) {
    cv::Mat m = FrameMat(f);
    cv::Mat out;
    if (IsRawFormat(f.format))
        DemosaicToBgr(m, out, f.bayer);
    else if (m.channels() == 1)
        cv::cvtColor(m, out, cv::COLOR_GRAY2BGR);
    else
        out = m;
    return out;
}

// 8-bit colour of a frame, scaling deep samples down by their significant bits.
cv::Mat Colour8Of(const CameraFrame& f) {
    cv::Mat c = ColourOf(f);
    if (c.depth() == CV_8U)
        return c;
    cv::Mat out;
    c.convertTo(out, CV_8U, 1.0 / double(1 << DisplayShift(f)));
    return out;
}

QImage FrameToDisplayImage(const CameraFrame& f) {
    QImage image(f.width, f.height, QImage::Format_BGR888);
    if (image.isNull())
        return image;
    // OpenCV writes straight into the picture's rows: one pass per frame, no intermediate copy.
    cv::Mat dst(f.height, f.width, CV_8UC3, image.bits(), std::size_t(image.bytesPerLine()));
    cv::Mat src = FrameMat(f);
    if (src.depth() != CV_8U) {
        // Deep samples go to 8 bits before the demosaic: the display needs no more, and the
        // 8-bit demosaic costs half.
        cv::Mat reduced;
        src.convertTo(reduced, CV_8U, 1.0 / double(1 << DisplayShift(f)));
        src = reduced;
    }
    if (IsRawFormat(f.format))
        DemosaicToBgr(src, dst, f.bayer);
    else if (src.channels() == 1)
        cv::cvtColor(src, dst, cv::COLOR_GRAY2BGR);
    else
        src.copyTo(dst);
    return image;
}

namespace {

// Per-thread working matrices of the display conversion: kept between frames so the capture thread
// reuses their memory instead of allocating whole frames each time.
struct DisplayScratch {
    cv::Mat eight, colour;
};

DisplayScratch& displayScratch() {
    thread_local DisplayScratch scratch;
    return scratch;
}

bool reusablePicture(const QImage& picture, QSize size) {
    // Only a picture nobody else refers to may be written: a painter may still hold the last one.
    return !picture.isNull() && picture.size() == size && picture.format() == QImage::Format_RGB32 &&
           picture.isDetached();
}

// Source index of each shown pixel along one side: just before the pixel's centre in 16.16 fixed
// point, the way the painter's own nearest-pixel scaling picks it, so the reduced picture is the one
// the view used to paint from the full frame.
std::vector<int> sampleIndices(int source, int shown) {
    std::vector<int> indices(static_cast<std::size_t>(shown));
    const std::int64_t step = (std::int64_t(source) << 16) / shown;
    for (int i = 0; i < shown; ++i)
        indices[std::size_t(i)] =
            int(std::clamp<std::int64_t>((step / 2 + i * step - 1) >> 16, 0, source - 1));
    return indices;
}

// Reduction and conversion to 32-bit in one pass that reads only the pixels it shows.
void decimateInto(const cv::Mat& src, QImage& picture) {
    const std::vector<int> xs = sampleIndices(src.cols, picture.width());
    const std::vector<int> ys = sampleIndices(src.rows, picture.height());
    const int width = picture.width();
    uchar* bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    const bool grey = src.channels() == 1;
    std::vector<std::size_t> offsets(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        offsets[i] = std::size_t(xs[i]) * std::size_t(src.channels());
    // A colour pixel is read as four bytes at once, which is one byte past the last pixel of a row.
    const int wholeWords = int(std::count_if(xs.begin(), xs.end(), [&](int x) { return x + 1 < src.cols; }));
    cv::parallel_for_(cv::Range(0, picture.height()), [&](const cv::Range& rows) {
        for (int j = rows.start; j < rows.end; ++j) {
            const std::uint8_t* row = src.ptr<std::uint8_t>(ys[std::size_t(j)]);
            auto* out = reinterpret_cast<std::uint32_t*>(bits + j * stride);
            if (grey) {
                for (int i = 0; i < width; ++i)
                    out[i] = 0xFF000000u | 0x010101u * row[offsets[std::size_t(i)]];
                continue;
            }
            int i = 0;
            if constexpr (std::endian::native == std::endian::little) {
                // Blue, green, red in memory order is the 32-bit pixel's low three bytes.
                for (; i < wholeWords; ++i) {
                    std::uint32_t v;
                    std::memcpy(&v, row + offsets[std::size_t(i)], 4);
                    out[i] = 0xFF000000u | v;
                }
            }
            for (; i < width; ++i) {
                const std::uint8_t* p = row + offsets[std::size_t(i)];
                out[i] = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            }
        }
    });
}

void makeDisplayPicture(const CameraFrame& f, QImage& picture) {
    DisplayScratch& s = displayScratch();
    cv::Mat src = FrameMat(f);
    if (src.depth() != CV_8U) {
        // Deep samples go to 8 bits before the demosaic: the display needs no more, and the 8-bit
        // demosaic costs half.
        const int shift = DisplayShift(f);
        s.eight.create(src.size(), CV_MAKETYPE(CV_8U, src.channels()));
        // In bands on the worker threads: the conversion alone is a third of a deep frame's cost.
        cv::parallel_for_(
            cv::Range(0, src.rows),
            [&](const cv::Range& rows) {
                src.rowRange(rows.start, rows.end)
                    .convertTo(s.eight.rowRange(rows.start, rows.end), CV_8U, 1.0 / double(1 << shift));
            },
            4);
        src = s.eight;
    }
    if (IsRawFormat(f.format)) {
        DemosaicToBgr(src, s.colour, f.bayer);
        src = s.colour;
    }
    const cv::Size size(picture.width(), picture.height());
    if (src.size() != size) {
        decimateInto(src, picture);
        return;
    }
    cv::Mat dst(size, CV_8UC4, picture.bits(), std::size_t(picture.bytesPerLine()));
    cv::cvtColor(src, dst, src.channels() == 1 ? cv::COLOR_GRAY2BGRA : cv::COLOR_BGR2BGRA);
}

} // namespace

QSize DisplayPictureSize(QSize frame, QSize shown) {
    if (frame.isEmpty() || shown.isEmpty())
        return frame;
    return frame.boundedTo(shown);
}

bool FrameToDisplayPicture(const CameraFrame& f, QSize size, QImage& picture) {
    const QSize wanted = DisplayPictureSize(QSize(f.width, f.height), size);
    if (wanted.isEmpty() || f.pixels.empty()) {
        picture = QImage();
        return false;
    }
    if (!reusablePicture(picture, wanted)) {
        picture = QImage(wanted, QImage::Format_RGB32);
        if (picture.isNull())
            return false;
    }
    try {
        makeDisplayPicture(f, picture);
    } catch (const cv::Exception&) {
        picture = QImage();
        return false;
    }
    return true;
}
