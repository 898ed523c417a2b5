/*
 * Averages the grey of an area, pixel by pixel, for a stored image or a live frame. Both versions
 * of MeanGreyLevel first cut the area to the picture, then sum one value per pixel as a double and
 * divide by the area of the cut rectangle, so parts outside the picture carry no weight.
 * LiveGreyLevel runs the frame version on the thread that calls OnFrame and posts the result; one
 * mutex guards its area, receiver and message.
 */
#include "sdk/capture/grey_level.h"

#include "image/packed_dib.h"
#include "platform/messages.h"

#include <cmath>

namespace {

// The weights add up to 1, so a neutral pixel keeps its value: 100, 100, 100 gives 100.
double Luma(double red, double green, double blue) {
    return 0.299 * red + 0.587 * green + 0.114 * blue;
}

// The area within a picture of this size; empty when nothing of it lies inside.
QRect Clamped(const QRect& area, int width, int height) {
    // Normalising first lets a rectangle dragged right to left or upwards count. An area from x =
    // -10 with width 30 leaves columns 0 to 19.
    return area.normalized().intersected(QRect(0, 0, width, height));
}

// Low byte first: 0x34, 0x12 reads as 0x1234. Reading bytewise needs no alignment.
std::uint16_t Sample16(const std::uint8_t* at) {
    return std::uint16_t(at[0] | (at[1] << 8));
}

} // namespace

bool GreyLevelMeasurable(const PackedDib& image) {
    if (!image || image.header()->biCompression != BI_RGB)
        return false;
    const int bits = image.bitCount();
    return bits == 8 || bits == 24 || bits == 32 || dib_is_deep_color(bits);
}

std::optional<double> MeanGreyLevel(const PackedDib& image, const QRect& area) {
    if (!GreyLevelMeasurable(image))
        return std::nullopt;
    const int width = image.width();
    const int height = std::abs(image.height());
    const QRect r = Clamped(area, width, height);
    if (r.isEmpty())
        return std::nullopt;
    const bool bottomUp = image.height() > 0;
    const int bits = image.bitCount();
    const RGBQUAD* table = image.colorTable();
    const int colours = int(image.colorCount());
    // Without a colour table the clamped index below would be -1.
    if (bits == 8 && colours == 0)
        return std::nullopt;
    double sum = 0;
    // QRect's bottom() and right() are the last line and column inside, hence <=.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const std::uint8_t* row = image.row(bottomUp ? height - 1 - y : y);
        for (int x = r.left(); x <= r.right(); ++x) {
            if (bits == 8) {
                const RGBQUAD& c = table[std::min<int>(row[x], colours - 1)];
                // With 16 colours, a sample of 200 reads entry 15.
                sum += Luma(c.rgbRed, c.rgbGreen, c.rgbBlue);
            } else if (bits == 24 || bits == 32) {
                const std::uint8_t* p = row + std::size_t(x) * std::size_t(bits / 8);
                sum += Luma(p[2], p[1], p[0]);
            } else {
                // Every deep colour depth is read as three 16-bit words per pixel, in the order
                // blue, green, red.
                const std::uint8_t* p = row + std::size_t(x) * 6;
                sum += Luma(Sample16(p + 4), Sample16(p + 2), Sample16(p));
            }
        }
    }
    return sum / (double(r.width()) * double(r.height()));
}

std::optional<double> MeanGreyLevel(const CameraFrame& frame, const QRect& area) {
    const QRect r = Clamped(area, frame.width, frame.height);
    // The buffer must hold every full row before the loops below index into it.
    if (r.isEmpty() || frame.pixels.size() < frame.stride * std::size_t(frame.height))
        return std::nullopt;
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const std::uint8_t* row = frame.row(y);
        for (int x = r.left(); x <= r.right(); ++x) {
            switch (frame.format) {
            case PixelFormat::RGB24: {
                const std::uint8_t* p = row + std::size_t(x) * 3;
                sum += Luma(p[2], p[1], p[0]);
                break;
            }
            case PixelFormat::RGB48: {
                const std::uint8_t* p = row + std::size_t(x) * 6;
                sum += Luma(Sample16(p + 4), Sample16(p + 2), Sample16(p));
                break;
            }
            // Raw samples are averaged as they stand, without interpolating the mosaic.
            case PixelFormat::RAW8:
            case PixelFormat::MONO8:
                sum += row[x];
                break;
            case PixelFormat::RAW16:
            case PixelFormat::MONO16:
                sum += Sample16(row + std::size_t(x) * 2);
                break;
            }
        }
    }
    return sum / (double(r.width()) * double(r.height()));
}

// The three values change together under the lock, so no frame is measured with the old area and
// posted to the new receiver.
void LiveGreyLevel::Set(const QRect& area, QObject* receiver, int message) {
    std::lock_guard lock(mutex_);
    area_ = area;
    receiver_ = receiver;
    message_ = message;
}

bool LiveGreyLevel::Active() const {
    std::lock_guard lock(mutex_);
    return receiver_ != nullptr;
}

void LiveGreyLevel::OnFrame(const CameraFrame& frame) {
    std::lock_guard lock(mutex_);
    if (!receiver_)
        return;
    const std::optional<double> level = MeanGreyLevel(frame, area_);
    // A level of 127.46 is posted as 1275.
    PostScopeMessage(receiver_, message_, level ? std::intptr_t(std::lround(*level * 10)) : 0);
}
