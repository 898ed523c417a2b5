/*
 * Builds a dark frame by averaging camera frames, or loads it from a .bmp file, and subtracts it
 * from the frames passed through Process. StartCapture only sets up the request; Process then
 * feeds Accumulate until enough frames are in and the average replaces the dark frame. One mutex
 * guards all of this state between the capture thread and the callers, and file reading and
 * writing happen outside it.
 */
#include "sdk/capture/dark_field.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace {

constexpr int kFail = -1;
constexpr std::size_t kBmpHeaderBytes = 54; // file header 14 + info header 40

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters.
std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

bool Corrects(const CameraFrame& f) {
    return f.format == PixelFormat::RGB24 && f.bitDepth <= 8;
}

} // namespace

// Checks the header without touching the outputs until everything holds; either output may be
// null.
bool ReadBmp24Size(const std::uint8_t* bytes, std::size_t size, int* width, int* height) {
    if (!bytes || size < kBmpHeaderBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return false;
    const std::uint32_t infoSize = Le32(bytes + 14);
    const auto w = std::int32_t(Le32(bytes + 18));
    const auto h = std::int32_t(Le32(bytes + 22));
    if (infoSize < 40 || Le16(bytes + 26) != 1 || Le16(bytes + 28) != 24 || Le32(bytes + 30) != 0)
        return false;
    // A negative height means rows stored top to bottom and is accepted. INT32_MIN is refused
    // because its positive value does not fit the int given back.
    if (w <= 0 || h == 0 || h == INT32_MIN)
        return false;
    const std::int64_t rows = h < 0 ? -std::int64_t(h) : h;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) with the low
    // two bits cleared is 16. Even the largest width and height keep the product below within 64
    // bits.
    const std::uint64_t rowBytes = (std::uint64_t(w) * 3 + 3) & ~std::uint64_t(3);
    const std::uint64_t offset = Le32(bytes + 10);
    // The pixels the header promises must be in the file.
    if (offset < kBmpHeaderBytes || offset + rowBytes * std::uint64_t(rows) > size)
        return false;
    if (width)
        *width = w;
    if (height)
        *height = int(rows);
    return true;
}

bool DarkFieldCorrector::enabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

bool DarkFieldCorrector::hasData() const {
    std::lock_guard lock(mutex_);
    return !dark_.empty();
}

void DarkFieldCorrector::Enable(bool on) {
    std::lock_guard lock(mutex_);
    // Without a dark frame the switch stays off.
    enabled_ = on && !dark_.empty();
}

// Starting again drops the sums of an unfinished capture; the present dark frame stays until the
// new average is complete.
void DarkFieldCorrector::StartCapture(int frames, Progress progress) {
    std::lock_guard lock(mutex_);
    requested_ = frames < 1 ? 1 : frames > 99 ? 99 : frames;
    taken_ = 0;
    sum_.clear();
    progress_ = std::move(progress);
}

// The caller holds mutex_. A frame of another size restarts the count, since sums of different
// sizes cannot be mixed.
void DarkFieldCorrector::Accumulate(const CameraFrame& f) {
    const std::size_t rowBytes = std::size_t(f.width) * 3;
    if (taken_ == 0 || f.width != width_ || f.height != height_) {
        width_ = f.width;
        height_ = f.height;
        taken_ = 0;
        sum_.assign(rowBytes * std::size_t(f.height), 0);
    }
    for (int y = 0; y < f.height; ++y) {
        const std::uint8_t* src = f.row(y);
        std::uint32_t* dst = sum_.data() + std::size_t(y) * rowBytes;
        for (std::size_t i = 0; i < rowBytes; ++i)
            dst[i] += src[i];
    }
    ++taken_;
    if (progress_)
        progress_(taken_, requested_);
    if (taken_ < requested_)
        return;
    dark_.resize(sum_.size());
    const std::uint32_t n = std::uint32_t(taken_);
    // Adding n / 2 rounds to the nearest value: over 4 frames, a sum of 10 gives 12 / 4 = 3 and a
    // sum of 9 gives 11 / 4 = 2. With at most 99 frames of 255, a sum stays far below 32 bits.
    for (std::size_t i = 0; i < sum_.size(); ++i)
        dark_[i] = std::uint8_t((sum_[i] + n / 2) / n);
    sum_.clear();
    requested_ = taken_ = 0;
    enabled_ = true;
}

FramePtr DarkFieldCorrector::Process(const FramePtr& frame) {
    std::lock_guard lock(mutex_);
    if (!frame || !Corrects(*frame))
        return frame;
    // Sums the frame as it came, before any subtraction. The frame that completes a capture is
    // itself corrected below.
    if (requested_ > 0)
        Accumulate(*frame);
    if (!enabled_ || dark_.empty() || frame->width != width_ || frame->height != height_)
        return frame;
    auto corrected = std::make_shared<CameraFrame>(*frame);
    // The dark rows are packed, while the frame's rows may be padded, so only the frame's matrix
    // is given a stride.
    const cv::Mat dark(height_, width_, CV_8UC3, dark_.data());
    cv::Mat pixels(corrected->height, corrected->width, CV_8UC3, corrected->pixels.data(), corrected->stride);
    cv::subtract(pixels, dark, pixels); // saturates at 0
    return corrected;
}

int DarkFieldCorrector::Import(const std::filesystem::path& path, int frameWidth, int frameHeight) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly))
        return kFail;
    const QByteArray bytes = file.readAll();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    int w = 0, h = 0;
    if (!ReadBmp24Size(data, std::size_t(bytes.size()), &w, &h))
        return kFail;
    if (w != frameWidth || h != frameHeight)
        return kDarkFieldSizeMismatch;
    cv::Mat picture;
    try {
        picture = cv::imdecode(cv::Mat(1, int(bytes.size()), CV_8UC1, const_cast<std::uint8_t*>(data)),
                               cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        return kFail;
    }
    // The stored size comes from the header, so the decoded picture must agree with it.
    if (picture.cols != w || picture.rows != h || picture.type() != CV_8UC3)
        return kFail;
    std::lock_guard lock(mutex_);
    width_ = w;
    height_ = h;
    dark_.assign(picture.datastart, picture.dataend);
    // Ends a capture in progress, which would otherwise replace the imported frame. Whether the
    // correction is on does not change.
    requested_ = taken_ = 0;
    return 0;
}

int DarkFieldCorrector::Export(const std::filesystem::path& path) const {
    std::vector<std::uint8_t> encoded;
    {
        std::lock_guard lock(mutex_);
        if (dark_.empty())
            return kFail;
        // cv::Mat takes no const pointer; encoding only reads the pixels.
        const cv::Mat dark(height_, width_, CV_8UC3, const_cast<std::uint8_t*>(dark_.data()));
        if (!cv::imencode(".bmp", dark, encoded))
            return kFail;
    }
    // Written beside the target and renamed, so a failed write leaves no half file.
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(encoded.data()),
                                                       qint64(encoded.size())) != qint64(encoded.size()))
        return kFail;
    return file.commit() ? 0 : kFail;
}
