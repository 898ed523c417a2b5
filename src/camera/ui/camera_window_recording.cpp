// The camera window's recording on demand (Record, F9): a SER, AVI or MP4 file of the live video
// written by the capture library, and the video pane's text of its time, frames, file size, the
// free space of its disk and the frames dropped (between a batch's recordings, the wait).

#include "camera/ui/camera_window_recording.h"

#include "camera/ui/camera_live_window.h"
#include "camera/ui/camera_window_batch.h"

#include "camera/camera_status_texts.h"
#include "camera/capture_recorder.h"
#include "camera/disk_free_space.h"
#include "camera/library_named_recording.h"
#include "camera/ui/camera_host_services.h"
#include "config/app_identity.h"
#include "files/auto_names.h"
#include "platform/activity_flags.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr unsigned kVideoPane = status_pane::Video;

// The file being written, in mebibytes (whole kibibytes, as the recorders count them).
double FileMiB(const QString& path) {
    std::error_code error;
    const std::uintmax_t bytes = std::filesystem::file_size(path.toStdString(), error);
    return error ? 0.0 : double(bytes / 1024) / 1024.0;
}

} // namespace

void CameraRecording::ToggleRecording() {
    HVCORE capture = state().capture;
    if (!capture)
        return;
    if (live_->Recording()) {
        FinishRecording(CaptureRecorder(capture).Stop());
        // A batch's recording stopped by hand counts as done; the batch goes on after its wait.
        window_.batch().OnBatchRecordingEnded(1);
        return;
    }
    if (!CanStartRecording())
        return;
    if (!Identity().astronomyMode) {
        StartLibraryNamedRecording();
        return;
    }
    QString path;
    int timeLimit = 0;
    int frameLimit = 0;
    if (!MakeRecordFileName(&path, &timeLimit, &frameLimit, false, {}))
        return;
    StartRecording(path, timeLimit, frameLimit);
}

void CameraRecording::StartLibraryNamedRecording() {
    RecordSettings& block = TheRecordSettings();
    FillRecordSettings(block, TheCaptureNaming());
    UseRecordEncodingOfProfile(AppProfile());
    const int result = ::StartLibraryNamedRecording(state().capture, block, AppProfile());
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    if (result < 0) {
        // A cancelled prompt is the user's choice, not a failure.
        if (result != kVcoreRecordCancelled)
            ShowFailure(lngx_string("ids_recordfail")
                            .arg(QString::fromStdString(block.path.string()),
                                 QString::fromLocal8Bit(std::strerror(-result))));
        return;
    }
    recordPath_ = QString::fromStdString(block.path.string());
    // The library's settings prompt may have changed the limits.
    ResetRecordingStatus(block.timeLimitSeconds, block.frameLimit);
    UpdateRecordingStatus();
}

bool CameraRecording::CanStartRecording() const {
    return state().capture && window_.kind() == FrameKind::Video && live_->Previewing() &&
           !state().stillPending && !state().timeLapseActive && !live_->Broadcasting() && !live_->Recording();
}

void CameraRecording::StartRecording(const QString& path, int timeLimit, int frameLimit) {
    HVCORE capture = state().capture;
    UseRecordEncodingOfProfile(AppProfile());
    recordPath_ = path;
    ResetRecordingStatus(timeLimit, frameLimit);
    const int result = CaptureRecorder(capture).Start(recordPath_.toStdString(), timeLimit, frameLimit);
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    if (result < 0) {
        ShowFailure(
            lngx_string("ids_recordfail")
                .arg(std::exchange(recordPath_, QString()), QString::fromLocal8Bit(std::strerror(-result))));
        return;
    }
    UpdateRecordingStatus();
}

void CameraRecording::OnCaptureStateChanged(std::intptr_t wParam) {
    // A limit or a write error ended the recording: its file is finished here, on the window's thread.
    if (!recordPath_.isEmpty() && !live_->Recording())
        FinishRecording(CaptureRecorder(state().capture).Stop());
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    SetCameraActivityFlags(live_->Broadcasting(), ActivityBroadcasting);
    window_.batch().OnBatchRecordingEnded(wParam);
}

void CameraRecording::ResetRecordingStatus(int timeLimit, int frameLimit) {
    recordingStatus_ = RecordingStatusCache{std::max(timeLimit, 0), std::max(frameLimit, 0), -1, 0};
}

double CameraRecording::RecordingFreeGiB(const QString& folder, bool reread) {
    if (reread || recordingStatus_.freeGiB < 0)
        recordingStatus_.freeGiB = folder.isEmpty() ? 0.0 : FreeGibibytes(folder.toStdString());
    return recordingStatus_.freeGiB;
}

void CameraRecording::UpdateRecordingStatus() {
    HVCORE capture = state().capture;
    if (!capture)
        return;
    // Only astronomy mode shows a batch as such; elsewhere each recording reads as a single one.
    const bool showBatch = Identity().astronomyMode && state().batchRecordingActive;
    if (recordPath_.isEmpty()) {
        if (showBatch)
            SetCameraStatusTextAndTooltip(kVideoPane, window_.batch().BatchWaitText());
        return;
    }
    const VcoreRecordStatus status = CaptureRecorder(capture).Status();
    if (!status.recording) {
        // A limit or a write error ended the recording: a write error leaves the file whole up to
        // its last whole frame.
        FinishRecording(CaptureRecorder(capture).Stop());
        return;
    }
    RecordingProgress progress;
    progress.elapsed = unsigned(std::max<std::int64_t>(status.seconds, 0));
    progress.timeLimit = unsigned(recordingStatus_.timeLimit);
    progress.frameLimit = unsigned(recordingStatus_.frameLimit);
    progress.frames = unsigned(status.written);
    progress.fileMiB = FileMiB(recordPath_);
    // The disk is asked again every second tick, and while the file is still empty.
    const bool reread = recordingStatus_.ticks++ % 2 == 0 || progress.fileMiB == 0;
    progress.freeGiB = RecordingFreeGiB(QFileInfo(recordPath_).absolutePath(), reread);
    if (showBatch) {
        progress.batchNumber = unsigned(window_.batch().RecordingNumber());
        progress.batchTotal = unsigned(window_.batch().BatchPlan().count);
    }
    progress.dropped = status.dropped;
    SetCameraStatusTextAndTooltip(kVideoPane, RecordingStatusText(progress));
}

void CameraRecording::FinishRecording(const VcoreRecordStatus& status) {
    const QString path = std::exchange(recordPath_, QString());
    SetCameraActivityFlags(false, ActivityRecording);
    SetCameraStatusText(kVideoPane, state().deviceNameText);
    RefreshCameraCommandStates();
    if (status.error != 0)
        ShowFailure(
            lngx_string("ids_recordfail").arg(path, QString::fromLocal8Bit(std::strerror(status.error))));
}
