#pragma once
// The camera window's controller: it owns the window's live camera session (which alone drives the
// capture library), hands the source to the main window and the side bar, keeps the window's
// widgets, rulers, title, status texts and timers in step with the session, and ends the session
// when a new source is chosen or the window goes. Live frames never pass through here: the capture
// library paints them into the view and reports through posted messages.

#include "camera/camera_session.h"
#include "camera/ui/camera_live_window.h"
#include "camera/ui/camera_window_failure.h"
#include "platform/frame_kind.h"
#include "platform/snap_target.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class CameraExposureProgress;
class CameraWindowOverlays;
class CameraAreaEditor;
class ImageWindow;
class LiveWindowFrame;
class ViewGridMarkers;
class QMdiSubWindow;
class QThread;
class QTimer;

class CameraWindowController : public QObject, public CameraLiveWindow {
    Q_OBJECT
public:
    // Shows a failure text; the default is a warning box over the main window.
    using FailureHandler = CameraFailureHandler;
    static void SetFailureHandlerForTesting(FailureHandler handler);
    static void ShowFailure(const QString& text);
    // Replaces vcore_start for tests; null restores it.
    using Starter = LiveCameraSession::Starter;
    static void SetStarterForTesting(Starter starter);

    // The controller of a live or playback window, made on first use; null for other windows.
    static CameraWindowController* Of(QMdiSubWindow* window);
    static CameraWindowController* Of(ImageWindow* window);
    // The controller of the main window's current camera window, or null.
    static CameraWindowController* Current();

    explicit CameraWindowController(std::unique_ptr<LiveWindowFrame> frame);
    ~CameraWindowController() override;

    const CameraSession& session() const { return live_->state(); }
    LiveCameraSession& liveSession() const override { return *live_; }
    // A USB camera whose sensor temperature can be read.
    bool ReportsTemperature() const;
    LiveWindowFrame& frame() const { return *frame_; }
    // The window as the camera's commands and parts see it: its MDI child, its kind (live or
    // playback) and its image-window face (null while the frame has no view).
    QMdiSubWindow* subWindow() const;
    FrameKind kind() const override;
    ImageWindow* imageWindow() const override;
    // The grid and markers the live view draws (null while the frame has no view).
    ViewGridMarkers* gridMarkers() const override;

    // The window's parts, one responsibility each; the camera module's commands reach them (their
    // headers declare them).
    CameraStills& stills() override { return *stills_; }
    const CameraStills& stills() const { return *stills_; }
    CameraRecording& recording() override { return *recording_; }
    CameraBatchRecording& batch() override { return *batch_; }
    const CameraBatchRecording& batch() const { return *batch_; }
    CameraTimeLapse& timeLapse() override { return *timeLapse_; }
    const CameraTimeLapse& timeLapse() const { return *timeLapse_; }
    CameraExposureProgress& exposure() { return *exposure_; }
    CameraWindowOverlays& overlays() { return *overlays_; }
    const CameraWindowOverlays& overlays() const { return *overlays_; }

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

    // Timers (CameraTimer ids); each runs on the window's thread and goes with the window.
    bool TimerRunning(int id) const;
    void OnTimer(int id);
    void StartWindowTimer(int id, int periodMs) override;
    void KillWindowTimer(int id) override;
    void UpdateFrameRateStatus();
    void UpdateTemperatureStatus();

    // The work of each live frame event: triggered frames counted, every-frame time-lapse shots.
    void OnFrameEvent();
    // Triggered frames counted since the sequence started (the frame-rate text shows them).
    unsigned triggerFrames() const { return triggerFrames_; }
    // The folder the running capture writes to (time lapse, recording, the played file's); empty
    // when none.
    QString CaptureFolder() const;
    // The video pane: the time lapse's progress while one runs, else the recording's text.
    void UpdateVideoPaneStatus() override;
    // The camera areas over the live picture (null for playback windows); reloaded from the camera
    // whenever the picture's geometry changes.
    CameraAreaEditor* areaEditor() const { return areaEditor_; }
    void ReloadCameraAreas();

    void AnnounceStillFinished(int target) override { emit stillFinished(target); }
    QObject* windowObject() override { return this; }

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
    void CalibrateLiveLayers();
    CameraSession& state() { return live_->state(); }
    const CameraSession& state() const { return live_->state(); }
    // A playback window's session follows the file the window itself opened.
    void FollowPlaybackSource();
    // What the capture thread's saver of triggered frames needs to know, published each second.
    void PublishTriggeredSaveState();

    std::unique_ptr<LiveWindowFrame> frame_;
    QMdiSubWindow* subWindow_; // the frame's MDI child, which owns this
    QPointer<QWidget> view_;
    bool borrowed_ = false;
    LiveCameraSession* live_; // a child: it goes with the controller
    std::map<int, QTimer*> timers_;
    QThread* lastEventThread_ = nullptr;
    unsigned triggerFrames_ = 0;
    CameraAreaEditor* areaEditor_ = nullptr; // a child: it goes with the controller
    // The parts: after live_, which they reach.
    std::unique_ptr<CameraStills> stills_;
    std::unique_ptr<CameraRecording> recording_;
    std::unique_ptr<CameraBatchRecording> batch_;
    std::unique_ptr<CameraTimeLapse> timeLapse_;
    std::unique_ptr<CameraExposureProgress> exposure_;
    std::unique_ptr<CameraWindowOverlays> overlays_;
};

// Starts the exposure progress on the main window's current camera window; nothing without one.
void BeginExposureProgress(unsigned microseconds);
