#pragma once
// The camera window's recording on demand (Record, F9): a SER, AVI or MP4 file of the live video
// written by the capture library, and the video pane's text of its time, frames, file size, the
// free space of its disk and the frames dropped.

#include "camera/ui/camera_window_part.h"

#include <QString>

#include <cstdint>

struct VcoreRecordStatus;

class CameraRecording : private CameraWindowPart {
public:
    explicit CameraRecording(CameraLiveWindow& window) : CameraWindowPart(window) {}

    // Starts a recording of the live video, or stops the one running.
    void ToggleRecording();
    bool CanStartRecording() const;
    void StartRecording(const QString& path, int timeLimit, int frameLimit);
    void FinishRecording(const VcoreRecordStatus& status);
    // The video pane's recording text; a recording that a write error ended is finished and reported.
    void UpdateRecordingStatus();
    // The capture-state message (msg::MSG_CAPTURE_STATE to the view): 1 when a recording ended.
    void OnCaptureStateChanged(std::intptr_t wParam);
    // The file being recorded; empty while none is.
    const QString& path() const { return recordPath_; }
    // Stopping the source finished its recording.
    void ForgetPath() { recordPath_.clear(); }
    // The free space of the disk of folder in GiB, read again when asked to or not read yet.
    double RecordingFreeGiB(const QString& folder, bool reread);

private:
    // Outside the astronomy mode the capture library names the recording from the record settings.
    void StartLibraryNamedRecording();
    // The running recording's limits and the free-space reading of its disk (-1 until read).
    void ResetRecordingStatus(int timeLimit, int frameLimit);

    QString recordPath_;
    struct RecordingStatusCache {
        int timeLimit = 0, frameLimit = 0;
        double freeGiB = -1;
        unsigned ticks = 0;
    } recordingStatus_;
};
