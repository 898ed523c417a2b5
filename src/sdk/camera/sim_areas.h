#pragma once
// The measuring areas of the simulated camera and the measurements made in them: auto exposure
// meters the exposure area, one-push white balance makes the white-balance area neutral, one-push
// black balance sets the black level from the black-balance area. Only pixels inside an area count.
// Areas are kept in pixels of the current resolution before ROI, binning, flips and rotation; a
// delivered frame shows the sensor through all of these, so each measurement first finds the area
// in the frame (SimFrameLayout).

#include "sdk/camera/camera_frame.h"
#include "sdk/camera/native_camera.h"

#include <opencv2/core.hpp>

#include <array>
#include <functional>
#include <mutex>

enum class SimAreaKind { WhiteBalance = 0, Exposure = 1, BlackBalance = 2 };

// How the camera's read-out turns sensor pixels into a delivered frame.
struct SimFrameLayout {
    int width = 0, height = 0; // the current resolution
    cv::Rect roi;              // in the resolution's pixels; empty for the whole sensor
    int binning = 1;
    bool hflip = false, vflip = false;
    int rotation = 0; // degrees clockwise
};

// Where a sensor area lies in the delivered frame, clipped to it (empty when it is not shown).
cv::Rect AreaInFrame(const CameraAreaRect& area, const SimFrameLayout& layout);

// Mean of each channel inside the rectangle, as fractions of full scale, in the frame's channel
// order (blue, green, red for colour); every step-th pixel in each direction.
cv::Vec3d AreaMean(const CameraFrame& frame, const cv::Rect& inFrame, int step);

// The white-balance temperature and tint whose gains (gainsOf) make a colour neutral. `balanced` is
// a mean measured under the gains of (temperature, tint); black is the offset in it (fractions of
// full scale, per channel).
void NeutralWhiteBalance(const cv::Vec3d& balanced, const cv::Vec3d& black,
                         const std::function<cv::Vec3d(int temperature, int tint)>& gainsOf, int* temperature,
                         int* tint);

// The three areas; an area never set is the whole resolution. Thread-safe.
class SimAreaSet {
public:
    // Takes an area lying inside the resolution with left < right and top < bottom; else negative.
    int Put(SimAreaKind kind, const CameraAreaRect& area, int width, int height);
    // The area the camera measures in.
    CameraAreaRect Get(SimAreaKind kind, int width, int height) const;
    // A new resolution forgets the areas.
    void Reset();

private:
    mutable std::mutex mutex_;
    std::array<CameraAreaRect, 3> areas_{};
};
