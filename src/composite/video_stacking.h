#pragma once
// Image stacking of a video: every frame aligned to the first, then the mean of them all, which lowers
// random noise by the square root of their number. Frames of another size than the first and frames
// that cannot be aligned are left out; fewer than two frames make no stack. Runs as a background
// job; the owner reads the outcome once the worker has ended.

#include "composite/process_context.h"
#include "image/packed_dib.h"

#include <string>

enum class VideoStackStatus : int { Done = 0, OpenFailed, NoFrames, Cancelled };

class VideoStackJob final : public ProcessContextBase {
public:
    // path in the file system's own bytes.
    explicit VideoStackJob(std::string path) : path_(std::move(path)) {}
    ~VideoStackJob() override;

    VideoStackStatus Status() const { return status_; }
    int FramesStacked() const { return frames_; }
    PackedDib TakeResult() { return std::move(result_); }

protected:
    void Process(const std::function<void(int percent)>& report) override;

private:
    std::string path_;
    VideoStackStatus status_ = VideoStackStatus::OpenFailed;
    int frames_ = 0;
    PackedDib result_;
};
