#pragma once
// Where a camera window tells which camera streams now, for the live histogram pane: offered through
// the module host by whoever shows that pane.

class NativeCameraInterface;

class LiveHistogramTarget {
public:
    virtual ~LiveHistogramTarget() = default;
    // The camera a camera window started (null when it stopped) and its CameraSourceKind.
    virtual void SetHistogramCamera(NativeCameraInterface* camera, int sourceKind) = 0;
};

// Tells the offered target, if any.
void TellLiveHistogramCamera(NativeCameraInterface* camera, int sourceKind);
