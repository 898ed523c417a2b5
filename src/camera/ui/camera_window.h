#pragma once
// The camera window's controller: it owns the window's live camera session (which alone drives the
// capture library), hands the source to the main window and the side bar, keeps the window's
// widgets, rulers, title, status texts and timers in step with the session, and ends the session
// when a new source is chosen or the window goes. Live frames never pass through here: the capture
// library paints them into the view and reports through posted messages.

#include "camera/camera_session.h"
#include "camera/frame_grab.h"
#include "camera/time_lapse.h"
#include "platform/snap_target.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CScopeFrame;
class Profile;
class CScopeView;
class CameraAreaEditor;
class QMdiSubWindow;
class QThread;
class QTimer;
class QKeyEvent;
class QByteArray;
struct VcoreRecordStatus;

// A batch recording's series: how many recordings (2..10000) and the wait between them (seconds,
// 0..36000), read from the profile with their clamps.
struct BatchRecordPlan {
    int count = 0;
    int intervalSeconds = 0;
};
BatchRecordPlan ReadBatchRecordPlan(const Profile& profile);

class CameraWindowController : public QObject {
    Q_OBJECT
public:
    // Shows a failure text; the default is a warning box over the main window.
    using FailureHandler = std::function<void(const QString& text)>;
    static void SetFailureHandlerForTesting(FailureHandler handler);
    static void ShowFailure(const QString& text);
    // Asks whether a paused time lapse goes on (true) or stops; the default is a box over the main
    // window with the two choices.
    using ResumeQuestion = std::function<bool(const QString& text)>;
    static void SetResumeQuestion(ResumeQuestion question);
    // Replaces vcore_start for tests; null restores it.
    using Starter = LiveCameraSession::Starter;
    static void SetStarterForTesting(Starter starter);
    // Opens the external program with a saved file; the default starts it detached.
    using ExternalLauncher = std::function<void(const QString& program, const QString& path)>;
    static void SetExternalLauncherForTesting(ExternalLauncher launcher);

    // The controller of a live or playback window, made on first use; null for other windows.
    static CameraWindowController* Of(QMdiSubWindow* window);
    // The controller of the main window's current camera window, or null.
    static CameraWindowController* Current();

    explicit CameraWindowController(CScopeFrame* frame);
    ~CameraWindowController() override;

    const CameraSession& session() const { return live_->state(); }
    LiveCameraSession& liveSession() const { return *live_; }
    CScopeFrame* frame() const { return frame_; }

    // Source requests (the session starts from the event loop). A camera request is refused, with a
    // message, while the current source is paused or running.
    void OnOpenCamera(std::optional<CameraDeviceInfo> row);
    void OnOpenBroadcast(const QString& url);
    void OnOpenFileOrUrl(const QString& path, bool isUrl);
    // Opens, starts and hands over the requested source.
    void OnStartSession();
    void SetSessionTitle(bool open);
    // Ends the session as the window's destruction does: side bar detached, source stopped.
    void CloseSession();
    // Hands a native camera event back to the camera (msg::MSG_CAMERA_EVENT).
    void OnCameraEvent(unsigned code);
    int cameraEventsHandled() const { return live_->cameraEventsHandled(); }
    // The thread the last camera event was handled on (the window's, never the camera's).
    QThread* lastCameraEventThread() const { return lastEventThread_; }

    // Live geometry and calibration.
    void ReadLiveSizes();
    ResolutionPair GetLiveResolution() const;
    ResolutionPair GetStillResolution() const;
    void UpdateLiveCalibration();
    void OnLiveSizeChanged();
    // The live view's handling of a size change (msg::MSG_LIVE_SIZE_CHANGED to the view).
    void OnViewLiveSizeChanged(std::intptr_t wParam, std::intptr_t lParam);
    void UpdateVideoScaleBar();
    void ApplyBinning(unsigned value, bool force);
    // The live view follows a changed frame size at its zoom.
    void ApplyLiveFrameSize();
    void ApplyRotation(unsigned degrees, bool force);
    // A camera notification (msg::MSG_CAMERA_NOTIFY to the view).
    void OnCameraNotify(int code, std::intptr_t wParam, std::intptr_t lParam);

