#pragma once
// The live stitcher: places each camera frame of a moving stage on a growing canvas. A frame's
// move against the last placed frame comes from phase correlation (Kuglin and Hines, 1975) on a
// reduced grey copy, then against the painted canvas at that place; the frame is pasted at its
// sub-pixel place with feathered edges so seams between frames fade.

#include <opencv2/core.hpp>

// What the border of the live frame tells the user (the values select the status icon too).
enum class LiveStitchStatus { None = 0, Placed = 1, Uncertain = 2, Lost = 3 };

struct LiveStitchUpdate {
    cv::Size canvas;        // the canvas after this frame
    cv::Point frameTopLeft; // where the frame lies on the canvas
    LiveStitchStatus status = LiveStitchStatus::None;
    double matchPercent = -1; // how well the frame matched the last one; below 0 when not measured
    bool contentChanged = false;
    bool sizeChanged = false;
    // The frame lay wholly on canvas painted before: only moving the stage expands the picture.
    bool nothingNew = false;
};

class LiveStitcher {
public:
    // The canvas starts at four times the frame in each direction, the first frame in its middle.
    explicit LiveStitcher(cv::Size frame);

    // Places one 8-bit BGR frame of the size given at construction; other sizes are ignored.
    LiveStitchUpdate Feed(const cv::Mat& frame);

    const cv::Mat& Canvas() const { return canvas_; }
    cv::Size FrameSize() const { return frame_; }
    // The panorama: the painted part of the canvas when cropping, else the whole canvas; empty
    // when no frame was placed.
    cv::Mat Panorama(bool autoCrop) const;

private:
    cv::Mat Reduced(const cv::Mat& frame) const;
    cv::Point2d AgainstCanvas(const cv::Mat& grey, cv::Point2d predicted) const;
    void GrowToHold(cv::Rect place, LiveStitchUpdate& update);
    void Paste(const cv::Mat& frame, cv::Point2d at);

    cv::Size frame_;
    int reduction_ = 1;
    cv::Mat canvas_;
    cv::Mat covered_;      // 8-bit: 255 where a frame was pasted
    cv::Mat feather_;      // 32-bit float weight of a new frame over painted canvas, 1 in the middle
    cv::Rect unfeathered_; // where that weight is 1
    cv::Mat window_;       // Hanning window of the reduced frame
    cv::Mat lastGrey_;     // the last placed frame, reduced
    cv::Point2d position_;
    bool placedAny_ = false;
};
