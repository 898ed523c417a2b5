#pragma once
// Autofocus of the simulated camera's focus motor: a hill climb on the sharpness of the frames
// (their gradient energy, the mean squared Sobel response over the centre of the frame). The search
// steps the motor one way while the sharpness grows, turns back with half the step when it falls,
// and ends at the sharpest position once the step is small; a picture whose sharpness hardly changes
// over the search (a featureless zone) ends it as out of focus. In continuous mode a focused search
// starts again when the sharpness falls well below what it was at focus.

#include "sdk/camera/camera_frame.h"

enum class SimFocusState { Idle = 0, Searching = 1, Focused = 2, OutOfFocus = 3 };

class SimAutofocus {
public:
    static constexpr int kMinPosition = 0;
    static constexpr int kMaxPosition = 1000;

    // Starts a search from the motor's position; gives the first target.
    int Start(int position, bool continuous);
    void Stop();
    // The sharpness of a frame taken with the motor at `position`; gives the motor's next target.
    int OnFrame(int position, double sharpness);
    SimFocusState state() const { return state_; }
    bool running() const { return state_ == SimFocusState::Searching || continuous_; }

private:
    int Finish();

    SimFocusState state_ = SimFocusState::Idle;
    bool continuous_ = false;
    int step_ = 0;
    int direction_ = 1;
    int bestPosition_ = 0;
    double bestSharpness_ = -1;
    double lowestSharpness_ = 0;
    double focusedSharpness_ = 0;
    int frames_ = 0;
};

// The gradient energy of the frame's centre (half its width and height).
double FrameSharpness(const CameraFrame& frame);