    // Timers.
    bool TimerRunning(int id) const;
    void OnTimer(int id);
    void UpdateFrameRateStatus();
    void UpdateTemperatureStatus();

    // Snapshots and stills.
    bool CanGrabFrame() const;
    bool CanBroadcast() const;
    void Snapshot();
    // False when refused (not live, a still, time lapse or batch recording pending, full screen).
    bool RequestStillImage(int target);
    // Stills come from the camera's own still capture (network camera, or the side bar asks for
    // it) instead of a grab of the preview stream.
    bool UsesCameraStill() const { return session().networkStill || NeedsStill(); }
    void OnStillReady(int target);
    // The capture overlays of a non-RAW frame: the live view's measurements (attached as the
    // returned serialized layer set, or burnt into a replacement image) and its grid (burnt in).
    std::unique_ptr<QByteArray> ApplyCaptureOverlays(PackedDib& image, bool still);
    // Grabs the live frame (or the still at still size) and opens it in a new image window.
    QMdiSubWindow* SnapFromStream(bool still);
    // A network still that has reached the main window.
    void DeliverNetworkStill(const std::vector<std::uint8_t>& bytes, const BITMAPINFOHEADER& header,
                             int target);
    FrameSourceInfo SourceInfo() const;

    // Recording (F9): starts a SER recording of the live video, or stops the one running.
    void ToggleRecording();
    // The video pane's recording text; a recording that a write error ended is finished and reported.
    void UpdateRecordingStatus();
    // Recording, batch recording.
    bool CanStartRecording() const;
    // Batch Record (F10): starts a series of recordings, or ends the one running.
    void ToggleBatchRecording();
    // The capture-state message (msg::MSG_CAPTURE_STATE to the view): 1 when a recording ended.
    void OnCaptureStateChanged(std::intptr_t wParam);
    // A recording of the running batch ended: the next waits for timer 66, or the batch is done.
    void OnBatchRecordingEnded(std::intptr_t wParam);
    int BatchRecordingsDone() const { return batch_.done; }
    // The marker settings changed (msg::MSG_OVERLAY_CHANGED: 1 geometry, 2 text).
    void OnMarkersChanged(std::intptr_t which);
    const BatchRecordPlan& BatchPlan() const { return batch_.plan; }

    // Time lapse (the Time Lapse command): stops the series running or asks for one and starts it.
    void ToggleTimeLapse();
    // One shot of the series: timer 3, or each frame event of an every-frame series.
    void OnTimeLapseTick();
    const TimeLapseRun& timeLapse() const { return timeLapse_; }
    // A background writer could not write path: a file of the running series pauses it and asks
    // the user once; true when the failure was the series' (nothing more is to be said). writeError:
    // the error the write met (errno; 0 when not known).
    bool OnSaveFailed(const QString& path, int writeError = 0);
    // The work of each live frame event: triggered frames counted, every-frame time-lapse shots.
    void OnFrameEvent();
    // The folder the running capture writes to (time lapse, recording, the played file's); empty
    // when none.
    QString CaptureFolder() const;
    // The video pane: the time lapse's progress while one runs, else the recording's text.
    void UpdateVideoPaneStatus();
    // Timer 66 (a one-shot timer armed at the end of a recording of a batch) starts the next one
    // when the window may record; a test may put a starter of its own.
    static void SetNextBatchRecordingStarterForTesting(std::function<void(CameraWindowController&)> starter);
    void ArmNextBatchRecording(int intervalSeconds);
    // Triggered frames counted since the sequence started (the frame-rate text shows them).
    unsigned triggerFrames() const { return triggerFrames_; }
    // The camera areas over the live picture (null for playback windows); reloaded from the camera
    // whenever the picture's geometry changes.
    CameraAreaEditor* areaEditor() const { return areaEditor_; }
    void ReloadCameraAreas();
    // The ROI switch (camera_window_areas.cpp): on takes the ROI area as the camera's ROI (the whole
    // frame switches it off), off returns to the whole frame. False when refused: not a USB or
    // DirectShow camera, or an area below 33 pixels a side ("ids_roitosmall" is shown).
    bool ApplyRoi(bool on);

