#pragma once
// The live camera session: the only place that drives the capture library for a live window's
// source. It opens, starts, stops and closes the source, reads and sets the live geometry, asks the
// camera for stills and reads its counters; the window listens to its signals and does the rest.

#include "camera/live_calibration.h"
#include "config/app_identity.h"
#include "platform/message_ids.h"
#include "sdk/camera/net_camera.h"
#include "sdk/capture/vcore.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class PackedDib;

// Messages of the camera window (and its view) and of the main window that the session uses.
namespace CameraMsg {
constexpr int StartSession = msg::MSG_START_SESSION;
constexpr int LiveSizeChanged = msg::MSG_LIVE_SIZE_CHANGED;
constexpr int StatusVideo = msg::MSG_STATUS_VIDEO;
constexpr int MagnificationChanged = msg::MSG_MAGNIFICATION_CHANGED;
constexpr int OpenCamera = msg::MSG_OPEN_CAMERA;
constexpr int OpenFileOrUrl = msg::MSG_OPEN_FILE_OR_URL;
constexpr int OpenBroadcast = msg::MSG_OPEN_BROADCAST;
constexpr int VideoStartFailed = msg::MSG_VIDEO_START_FAILED;
constexpr int StillReady = msg::MSG_STILL_READY;
constexpr int CameraEvent = msg::MSG_CAMERA_EVENT;
constexpr int NetworkStill = msg::MSG_NETWORK_STILL;
} // namespace CameraMsg

// Timers of the camera window.
namespace CameraTimer {
constexpr int KeepAwake = 62;   // 10 s
constexpr int Status = 64;      // 1 s: frame rate and recording texts
constexpr int Temperature = 65; // 2 s
constexpr int BatchRecord = 66; // the wait between the recordings of a batch
} // namespace CameraTimer

// Timers of the time lapse and of a batch recording's next start.
namespace CameraTimer {
constexpr int TimeLapse = 3; // interval x 1 s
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
// A device that carries its chip of itself (1 fbs, 2 nxp, 3 sam) starts with it when the
// configuration named none.
void TakeDeviceChip(DeviceStartArgs& args, int chip);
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
    OrvipanCamera* network = nullptr;        // kind 2: the network camera handle, owned by the capture handle
    bool fbs = false, sam = false, networkStill = false;
    int nxpLevel = 0;
    int chipFlags = 0; // as handed to the side bar
    CameraModel model; // copied at start
    NetCameraDevice networkDevice;
    bool uartEnable = false, uartLineMode = false;
    int uartBaudIndex = 0;
    QString deviceNameText; // shown in the title and in the Video status pane
    QString frameRateText;
    bool stillPending = false;
    bool timeLapseActive = false;
    bool batchRecordingActive = false;
};

// Camera devices (native, network and V4L2 kinds), not files, URLs or broadcasts.
bool IsDeviceKind(int sourceKind);

// Process-wide: the native camera answers the sequencer option.
bool& SequencerCapable();
// The autofocus zone of the live view (from the camera at session start; -1 none).
int& LiveAutofocusZone();

// The native camera's event callback, called on the camera's thread: posts the code to the window
// while it exists (0 otherwise).
int PostCameraEvent(QObject* window, unsigned code);
// The windows a camera's thread may post its events to; a window leaves before it goes.
void AddLiveCameraWindow(QObject* window);
void RemoveLiveCameraWindow(QObject* window);

// What a camera notification asked of the window; a live stream tells whether it could be opened.
enum class CameraNotice { Handled, ParameterChanged, SizeChanged, StreamOpened, StreamFailed };

class LiveCameraSession : public QObject {
    Q_OBJECT
public:
    // Replaces vcore_start for tests; null restores it.
    using Starter = std::function<int(HVCORE h, QObject* frame)>;
    static void SetStarterForTesting(Starter starter);

    // frame receives the capture library's messages; borrowed sessions only use a handle that the
    // frame itself opened and never stop it.
    LiveCameraSession(QObject* frame, bool borrowed, QObject* parent);
    ~LiveCameraSession() override;

    CameraSession& state() { return state_; }
    const CameraSession& state() const { return state_; }

    // A camera source is paused or running: a new camera request is dropped.
    bool Busy() const;
    // Opens the requested source (not video files: the playback window opens those); false when
    // nothing opened.
    bool Open(QObject* view);
    // Starts the opened source and reads what the camera offers; emits started or failed.
    void Start();
    // Forgets the source's camera objects and stops the source.
    void Stop();
    // Hands a native camera event back to the camera (on the window's thread).
    void HandleCameraEvent(unsigned code);
    int cameraEventsHandled() const { return cameraEvents_; }

    // Live geometry: the sizes the source offers and uses.
    void ReadLiveSizes();
    ResolutionPair GetLiveResolution() const;
    ResolutionPair GetStillResolution() const;
    // The capture library draws the scale bar the live geometry asks for.
    void UpdateVideoScaleBar();
    // False when nothing changed; the window then leaves its layout as it is.
    bool ApplyBinning(unsigned value, bool force);
    bool ApplyRotation(unsigned degrees, bool force);
    // A camera notification; size changes update the geometry (sizeChanged: the video size moved).
    CameraNotice Notify(int code, std::intptr_t wParam, std::intptr_t lParam, bool* sizeChanged);
    // After the view heard of a new size: reads the video size (when the message carries one) and
    // the still size; true when the video size was read.
    bool ReadChangedSizes(bool sizeGiven);
    // The source shows its live picture.
    bool Previewing() const;
    bool Recording() const;
    bool Broadcasting() const;
    // Ends the broadcast (its viewers' connections close); false when none ran.
    bool StopBroadcast();
    // Start/Pause: the source is paused; TogglePause pauses running video or runs paused video again
    // and answers whether it ran it again.
    bool Paused() const;
    bool TogglePause();
    // A resolution (index) chosen for the video (selector 0) or the still; true when the still size
    // changed.
    bool ChooseResolution(int index, int selector);

    // Counters: emit frameRateChanged / temperatureChanged.
    void ReadFrameRate();
    void ReadTemperature();
    bool HasTemperature() const;

    // Stills from the camera itself.
    bool CanGrab(int captureFormat, bool needsStill) const;
    // The capture library can grab a frame in this format.
    bool CanGrabFormat(int captureFormat) const;
    bool CanBroadcast() const;
    // The network camera's still; the callback gets context. False when refused.
    bool RequestNetworkStill(void* context, OrvipanStillCallback callback, int target);
    // The capture library's still; it posts StillReady to the frame.
    bool RequestDeviceStill(int target);
    // The network camera's still settings applied to a 24-bit still.
    void CorrectNetworkStill(PackedDib& image) const;
    // The newest frame at the points (frame pixels): a sample for each point inside the frame, in
    // order, and the frame's value maximum. False when the session has no frame.
    bool SamplePixels(const std::vector<QPoint>& points, std::vector<COLORREF16>* samples,
                      std::uint16_t* maximum) const;

signals:
    void started();
    void failed(int result);
    void frameRateChanged(const QString& text);
    void temperatureChanged(const QString& text);

private:
    void StartNativeCamera();
    void StartNetworkCamera();

    QObject* frame_;
    bool borrowed_;
    CameraSession state_;
    int cameraEvents_ = 0;
};
