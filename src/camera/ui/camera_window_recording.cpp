// The camera window's recording on demand (Record, F9): a SER, AVI or MP4 file of the live video
// written by the capture library, and the video pane's text of its time, frames written and frames
// dropped.

#include "camera/ui/camera_window.h"

#include "camera/ui/camera_host_services.h"
#include "files/auto_names.h"
#include "platform/activity_flags.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/capture/vcore.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/scope_frame.h"

#include <cstring>
#include <utility>

namespace {

constexpr unsigned kVideoPane = 140;

// libx264's speed presets, fastest first, as the MP4 options store their index.
constexpr const char* kH264Presets[] = {"ultrafast", "superfast", "veryfast", "faster",  "fast",
                                        "medium",    "slow",      "slower",   "veryslow"};

// How AVI and MP4 files are encoded, as the record settings say.
EncodedVideoOptions RecordEncodingOfProfile() {
    const Profile& profile = AppProfile();
    EncodedVideoOptions options;
    options.aviCodec =
        settings::Get(profile, settings::kRecordAviCodec) == 0 ? VideoCodec::Raw : VideoCodec::Mjpeg;
    options.mjpegQuality = settings::Get(profile, settings::kRecordMjpegQuality);
    options.h264Quality = settings::Get(profile, settings::kRecordMp4Quality);
    options.h264Preset = kH264Presets[settings::Get(profile, settings::kRecordMp4Speed)];
    options.keyFrameInterval = settings::Get(profile, settings::kRecordMp4KeyInterval);
    return options;
}

QString RecordingText(const VcoreRecordStatus& s) {
    const auto minutes = unsigned(s.seconds / 60);
    const auto seconds = unsigned(s.seconds % 60);
    return QStringLiteral("%1: %2=%3:%4; %5=%6; %7=%8")
        .arg(lngx_string("ids_record"), lngx_string("ids_time"))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(lngx_string("ids_frame"))
        .arg(s.written)
        .arg(lngx_string("ids_dropped"))
        .arg(s.dropped);
}

} // namespace

void CameraWindowController::ToggleRecording() {
    HVCORE capture = state().capture;
    if (!capture)
        return;
    if (live_->Recording()) {
        FinishRecording(vcore_stop_capture(capture));
        // A batch's recording stopped by hand counts as done; the batch goes on after its wait.
        OnBatchRecordingEnded(1);
        return;
    }
    if (!CanStartRecording())
        return;
    QString path;
    int timeLimit = 0;
    int frameLimit = 0;
    if (!MakeRecordFileName(&path, &timeLimit, &frameLimit, false, {}))
        return;
    StartRecording(path, timeLimit, frameLimit);
}

bool CameraWindowController::CanStartRecording() const {
    return state().capture && frame_->Kind() == FrameKind::Video && live_->Previewing() &&
           !state().stillPending && !state().timeLapseActive && !live_->Broadcasting() && !live_->Recording();
}

void CameraWindowController::StartRecording(const QString& path, int timeLimit, int frameLimit) {
    HVCORE capture = state().capture;
    vcore_set_record_encoding(RecordEncodingOfProfile());
    recordPath_ = path;
    const int result = vcore_start_capture_astro(capture, recordPath_.toStdString(), timeLimit, frameLimit);
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    if (result < 0) {
        ShowFailure(
            lngx_string("ids_recordfail")
                .arg(std::exchange(recordPath_, QString()), QString::fromLocal8Bit(std::strerror(-result))));
        return;
    }
    UpdateRecordingStatus();
}

void CameraWindowController::OnCaptureStateChanged(std::intptr_t wParam) {
    // A limit or a write error ended the recording: its file is finished here, on the window's thread.
    if (!recordPath_.isEmpty() && !live_->Recording())
        FinishRecording(vcore_stop_capture(state().capture));
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    SetCameraActivityFlags(live_->Broadcasting(), ActivityBroadcasting);
    OnBatchRecordingEnded(wParam);
}

void CameraWindowController::UpdateRecordingStatus() {
    HVCORE capture = state().capture;
    if (!capture || recordPath_.isEmpty())
        return;
    const VcoreRecordStatus status = vcore_capture_status(capture);
    if (!status.recording) {
        // A limit or a write error ended the recording: a write error leaves the file whole up to
        // its last whole frame.
        FinishRecording(vcore_stop_capture(capture));
        return;
    }
    SetCameraStatusText(kVideoPane, RecordingText(status));
}

void CameraWindowController::FinishRecording(const VcoreRecordStatus& status) {
    const QString path = std::exchange(recordPath_, QString());
    SetCameraActivityFlags(false, ActivityRecording);
    SetCameraStatusText(kVideoPane, state().deviceNameText);
    RefreshCameraCommandStates();
    if (status.error != 0)
        ShowFailure(
            lngx_string("ids_recordfail").arg(path, QString::fromLocal8Bit(std::strerror(status.error))));
}
