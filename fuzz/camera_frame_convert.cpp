// A camera's frame buffers: a V4L2 buffer of any format and size the device announces into a colour
// frame, and raw frames of every pixel format through the display conversions.
// Input: a format choice, width and height (2 bytes each, kept small), then the buffer's bytes.
#include "image/packed_dib.h"
#include "sdk/capture/frame_convert.h"
#include "sdk/capture/v4l2_device.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kFourccs[] = {V4L2_PIX_FMT_YUYV,  V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_GREY,
                                      V4L2_PIX_FMT_RGB24, V4L2_PIX_FMT_BGR24, V4L2_PIX_FMT_UYVY};
constexpr PixelFormat kFormats[] = {PixelFormat::RGB24, PixelFormat::RGB48, PixelFormat::RAW8,
                                    PixelFormat::RAW16, PixelFormat::MONO8, PixelFormat::MONO16};
constexpr std::uint32_t kMosaics[] = {kFourCC_RGGB, kFourCC_GRBG, kFourCC_GBRG, kFourCC_BGGR, 0};
constexpr int kDepths[] = {8, 10, 12, 14, 16, 0, 17};

void ShowFrame(const CameraFrame& frame, std::uint8_t shownBy) {
    (void)FrameToDisplayImage(frame);
    QImage picture;
    (void)FrameToDisplayPicture(frame, QSize(1 + shownBy % 97, 1 + shownBy / 3), picture);
    (void)Colour8Of(frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6)
        return 0;
    const std::uint8_t choice = data[0];
    // Up to 1023 x 1023: the size a device announces is its own, the checks must hold for any.
    const int width = ((data[1] << 8) | data[2]) & 0x3ff;
    const int height = ((data[3] << 8) | data[4]) & 0x3ff;
    const std::uint8_t shownBy = data[5];
    data += 6;
    size -= 6;

    if (choice & 0x80) {
        // A raw frame as a source delivers it: the bytes fill as much of it as they cover.
        if (width == 0 || height == 0)
            return 0;
        CameraFrame frame;
        frame.Reshape(width, height, kFormats[choice % std::size(kFormats)],
                      kDepths[(choice / 8) % std::size(kDepths)]);
        frame.bayer = kMosaics[(choice / 2) % std::size(kMosaics)];
        std::memcpy(frame.pixels.data(), data, std::min(size, frame.pixels.size()));
        ShowFrame(frame, shownBy);
        return 0;
    }
    const V4l2Format format{kFourccs[choice % std::size(kFourccs)], width, height};
    CameraFrame frame;
    if (ConvertV4l2Buffer(format, data, size, frame))
        ShowFrame(frame, shownBy);
    return 0;
}
