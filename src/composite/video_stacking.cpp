/*
 * Builds one still from a video in a background job. Process copies each usable frame into packed
 * rows, has the aligner shift it onto the first usable one, and adds it to running sums that are
 * divided by frames_ at the end. The owner reads status_, frames_ and result_ only after the
 * worker has ended.
 */
#include "composite/video_stacking.h"

#include "composite/video_frame_alignment.h"
#include "composite/video_stack_average.h"
#include "sdk/capture/video_file_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

VideoStackJob::~VideoStackJob() {
    // The worker reads this object's members: it ends before they go.
    RequestCancel();
    // Waiting in the base destructor would be too late, since this class's members are gone by
    // then.
    while (!WaitFor(50)) {
    }
}

namespace {

// One frame as packed 24-bit rows (the matcher's layout); false for another size or format.
bool CopyFrame(const CameraFrame& frame, int width, int height, std::vector<std::uint8_t>& into) {
    if (frame.width != width || frame.height != height || frame.format != PixelFormat::RGB24)
        return false;
    // Rows are padded to 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const std::size_t stride = dib_stride(width, 24);
    into.resize(stride * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(into.data() + std::size_t(y) * stride, frame.row(y), std::size_t(width) * 3);
    return true;
}

void Accumulate(const std::vector<std::uint8_t>& rows, int width, int height,
                std::vector<std::uint32_t>& sum) {
    const std::size_t stride = dib_stride(width, 24);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.data() + std::size_t(y) * stride;
        // The sums are unpadded, so at width 5 they advance 15 entries per row while the frame
        // advances 16 bytes.
        std::uint32_t* acc = sum.data() + std::size_t(y) * std::size_t(width) * 3;
        for (int i = 0; i < width * 3; ++i)
            acc[i] += row[i];
    }
}

} // namespace

void VideoStackJob::Process(const std::function<void(int percent)>& report) {
    VideoFileReader reader;
    if (reader.Open(path_) != 0)
        return; // OpenFailed
    const int width = reader.Width(), height = reader.Height();
    const MediaTime duration = reader.Duration();
    std::vector<std::uint32_t> sum(std::size_t(width) * std::size_t(height) * 3, 0);
    std::vector<std::uint8_t> work;
    std::unique_ptr<VideoFrameAligner> aligner;
    CameraFrame frame;
    MediaTime time = 0;
    while (reader.ReadFrame(frame, &time)) {
        if (cancelled()) {
            status_ = VideoStackStatus::Cancelled;
            return;
        }
        if (!CopyFrame(frame, width, height, work))
            continue;
        // The first usable frame becomes the reference and is summed unshifted.
        if (!aligner) {
            aligner = std::make_unique<VideoFrameAligner>(work.data(), width, height);
        } else if (!aligner->AlignInPlace(work.data())) {
            continue; // a frame that cannot be aligned to the first would blur the mean
        }
        Accumulate(work, width, height, sum);
        // This is the divisor of the mean, so it must rise exactly once per Accumulate.
        ++frames_;
        // Time 30 of 120 reports 24; 100 is kept for the finished mean.
        if (report && duration > 0)
            report(int(std::clamp<MediaTime>(99 * time / duration, 0, 99)));
    }
    // One frame is no stack.
    if (frames_ < 2) {
        status_ = VideoStackStatus::NoFrames;
        return;
    }
    result_ = MeanOfFrameSums(sum, frames_, width, height);
    status_ = result_ ? VideoStackStatus::Done : VideoStackStatus::NoFrames;
    if (report)
        report(100);
}
