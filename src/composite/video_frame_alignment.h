#pragma once
// Alignment of video frames to the first one for stacking: a steady subject moves only by the
// camera's shake, so each frame's shift is found by band-limited phase correlation of its grey
// picture (edf_phase_correlation.h) and taken out by bilinear resampling. Far faster than an
// iterative affine fit, and exact to a fraction of a pixel on noisy frames.

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>

class EdfPhaseReference;

class VideoFrameAligner {
public:
    // reference: 24-bit rows (blue, green, red) padded to 4 bytes.
    VideoFrameAligner(const std::uint8_t* reference, int width, int height);
    ~VideoFrameAligner();
    VideoFrameAligner(const VideoFrameAligner&) = delete;
    VideoFrameAligner& operator=(const VideoFrameAligner&) = delete;

    // Moves `frame` (same layout) onto the reference in place; false, leaving it as it was, when the
    // two do not match well enough to tell the shift.
    bool AlignInPlace(std::uint8_t* frame);

private:
    cv::Mat GreyOf(const std::uint8_t* rows) const;

    int width_, height_;
    double factor_; // matching size / frame size
    std::unique_ptr<EdfPhaseReference> reference_;
    cv::Mat aligned_;
};
