#include "composite/video_stacking.h"

#include "sdk/capture/video_file_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

VideoStackJob::~VideoStackJob() {
    // The worker reads this object's members: it ends before they go.
    RequestCancel();
    while (!WaitFor(50)) {
    }
}

void VideoStackJob::Process(const std::function<void(int percent)>& report) {
    VideoFileReader reader;
    if (reader.Open(path_) != 0)
        return; // OpenFailed
    const int width = reader.Width(), height = reader.Height();
    const MediaTime duration = reader.Duration();
    std::vector<std::uint32_t> sum(std::size_t(width) * std::size_t(height) * 3, 0);
    CameraFrame frame;
    MediaTime time = 0;
    while (reader.ReadFrame(frame, &time)) {
        if (cancelled()) {
            status_ = VideoStackStatus::Cancelled;
            return;
        }
        if (frame.width != width || frame.height != height)
            continue;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = frame.row(y);
            std::uint32_t* acc = sum.data() + std::size_t(y) * std::size_t(width) * 3;
            for (int i = 0; i < width * 3; ++i)
                acc[i] += row[i];
        }
        ++frames_;
        if (report && duration > 0)
            report(int(std::clamp<MediaTime>(99 * time / duration, 0, 99)));
    }
    if (frames_ == 0) {
        status_ = VideoStackStatus::NoFrames;
        return;
    }
    // A fresh 24-bit header: the video's own format says nothing about the still.
    result_ = PackedDib::Create(width, height, 24);
    const std::uint32_t half = std::uint32_t(frames_ / 2);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* acc = sum.data() + std::size_t(y) * std::size_t(width) * 3;
        std::uint8_t* out = result_.topRow(y);
        for (int i = 0; i < width * 3; ++i)
            out[i] = std::uint8_t((acc[i] + half) / std::uint32_t(frames_));
    }
    status_ = VideoStackStatus::Done;
    if (report)
        report(100);
}
