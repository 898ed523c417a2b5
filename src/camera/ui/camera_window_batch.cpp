// The camera window's batch recording (F10): a series of recordings of the live video, each named
// afresh and started after a fixed wait (timer 66) once the one before it ended.

#include "camera/ui/camera_window.h"

#include "camera/capture_recorder.h"
#include "camera/ui/camera_host_services.h"
#include "files/auto_names.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QDateTime>

BatchRecordPlan ReadBatchRecordPlan(const Profile& profile) {
    return BatchRecordPlan{settings::Get(profile, settings::kBatchRecordCount),
                           settings::Get(profile, settings::kBatchRecordInterval)};
}

void CameraWindowController::ToggleBatchRecording() {
    if (state().batchRecordingActive) {
        EndBatchRecording();
        if (live_->Recording())
            FinishRecording(CaptureRecorder(state().capture).Stop());
        return;
    }
    if (!CanStartRecording() || state().sourceKind != int(CameraSourceKind::UsbCamera))
        return;
    state().batchRecordingActive = true;
    batch_ = BatchProgress{ReadBatchRecordPlan(AppProfile()), 0, 0, false};
    StartBatchMember();
}

void CameraWindowController::StartBatchMember() {
    QString path;
    int timeLimit = 0;
    int frameLimit = 0;
    if (MakeRecordFileName(&path, &timeLimit, &frameLimit, false, {}))
        StartRecording(path, timeLimit, frameLimit);
    batch_.recording = live_->Recording();
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    RefreshCameraCommandStates();
}

void CameraWindowController::OnBatchRecordingEnded(std::intptr_t wParam) {
    // Each recording of the batch counts once, whether a limit or Record ended it.
    if (!state().batchRecordingActive || wParam != 1 || live_->Recording() || !batch_.recording)
        return;
    batch_.recording = false;
    batch_.done += 1;
    if (batch_.done < batch_.plan.count) {
        batch_.waitStartMs = QDateTime::currentMSecsSinceEpoch();
        ArmNextBatchRecording(batch_.plan.intervalSeconds);
        return;
    }
    EndBatchRecording();
}

void CameraWindowController::EndBatchRecording() {
    state().batchRecordingActive = false;
    KillWindowTimer(CameraTimer::BatchRecord);
    batch_ = {};
    RefreshCameraCommandStates();
}
