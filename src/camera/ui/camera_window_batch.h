#pragma once
// The camera window's batch recording (F10): a series of recordings of the live video, each named
// afresh and started after a fixed wait (timer 66) once the one before it ended.

#include "camera/ui/camera_window_part.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>

class Profile;

// A batch recording's series: how many recordings (2..10000) and the wait between them (seconds,
// 0..36000), read from the profile with their clamps.
struct BatchRecordPlan {
    int count = 0;
    int intervalSeconds = 0;
};
BatchRecordPlan ReadBatchRecordPlan(const Profile& profile);

class CameraBatchRecording : private CameraWindowPart {
public:
    explicit CameraBatchRecording(CameraLiveWindow& window) : CameraWindowPart(window) {}

    // Starts a series of recordings, or ends the one running.
    void ToggleBatchRecording();
    // A recording of the running batch ended: the next waits for timer 66, or the batch is done.
    void OnBatchRecordingEnded(std::intptr_t wParam);
    int BatchRecordingsDone() const { return batch_.done; }
    const BatchRecordPlan& BatchPlan() const { return batch_.plan; }
    // Timer 66 (a one-shot timer armed at the end of a recording of a batch) starts the next one
    // when the window may record; a test may put a starter of its own.
    static void SetNextBatchRecordingStarterForTesting(std::function<void(CameraLiveWindow&)> starter);
    void ArmNextBatchRecording(int intervalSeconds);
    void OnNextBatchTimer();
    // The video pane between two recordings: the recordings done, the wait and the free space.
    QString BatchWaitText();
    // The number within the batch of the recording running (from 1).
    int RecordingNumber() const { return batch_.done + 1; }

private:
    void StartBatchMember();
    void EndBatchRecording();

    struct BatchProgress {
        BatchRecordPlan plan;
        int done = 0;
        qint64 waitStartMs = 0; // when the wait for the next recording began
        bool recording = false; // a recording of the batch runs and is not counted yet
    } batch_;
};
