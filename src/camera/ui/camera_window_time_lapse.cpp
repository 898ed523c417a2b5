// The camera window's time lapse (one frame every N seconds or every frame, up to a number of
// shots, each written by the background save queue).

#include "camera/ui/camera_window_time_lapse.h"

#include "camera/ui/camera_live_window.h"
#include "camera/ui/camera_window_stills.h"

#include "camera/ui/camera_host_services.h"
#include "files/auto_names.h"
#include "files/queue_save_job.h"
#include "files/save_failure.h"
#include "platform/activity_flags.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/full_screen.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// The function-local static is built on first use, so a question can be set no matter which source
// file is initialised first. It holds an empty function until SetResumeQuestion fills it.
CameraTimeLapse::ResumeQuestion& ResumeQuestionSlot() {
    static CameraTimeLapse::ResumeQuestion question;
    return question;
}

// A question that has been set answers in place of the box, so no box is built then. Setting an
// empty function brings the box back.
bool AskToResume(const QString& text) {
    if (ResumeQuestionSlot())
        return ResumeQuestionSlot()(text);
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::NoButton, CameraMainWindowWidget());
    QPushButton* resume = box.addButton(lngx_string("ids_timelapseresume"), QMessageBox::AcceptRole);
    box.addButton(lngx_string("ids_timelapsestop"), QMessageBox::RejectRole);
    box.exec();
    // Only a click on the resume button counts as yes. Escape or closing the box gives another
    // result, so the series stops.
    return box.clickedButton() == resume;
}

} // namespace

void CameraTimeLapse::SetResumeQuestion(ResumeQuestion question) {
    ResumeQuestionSlot() = std::move(question);
}

// The run decides whose failure this is. False hands the failure back to the caller to report;
// true means it is dealt with, also when the series was already paused, so several failed writes
// in a row raise one question and not one each.
bool CameraTimeLapse::OnSaveFailed(const QString& path, int writeError) {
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
    // The question runs its own event loop, in which the window can be destroyed. The guard then
    // turns null and must be tested before timeLapse_, which is a member of this object.
    const QPointer<QObject> guard(window_.windowObject());
    const bool resume = AskToResume(text);
    if (!guard || !timeLapse_.active)
        return true; // the window closed, or the series stopped from the menu, while it was asked
    if (resume)
        timeLapse_.Resume();
    else
        StopTimeLapse();
    return true;
}

void CameraTimeLapse::ToggleTimeLapse() {
    if (timeLapse_.active) {
        StopTimeLapse();
        return;
    }
    // A pending still, full screen or a batch recording each rule out a start. Stopping is handled
    // above this check, so a running series can be ended in any of these states.
    if (!state().capture || state().stillPending || IsFullScreen() || state().batchRecordingActive)
        return;
    const std::optional<TimeLapseSettings> chosen = AskTimeLapseSettings(CaptureFormat() != kCaptureRGB24);
    if (!chosen)
        return;
    timeLapse_.Start(*chosen);
    // The timer counts in milliseconds: an interval of 5 seconds becomes 5000. An every-frame
    // series sets no timer, since the frame events call OnTimeLapseTick.
    if (!chosen->everyFrame)
        window_.StartWindowTimer(CameraTimer::TimeLapse, chosen->intervalSeconds * 1000);
    state().timeLapseActive = true;
    SetCameraActivityFlags(true, ActivityTimeLapse);
    window_.UpdateVideoPaneStatus();
    RefreshCameraCommandStates();
}

// Undoes what ToggleTimeLapse set up, and serves the menu, a declined resume and the end of a
// series alike. The timer is killed without asking whether the series used one.
void CameraTimeLapse::StopTimeLapse() {
    window_.KillWindowTimer(CameraTimer::TimeLapse);
    timeLapse_.Stop();
    state().timeLapseActive = false;
    SetCameraActivityFlags(false, ActivityTimeLapse);
    window_.UpdateVideoPaneStatus();
    RefreshCameraCommandStates();
}

// Hands RunTimeLapseTick the checks and the grab as callbacks and acts on its verdict. The format
// is read once, so the check in canGrab and the grab itself work with the same one.
void CameraTimeLapse::OnTimeLapseTick() {
    const int format = CaptureFormat();
    TimeLapseShot shot;
    shot.queueHasRoom = [] { return TheSaveQueue().HasRoom(); };
    shot.canGrab = [this, format] { return live_->CanGrabFormat(format); };
    shot.stillPending = [this] { return state().stillPending; };
    shot.grabAndQueue = [this, format](std::uint32_t sequence) {
        QueuedFrame frame;
        frame.image =
            GrabFrame(state().capture, false, format, &frame.metadata, window_.stills().SourceInfo());
        // An empty image reports failure before anything reaches the save queue.
        if (frame.image.empty())
            return false;
        frame.format = SaveJobFormat(format);
        frame.sequence = sequence;
        // The resolution is filled in first because GetCalibrationScale is given its address. In
        // astronomy mode the calibration is 0.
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
        // The series stops before the message appears, so no further timer tick arrives while the
        // user reads it.
        StopTimeLapse();
        ShowFailure(lngx_string("ids_videoautofail"));
        break;
    default:
        window_.UpdateVideoPaneStatus();
        break;
    }
}
