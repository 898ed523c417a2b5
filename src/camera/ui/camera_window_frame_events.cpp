// The camera window's work of each live frame event (exposure clock, triggered frames, every-frame
// time-lapse shots), what the capture thread's saver of triggered frames is told each second, and
// the video pane and folder of the capture running.

#include "camera/ui/camera_window.h"

#include "camera/camera_side_bar.h"
#include "camera/camera_status_texts.h"
#include "camera/triggered_frame_saver.h"
#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_trigger_dlg.h"
#include "camera/ui/camera_window_exposure.h"
#include "camera/ui/camera_window_recording.h"
#include "camera/ui/camera_window_stills.h"
#include "camera/ui/camera_window_time_lapse.h"
#include "config/app_identity.h"
#include "files/auto_names.h"
#include "files/queue_save_job.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/status_pane_ids.h"

#include <QFileInfo>

namespace {

constexpr unsigned kVideoPane = status_pane::Video;

} // namespace

void CameraWindowController::OnFrameEvent() {
    // A delivered frame ends one exposure of a USB camera and starts the next.
    if (state().sourceKind == int(CameraSourceKind::UsbCamera)) {
        exposure_->OnFrameDelivered();
    }
    const TriggerState& trigger = CurrentTriggerState();
    // The trigger group counts the frame first: its run may end or trigger the next one.
    if (state().sourceKind == int(CameraSourceKind::UsbCamera) && trigger.mode != TriggerMode::Video)
        if (CCameraTriggerDlg* group = CurrentTriggerGroup())
            group->OnTriggerFrame();
    if (state().sourceKind == int(CameraSourceKind::UsbCamera) && IsTriggeredFrame(trigger)) {
        ++triggerFrames_;
        const auto mode = SequenceModeOf(settings::Get(AppProfile(), settings::kSequenceMode));
        // Frames that go to disk are saved by the capture thread's saver; a new window is a snapshot.
        if (mode == SequenceMode::NewWindow && SideBarCaptureFormat() != kCaptureRAW)
            stills_->Snapshot();
        else if (mode == SequenceMode::SaveToDisk || SideBarCaptureFormat() == kCaptureRAW)
            UpdateFrameRateStatus();
    }
    if (timeLapse_->run().active && timeLapse_->run().settings.everyFrame)
        timeLapse_->OnTimeLapseTick();
}

void CameraWindowController::PublishTriggeredSaveState() {
    TriggeredSaveSnapshot s;
    s.usbCamera = state().sourceKind == int(CameraSourceKind::UsbCamera);
    s.capture = state().capture;
    s.trigger = CurrentTriggerState();
    s.sequenceMode = SequenceModeOf(settings::Get(AppProfile(), settings::kSequenceMode));
    s.captureFormat = SideBarCaptureFormat();
    s.numbered = settings::Get(AppProfile(), settings::kSequenceEnable);
    s.resolution = GetLiveResolution();
    s.calibration = Identity().astronomyMode ? 0 : GetCalibrationScale(&s.resolution);
    s.source = stills_->SourceInfo();
    s.saveSettings = CurrentSaveJobSettings(Identity().astronomyMode);
    PublishTriggeredSaveSnapshot(s);
}

void CameraWindowController::UpdateVideoPaneStatus() {
    if (const TimeLapseRun& run = timeLapse_->run(); run.active) {
        const QString text = TimeLapseStatusText(run.settings.limit, run.remaining);
        SetCameraStatusTextAndTooltip(kVideoPane, text);
        return;
    }
    if (recording_->path().isEmpty())
        SetCameraStatusText(kVideoPane, state().deviceNameText);
    recording_->UpdateRecordingStatus();
}

QString CameraWindowController::CaptureFolder() const {
    if (timeLapse_->run().active)
        return AppendDateFolder(timeLapse_->run().settings.folder,
                                settings::Get(AppProfile(), settings::kAutoSubfolder));
    if (!recording_->path().isEmpty())
        return QFileInfo(recording_->path()).path();
    if (state().sourceKind == int(CameraSourceKind::VideoFile))
        return QFileInfo(state().source).path();
    return {};
}
