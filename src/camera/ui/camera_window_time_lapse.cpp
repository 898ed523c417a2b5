// The camera window's time lapse (one frame every N seconds or every frame, up to a number of
// shots, each written by the background save queue), its per-frame work for triggered frames, the
// video pane's time-lapse progress and the start of a batch's next recording (timer 66).

#include "camera/ui/camera_window.h"

#include "camera/triggered_frame_saver.h"
#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_trigger_dlg.h"
#include "files/auto_names.h"
#include "files/queue_save_job.h"
#include "files/save_failure.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/full_screen.h"
#include "view/ui/scope_frame.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr unsigned kVideoPane = status_pane::Video;

std::function<void(CameraWindowController&)>& BatchStarterSlot() {
    static std::function<void(CameraWindowController&)> starter;
    return starter;
}

CameraWindowController::ResumeQuestion& ResumeQuestionSlot() {
    static CameraWindowController::ResumeQuestion question;
    return question;
}

bool AskToResume(const QString& text) {
    if (ResumeQuestionSlot())
        return ResumeQuestionSlot()(text);
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::NoButton, CameraMainWindowWidget());
    QPushButton* resume = box.addButton(lngx_string("ids_timelapseresume"), QMessageBox::AcceptRole);
    box.addButton(lngx_string("ids_timelapsestop"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == resume;
}

} // namespace

void CameraWindowController::SetResumeQuestion(ResumeQuestion question) {
    ResumeQuestionSlot() = std::move(question);
}

bool CameraWindowController::OnSaveFailed(const QString& path, int writeError) {
    switch (timeLapse_.OnSaveFailed(path)) {
    case TimeLapseFailure::NotOurs:
        return false;
    case TimeLapseFailure::AlreadyPaused:
        return true;
    case TimeLapseFailure::Paused:
        break;
    }
    const QString text =
        lngx_format("ids_timelapsepaused", {QDir::toNativeSeparators(QFileInfo(path).absolutePath()),
                                            SaveFailureCauseText(FindSaveFailureCause(path, writeError))});
    const QPointer<CameraWindowController> guard(this);
    const bool resume = AskToResume(text);
    if (!guard || !timeLapse_.active)
        return true; // the window closed, or the series stopped from the menu, while it was asked
    if (resume)
        timeLapse_.Resume();
    else
        StopTimeLapse();
    return true;
}

void CameraWindowController::ToggleTimeLapse() {
    if (timeLapse_.active) {
        StopTimeLapse();
        return;
    }
    if (!state().capture || state().stillPending || IsFullScreen() || state().batchRecordingActive)
        return;
    const std::optional<TimeLapseSettings> chosen = AskTimeLapseSettings(CaptureFormat() != kCaptureRGB24);
    if (!chosen)
        return;
    timeLapse_.Start(*chosen);
    if (!chosen->everyFrame)
        StartWindowTimer(CameraTimer::TimeLapse, chosen->intervalSeconds * 1000);
    state().timeLapseActive = true;
    SetCameraActivityFlags(true, ActivityTimeLapse);
    UpdateVideoPaneStatus();
    RefreshCameraCommandStates();
}

void CameraWindowController::StopTimeLapse() {
    KillWindowTimer(CameraTimer::TimeLapse);
    timeLapse_.Stop();
    state().timeLapseActive = false;
    SetCameraActivityFlags(false, ActivityTimeLapse);
    UpdateVideoPaneStatus();
    RefreshCameraCommandStates();
}