    // Exposure progress of long exposures (pane 31263): an exposure of that length (0 ends the
    // display) starts now; 3 s or more (exposure times the frame multiplier) show the time elapsed.
    void BeginExposureProgress(unsigned microseconds);
    void UpdateExposureProgress();
    // The marker pane (31261): the overlays' offsets and the watermark's angle, or a played
    // file's position; empty while nothing shows.
    QString MarkerPaneText() const;
    void UpdateMarkerStatus();
    // Shift+arrow moves the live video's watermark one pixel, Ctrl+Shift+Left/Right turns it one
    // degree, Ctrl+arrow moves the geometry marker one pixel; false when the key is not such a move
    // or that overlay is not shown.
    bool MoveOverlayByKey(const QKeyEvent& event);

    // The capture library's own device dialogs (commands cmd::ID_DEVICE_PROPERTIES and up): a USB or
    // network camera brings the camera side bar forward instead; afterwards the side bar hears that
    // the dialog closed (activity bit 32 after the first dialog, 256 after the others).
    void OnCaptureDialog(unsigned commandId);
    struct CommandState OnUpdateCaptureDialog(unsigned commandId) const;

signals:
    void sessionStarted();
    void stillFinished(int target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What every new source request first does to the window.
    void LeaveOldSource();
    // The session's start answers.
    void OnSessionStarted();
    void FailStart(int result);
    // Stops and forgets the source and detaches it from the main window.
    void StopCapture();
    // The live view's layer set takes the live calibration; the measurement panes hear of it.
    void CalibrateLiveLayers(CScopeView& view);
    void StartWindowTimer(int id, int periodMs);
    void KillWindowTimer(int id);
    void SetStillPending(bool pending);
    void OpenInExternalProgram(const QString& path);
    int CaptureFormat() const;
    bool NeedsStill() const;

    CameraSession& state() { return live_->state(); }
    const CameraSession& state() const { return live_->state(); }
    // A playback window's session follows the file the window itself opened.
    void FollowPlaybackSource();
    void FinishRecording(const VcoreRecordStatus& status);
    void StartRecording(const QString& path, int timeLimit, int frameLimit);
    // Outside the astronomy mode the capture library names the recording from the record settings.
    void StartLibraryNamedRecording();
    void StartBatchMember();
    void EndBatchRecording();

    CScopeFrame* frame_;
    QPointer<QWidget> view_;
    bool borrowed_ = false;
    LiveCameraSession* live_; // a child: it goes with the controller
    std::map<int, QTimer*> timers_;
    QThread* lastEventThread_ = nullptr;
    // Time lapse and the frame events.
    void StopTimeLapse();
    void OnNextBatchTimer();
    void PublishTriggeredSaveState();
    TimeLapseRun timeLapse_;
    unsigned triggerFrames_ = 0;
    QString recordPath_;                     // the file being recorded, empty while none is
    CameraAreaEditor* areaEditor_ = nullptr; // a child: it goes with the controller
    struct BatchProgress {
        BatchRecordPlan plan;
        int done = 0;
        qint64 waitStartMs = 0; // when the wait for the next recording began
        bool recording = false; // a recording of the batch runs and is not counted yet
    } batch_;
    // The running recording's limits and the free-space reading of its disk (-1 until read).
    void ResetRecordingStatus(int timeLimit, int frameLimit);
    double RecordingFreeGiB(const QString& folder, bool reread);
    QString BatchWaitText();
    struct RecordingStatusCache {
        int timeLimit = 0, frameLimit = 0;
        double freeGiB = -1;
        unsigned ticks = 0;
    } recordingStatus_;
    struct ExposureProgress {
        unsigned tenths = 0, multiplier = 1;
        qint64 startMs = 0;
    } exposure_;
};

// Starts the exposure progress on the main window's current camera window; nothing without one.
void BeginExposureProgress(unsigned microseconds);
