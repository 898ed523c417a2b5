// The camera window's batch recording (F10): a series of recordings of the live video, each named
// afresh and started after a fixed wait (timer 66) once the one before it ended.

#include "camera/ui/camera_window_batch.h"

#include "camera/ui/camera_live_window.h"
#include "camera/ui/camera_window_recording.h"
#include "camera/ui/camera_window_time_lapse.h"

#include "camera/camera_status_texts.h"
#include "camera/capture_recorder.h"
#include "camera/ui/camera_host_services.h"
#include "files/auto_names.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QDateTime>

#include <algorithm>

namespace {

// An empty slot means that the real path runs: OnNextBatchTimer calls the slot's function when one
// is set and StartBatchMember otherwise.
std::function<void(CameraLiveWindow&)>& BatchStarterSlot() {
    static std::function<void(CameraLiveWindow&)> starter;
    return starter;
}

} // namespace

BatchRecordPlan ReadBatchRecordPlan(const Profile& profile) {
    return BatchRecordPlan{settings::Get(profile, settings::kBatchRecordCount),
                           settings::Get(profile, settings::kBatchRecordInterval)};
}

// The same command ends a running batch or starts one; a refused start leaves the state untouched.
void CameraBatchRecording::ToggleBatchRecording() {
    if (state().batchRecordingActive) {
        // The batch ends before its recording is stopped: with batchRecordingActive already false,
        // OnBatchRecordingEnded ignores the end of that recording and arms no further one.
        EndBatchRecording();
        if (live_->Recording())
            window_.recording().FinishRecording(CaptureRecorder(state().capture).Stop());
        return;
    }
    if (!window_.recording().CanStartRecording() || state().sourceKind != int(CameraSourceKind::UsbCamera))
        return;
    state().batchRecordingActive = true;
    // The plan is read once here, so a profile changed during the series does not alter its count
    // or wait.
    batch_ = BatchProgress{ReadBatchRecordPlan(AppProfile()), 0, 0, false};
    StartBatchMember();
}

void CameraBatchRecording::StartBatchMember() {
    QString path;
    int timeLimit = 0;
    int frameLimit = 0;
    if (MakeRecordFileName(&path, &timeLimit, &frameLimit, false, {}))
        window_.recording().StartRecording(path, timeLimit, frameLimit);
    // The flag follows what the session reports after the attempt, so a recording that did not
    // start is never counted as done.
    batch_.recording = live_->Recording();
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    RefreshCameraCommandStates();
}

void CameraBatchRecording::OnBatchRecordingEnded(std::intptr_t wParam) {
    // Each recording of the batch counts once, whether a limit or Record ended it.
    if (!state().batchRecordingActive || wParam != 1 || live_->Recording() || !batch_.recording)
        return;
    // Clearing the flag first makes a repeated report of the same end fail the test above, so done
    // rises by one per recording. With a count of 3 and an interval of 10, the first two ends each
    // arm a 10000 ms wait, and the third brings done to 3 and ends the batch.
    batch_.recording = false;
    batch_.done += 1;
    if (batch_.done < batch_.plan.count) {
        batch_.waitStartMs = QDateTime::currentMSecsSinceEpoch();
        ArmNextBatchRecording(batch_.plan.intervalSeconds);
        return;
    }
    EndBatchRecording();
}

// Resetting batch_ also zeroes the plan and the count that BatchRecordingsDone and BatchPlan
// report, so both read as empty once a batch is over.
void CameraBatchRecording::EndBatchRecording() {
    state().batchRecordingActive = false;
    window_.KillWindowTimer(CameraTimer::BatchRecord);
    batch_ = {};
    RefreshCameraCommandStates();
}

QString CameraBatchRecording::BatchWaitText() {
    QString folder;
    // A record folder that cannot be made shows no free space.
    const double free = window_.recording().RecordingFreeGiB(
        ResolveSaveDirectory(settings::kRecordFolder, &folder) ? folder : QString(), true);
    // This is wall-clock time, so a clock set back can make it negative; the text then shows 0.
    // Whole seconds are shown: 2500 ms reads as 2.
    const qint64 waitedMs = QDateTime::currentMSecsSinceEpoch() - batch_.waitStartMs;
    return BatchWaitStatusText(unsigned(batch_.done), unsigned(batch_.plan.count),
                               unsigned(std::max<qint64>(waitedMs / 1000, 0)),
                               unsigned(batch_.plan.intervalSeconds), free);
}

void CameraBatchRecording::SetNextBatchRecordingStarterForTesting(
    std::function<void(CameraLiveWindow&)> starter) {
    BatchStarterSlot() = std::move(starter);
}

// A negative interval counts as no wait. The longest planned one, 36000 s, gives 36000000 ms,
// which still fits an int.
void CameraBatchRecording::ArmNextBatchRecording(int intervalSeconds) {
    window_.StartWindowTimer(CameraTimer::BatchRecord, std::max(0, intervalSeconds) * 1000);
}

void CameraBatchRecording::OnNextBatchTimer() {
    // Stopped before any test, so one arming gives one start at most, whatever the tests below
    // decide.
    window_.KillWindowTimer(CameraTimer::BatchRecord);
    const bool mayRecord = state().batchRecordingActive && state().capture &&
                           window_.kind() == FrameKind::Video && live_->Previewing() &&
                           !state().stillPending && !window_.timeLapse().run().active &&
                           !live_->Recording() && !live_->Broadcasting() &&
                           state().sourceKind == int(CameraSourceKind::UsbCamera);
    if (!mayRecord)
        return;
    if (BatchStarterSlot())
        BatchStarterSlot()(window_);
    else if (batch_.done < batch_.plan.count)
        StartBatchMember();
}
