#pragma once
// The camera window's time lapse: one frame every N seconds or every frame, up to a number of shots,
// each written by the background save queue; a shot that cannot be written pauses the series and
// asks the user once.

#include "camera/time_lapse.h"
#include "camera/ui/camera_window_part.h"

#include <QString>

#include <functional>

class CameraTimeLapse : private CameraWindowPart {
public:
    explicit CameraTimeLapse(CameraLiveWindow& window) : CameraWindowPart(window) {}

    // Asks whether a paused time lapse goes on (true) or stops; the default is a box over the main
    // window with the two choices.
    using ResumeQuestion = std::function<bool(const QString& text)>;
    static void SetResumeQuestion(ResumeQuestion question);

    // Stops the series running or asks for one and starts it.
    void ToggleTimeLapse();
    void StopTimeLapse();
    // One shot of the series: timer 3, or each frame event of an every-frame series.
    void OnTimeLapseTick();
    const TimeLapseRun& run() const { return timeLapse_; }
    // A background writer could not write path: a file of the running series pauses it and asks
    // the user once; true when the failure was the series' (nothing more is to be said). writeError:
    // the error the write met (errno; 0 when not known).
    bool OnSaveFailed(const QString& path, int writeError = 0);

private:
    TimeLapseRun timeLapse_;
};
