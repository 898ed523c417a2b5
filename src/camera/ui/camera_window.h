#pragma once
// The camera session of a live window: the source it shows, opening and starting it through the
// capture library, handing it to the main window and the side bar, the live geometry and its
// calibration, snapshots and stills, the window's timers, and ending the session when a new source
// is chosen or the window goes. Live frames never pass through here: the capture library paints
// them into the view and reports through posted messages.

#include "platform/snap_target.h"
#include "camera/frame_grab.h"
#include "camera/live_calibration.h"
#include "config/app_identity.h"
#include "sdk/camera/net_camera.h"
#include "sdk/capture/vcore.h"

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
class CScopeView;
class QMdiSubWindow;
class QThread;
class QTimer;
class QByteArray;

// Messages of the camera window (and its view) and of the main window that the session uses.
namespace CameraMsg {
constexpr int StartSession = 1130;
constexpr int LiveSizeChanged = 1131;
constexpr int StatusVideo = 1132;
constexpr int MagnificationChanged = 1138;
constexpr int OpenCamera = 1149;
constexpr int OpenFileOrUrl = 1150;
constexpr int OpenBroadcast = 1158;
constexpr int VideoStartFailed = 1429;
constexpr int StillReady = 2125;
constexpr int CameraEvent = 2136;
constexpr int NetworkStill = 2137;
} // namespace CameraMsg

// Timers of the camera window.
namespace CameraTimer {
constexpr int KeepAwake = 62;   // 10 s
constexpr int Status = 64;      // 1 s: frame rate and recording texts
constexpr int Temperature = 65; // 2 s
} // namespace CameraTimer

// Bridge-chip bits handed to the side bar.
namespace ChipFlag {
constexpr int Fbs = 1;
constexpr int Nxp = 2;
constexpr int NxpLevel2 = 4;
constexpr int Sam = 8;
} // namespace ChipFlag

// The start arguments of a V4L2 (DirectShow-kind) device from the first configured device whose
// pattern occurs in its identifier.
struct DeviceStartArgs {
    int trigger = 0, stillmatch = 0, retry = 0, chip = 0;
    bool fbs = false, sam = false;
    int nxpLevel = 0;
};
DeviceStartArgs DeviceStartArgsFor(const QString& deviceId, const std::vector<ExmlDevice>& devices);
// ChipFlags from the chips; nxpProperty20 is the chip's variant level when it could be read.
int ChipFlagsOf(bool fbs, bool sam, int nxpLevel, std::optional<int> nxpProperty20);
// "%s\n%s": the translated failure of a start code and the device name.
QString StartFailureText(int code, const QString& deviceName);

struct CameraSession {
    QString source;      // device identifier
    QString displayName; // device display name
    int sourceKind = 0;  // CameraSourceKind; 0 while no source was requested
    HVCORE capture = nullptr;
    NativeCameraInterface* camera = nullptr; // kind 1: the native camera object, owned by the capture handle
    OrvipanCamera* network = nullptr;  // kind 2: the network camera handle, owned by the capture handle
    bool fbs = false, sam = false, networkStill = false;
    int nxpLevel = 0;
    int chipFlags = 0; // as handed to the side bar
    CameraModel model; // copied at start
    NetCameraDevice networkDevice;
    bool uartEnable = false, uartLineMode = false;
    int uartBaudIndex = 0;
    QString deviceNameText; // shown in the title and in status pane 140
    QString frameRateText;
    bool stillPending = false;
    bool timeLapseActive = false;
    bool batchRecordingActive = false;
};

// Process-wide: the native camera answers the sequencer option.
bool& SequencerCapable();
// The autofocus zone of the live view (from the camera at session start; -1 none).
int& LiveAutofocusZone();

// The native camera's event callback, called on the camera's thread: posts the code to the window
// while it exists (0 otherwise).
int PostCameraEvent(QObject* window, unsigned code);

class CameraWindowController : public QObject {
    Q_OBJECT
public:
    // Shows a failure text; the default is a warning box over the main window.
    using FailureHandler = std::function<void(const QString& text)>;
    static void SetFailureHandler(FailureHandler handler);
    static void ShowFailure(const QString& text);
    // Replaces vcore_start for tests; null restores it.
    using Starter = std::function<int(HVCORE h, QObject* frame)>;
    static void SetStarter(Starter starter);
    // Opens the external program with a saved file; the default starts it detached.
    using ExternalLauncher = std::function<void(const QString& program, const QString& path)>;
    static void SetExternalLauncher(ExternalLauncher launcher);

    // The controller of a live or playback window, made on first use; null for other windows.
    static CameraWindowController* Of(QMdiSubWindow* window);
    // The controller of the main window's current camera window, or null.
    static CameraWindowController* Current();

    explicit CameraWindowController(CScopeFrame* frame);
    ~CameraWindowController() override;

    const CameraSession& session() const { return session_; }
    CScopeFrame* frame() const { return frame_; }

    // Source requests (the session starts from the event loop). A camera request is dropped while
    // the current source is paused or running.
    void OnOpenCamera(std::optional<CameraDeviceInfo> row);
    void OnOpenBroadcast(const QString& url);
    void OnOpenFileOrUrl(const QString& path, bool isUrl);
    // Opens, starts and hands over the requested source.
    void OnStartSession();
    void SetSessionTitle(bool open);
    // Ends the session as the window's destruction does: side bar detached, source stopped.
    void CloseSession();
    // Hands a native camera event back to the camera (message 2136).
    void OnCameraEvent(unsigned code);
    int cameraEventsHandled() const { return cameraEvents_; }
    // The thread the last camera event was handled on (the window's, never the camera's).
    QThread* lastCameraEventThread() const { return lastEventThread_; }

    // Live geometry and calibration.
    void ReadLiveSizes();
    ResolutionPair GetLiveResolution() const;
    ResolutionPair GetStillResolution() const;
    void UpdateLiveCalibration();
    void OnLiveSizeChanged();
    // The live view's handling of a size change (message 1131 to the view).
    void OnViewLiveSizeChanged(std::intptr_t wParam, std::intptr_t lParam);
    void UpdateVideoScaleBar();
    void ApplyBinning(unsigned value, bool force);
    // The live view follows a changed frame size at its zoom.
    void ApplyLiveFrameSize();
    void ApplyRotation(unsigned degrees, bool force);
    // A camera notification (message 1128 to the view).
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
    bool UsesCameraStill() const { return session_.networkStill || NeedsStill(); }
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

signals:
    void sessionStarted();
    void stillFinished(int target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What every new source request first does to the window.
    void LeaveOldSource();
    void StartNativeCamera();
    void StartNetworkCamera();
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

    // A playback window's session follows the file the window itself opened.
    void FollowPlaybackSource();

    CScopeFrame* frame_;
    QPointer<QWidget> view_;
    bool borrowed_ = false;
    CameraSession session_;
    std::map<int, QTimer*> timers_;
    int cameraEvents_ = 0;
    QThread* lastEventThread_ = nullptr;
};
