#pragma once
// The camera window's exposure progress: while a USB camera takes exposures of 3 s or more (the
// exposure times its frame multiplier), the exposure pane (31263) shows the time elapsed of the one
// under way, as text, tooltip and a progress bar. Each delivered frame starts the next exposure's
// clock.

#include "camera/ui/camera_window_part.h"

#include <QtGlobal>

class CameraExposureProgress : private CameraWindowPart {
public:
    explicit CameraExposureProgress(CameraLiveWindow& window) : CameraWindowPart(window) {}

    // An exposure of that length (0 ends the display) starts now.
    void BeginExposureProgress(unsigned microseconds);
    void UpdateExposureProgress();
    // A delivered frame ended one exposure and started the next.
    void OnFrameDelivered();

private:
    struct ExposureProgress {
        unsigned tenths = 0, multiplier = 1;
        qint64 startMs = 0;
    } exposure_;
};
