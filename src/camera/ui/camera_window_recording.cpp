// The camera window's recording on demand (Record, F9): a SER file of the live video written by the
// capture library, and the video pane's text of its time, frames written and frames dropped.

#include "camera/ui/camera_window.h"

#include "camera/ui/camera_host_services.h"
#include "files/auto_names.h"
#include "platform/activity_flags.h"
#include "sdk/capture/vcore.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/scope_frame.h"

#include <QFileInfo>

#include <cstring>
#include <utility>

namespace {

constexpr unsigned kVideoPane = 140;

// Only SER is written so far: a name chosen for another container gets the SER extension.
QString SerPath(const QString& path) {
    const QFileInfo info(path);
    return info.suffix().compare(QLatin1String("ser"), Qt::CaseInsensitive) == 0
               ? path
               : info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(".ser");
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
        return;
    }
    if (frame_->Kind() != FrameKind::Video || !live_->Previewing() || state().stillPending ||
        state().timeLapseActive || live_->Broadcasting())
        return;
    QString path;
    int timeLimit = 0;
    int frameLimit = 0;
    if (!MakeRecordFileName(&path, &timeLimit, &frameLimit, false, {}))
        return;
    recordPath_ = SerPath(path);
    const int result = vcore_start_capture_astro(capture, recordPath_.toStdString());
    SetCameraActivityFlags(live_->Recording(), ActivityRecording);
    if (result < 0) {
        ShowFailure(
            lngx_string("ids_recordfail").arg(recordPath_, QString::fromLocal8Bit(std::strerror(-result))));
        return;
    }
    UpdateRecordingStatus();
}

void CameraWindowController::UpdateRecordingStatus() {
    HVCORE capture = state().capture;
    if (!capture || recordPath_.isEmpty())
        return;
    const VcoreRecordStatus status = vcore_capture_status(capture);
    if (!status.recording && status.error != 0) {
        // A write error ended the recording: the file is finished up to its last whole frame.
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
