// The pixel formats and frame sizes of a V4L2 device, and the switch to another while it streams.

#include "sdk/capture/v4l2_device.h"

#include <linux/videodev2.h>

std::vector<V4l2FrameSize> V4l2FrameSizes(V4l2Io& io, int fd, std::uint32_t fourcc) {
    std::vector<V4l2FrameSize> sizes;
    // The driver ends the list by failing the call; the bound stops one that never does.
    for (std::uint32_t i = 0; i < 256; ++i) {
        v4l2_frmsizeenum size{};
        size.index = i;
        size.pixel_format = fourcc;
        if (io.Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) != 0)
            break;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.push_back({int(size.discrete.width), int(size.discrete.height)});
        } else {
            // Continuous ranges come this way too, as they fill the same stepwise fields.
            sizes.push_back({int(size.stepwise.max_width), int(size.stepwise.max_height)});
            break; // a range lists itself once
        }
    }
    return sizes;
}

// Empty before the device is open. A size offered in two pixel formats appears once for each.
std::vector<VideoFormatChoice> V4l2Source::Formats() {
    std::vector<VideoFormatChoice> choices;
    if (fd_ < 0)
        return choices;
    for (std::uint32_t i = 0; i < 64; ++i) {
        v4l2_fmtdesc desc{};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (io_->Ioctl(fd_, VIDIOC_ENUM_FMT, &desc) != 0)
            break;
        if ((desc.flags & V4L2_FMT_FLAG_EMULATED) || !IsConvertedV4l2Format(desc.pixelformat))
            continue;
        for (const V4l2FrameSize& size : V4l2FrameSizes(*io_, fd_, desc.pixelformat))
            if (size.width > 0 && size.height > 0)
                choices.push_back({desc.pixelformat, size.width, size.height});
    }
    return choices;
}

bool V4l2Source::Choose(const VideoFormatChoice& choice) {
    if (fd_ < 0 || !IsConvertedV4l2Format(choice.fourcc) || choice.width <= 0 || choice.height <= 0)
        return false;
    // The buffers are sized for the old format: streaming stops for the switch and starts again.
    const bool streaming = running_;
    // Kept here because Start needs the callback handed in again.
    FrameCallback onFrame = onFrame_;
    if (streaming)
        Stop();
    const V4l2Format before = format_;
    const bool switched = SetFormat({choice.fourcc, choice.width, choice.height});
    // The driver refused the new format, so the old one is requested again before streaming
    // resumes.
    if (!switched)
        SetFormat(before);
    // Streaming resumes after a refusal as well, so the caller gets false while frames go on in
    // the old format. False also comes back when the format changed but the restart failed. Frame
    // numbers continue across the switch.
    if (streaming && !Start(std::move(onFrame)))
        return false;
    return switched;
}