void CameraWindowController::OnTimeLapseTick() {
    const int format = CaptureFormat();
    TimeLapseShot shot;
    shot.queueHasRoom = [] { return TheSaveQueue().HasRoom(); };
    shot.canGrab = [this, format] { return live_->CanGrabFormat(format); };
    shot.stillPending = [this] { return state().stillPending; };
    shot.grabAndQueue = [this, format](std::uint32_t sequence) {
        QueuedFrame frame;
        frame.image = GrabFrame(state().capture, false, format, &frame.metadata, SourceInfo());
        if (frame.image.empty())
            return false;
        frame.format = SaveJobFormat(format);
        frame.sequence = sequence;
        frame.resolution = GetLiveResolution();
        frame.calibration = Identity().astronomyMode ? 0 : GetCalibrationScale(&frame.resolution);
        frame.folder = timeLapse_.settings.folder;
        QueueSaveJob(std::move(frame), CurrentSaveJobSettings(Identity().astronomyMode));
        return true;
    };
    switch (RunTimeLapseTick(timeLapse_, shot)) {
    case TimeLapseTickResult::Stopped:
    case TimeLapseTickResult::TakenLast:
        StopTimeLapse();
        break;
    case TimeLapseTickResult::GrabFailed:
        StopTimeLapse();
        ShowFailure(lngx_string("ids_videoautofail"));
        break;
    default:
        UpdateVideoPaneStatus();
        break;
    }
}

void CameraWindowController::OnFrameEvent() {
    // A delivered frame ends one exposure of a USB camera and starts the next.
    if (state().sourceKind == int(CameraSourceKind::UsbCamera)) {
        exposure_.startMs = QDateTime::currentMSecsSinceEpoch();
        UpdateExposureProgress();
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
        if (mode == SequenceMode::NewWindow && CaptureFormat() != kCaptureRAW)
            Snapshot();
        else if (mode == SequenceMode::SaveToDisk || CaptureFormat() == kCaptureRAW)
            UpdateFrameRateStatus();
    }
    if (timeLapse_.active && timeLapse_.settings.everyFrame)
        OnTimeLapseTick();
}

void CameraWindowController::PublishTriggeredSaveState() {
    TriggeredSaveSnapshot s;
    s.usbCamera = state().sourceKind == int(CameraSourceKind::UsbCamera);
    s.capture = state().capture;
    s.trigger = CurrentTriggerState();
    s.sequenceMode = SequenceModeOf(settings::Get(AppProfile(), settings::kSequenceMode));
    s.captureFormat = CaptureFormat();
    s.numbered = settings::Get(AppProfile(), settings::kSequenceEnable);
    s.resolution = GetLiveResolution();
    s.calibration = Identity().astronomyMode ? 0 : GetCalibrationScale(&s.resolution);
    s.source = SourceInfo();
    s.saveSettings = CurrentSaveJobSettings(Identity().astronomyMode);
    PublishTriggeredSaveSnapshot(s);
}

void CameraWindowController::UpdateVideoPaneStatus() {
    if (timeLapse_.active) {
        const QString text = TimeLapseStatusText(timeLapse_.settings.limit, timeLapse_.remaining);
        SetCameraStatusTextAndTooltip(kVideoPane, text);
        return;
    }
    if (recordPath_.isEmpty())
        SetCameraStatusText(kVideoPane, state().deviceNameText);
    UpdateRecordingStatus();
}

QString CameraWindowController::CaptureFolder() const {
    if (timeLapse_.active)
        return AppendDateFolder(timeLapse_.settings.folder,
                                settings::Get(AppProfile(), settings::kAutoSubfolder));
    if (!recordPath_.isEmpty())
        return QFileInfo(recordPath_).path();
    if (state().sourceKind == int(CameraSourceKind::VideoFile))
        return QFileInfo(state().source).path();
    return {};
}

void CameraWindowController::SetNextBatchRecordingStarterForTesting(
    std::function<void(CameraWindowController&)> starter) {
    BatchStarterSlot() = std::move(starter);
}

void CameraWindowController::ArmNextBatchRecording(int intervalSeconds) {
    StartWindowTimer(CameraTimer::BatchRecord, std::max(0, intervalSeconds) * 1000);
}

void CameraWindowController::OnNextBatchTimer() {
    KillWindowTimer(CameraTimer::BatchRecord);
    const bool mayRecord = state().batchRecordingActive && state().capture &&
                           frame_->Kind() == FrameKind::Video && live_->Previewing() &&
                           !state().stillPending && !timeLapse_.active && !live_->Recording() &&
                           !live_->Broadcasting() && state().sourceKind == int(CameraSourceKind::UsbCamera);
    if (!mayRecord)
        return;
    if (BatchStarterSlot())
        BatchStarterSlot()(*this);
    else if (batch_.done < batch_.plan.count)
        StartBatchMember();
}
