#pragma once
// The capture library: enumerates camera sources, opens and starts one, keeps its newest frame,
// paints it into a view during the view's own painting, grabs frames and stills into image buffers
// and posts its notifications to the camera window and its view. Sources: the simulated cameras
// (always present) and, through their own module, V4L2 devices.

#include "platform/camera_source_kind.h"
#include "platform/message_ids.h"
#include "sdk/camera/native_camera.h"
#include "sdk/capture/encoded_video_writer.h"
#include "sdk/capture/live_stack_tap.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class OrvipanCamera;
class QObject;
class QPainter;
class V4l2Io;

struct VcoreSession;
using HVCORE = VcoreSession*;

// One enumerated source (the rows of the camera list).
struct CameraDeviceInfo {
    QString id;   // device identifier: a device path, or "sim:<model>" for the simulated cameras
    QString name; // display name
    int kind = 0; // a CameraSourceKind
};

// What the library fills beside the pixels of a grab.
struct FrameGrabInfo {
    std::uint64_t reserved = 0;
    std::uint8_t flags = 0; // 2: time stamp and counter are valid
    std::uint32_t frameCounter = 0;
    std::uint64_t timestamp = 0;
};

// Capture formats of snapshots and recordings.
enum CaptureFormatId { kCaptureRGB24 = 0, kCaptureRAW = 1, kCaptureRGB48 = 2 };

struct VcoreInitParams {
    int msgNotify = msg::MSG_CAMERA_NOTIFY;
    int msgSize = msg::MSG_LIVE_SIZE_CHANGED;
    int msgCaptureState = msg::MSG_CAPTURE_STATE;
    int msgDarkFieldProgress = msg::MSG_DARK_FIELD_PROGRESS;
    int msgFrame = msg::MSG_LIVE_FRAME;
    int msgDeviceChange = msg::MSG_DEVICE_CHANGED;
    QObject* mainWindow = nullptr;
    bool astronomyMode = false;
    std::function<void(HVCORE)> onFrame; // called on the capture thread for each new frame
};

bool vcore_init(const VcoreInitParams& params);
void vcore_fini();

// Lists the sources whose identifier matches the filter (a regular expression, case-insensitive;
// empty: all). The simulated cameras always pass.
std::vector<CameraDeviceInfo> vcore_enum_device(const QString& filter = {});

// Opens a source; null when it cannot be opened. The frame and view receive the library's posts.
HVCORE vcore_device(QObject* frameWindow, QObject* viewWindow, const CameraDeviceInfo& source);
// Starts the preview; negative on failure. A requested still is announced with stillMessage.
int vcore_start(HVCORE h, QObject* frameWindow, int stillMessage, int trigger, int stillmatch, int retry,
                int chip);
// Stops and closes the source; the handle is invalid afterwards.
void vcore_stop(HVCORE h);

int vcore_get_state(HVCORE h); // 1 paused, 2 running, 0 or 3 stopped
int vcore_set_state(HVCORE h, int state);
int vcore_fsource(HVCORE h);
int vcore_fpreviewing(HVCORE h);
int vcore_fcapturing(HVCORE h);
int vcore_fbroadcasting(HVCORE h);

// Recording: the frames that follow go into a video file (AVI and MP4 by the extension, SER
// otherwise), written by a thread of the library's own while the preview goes on. A time limit in
// seconds or a frame limit (0: none) ends it by itself; so does a write error. Either way the view
// is posted the capture-state message with 1, and vcore_stop_capture finishes the file. Negative
// when it cannot start (minus the system error number when the file cannot be created).
int vcore_start_capture_astro(HVCORE h, const std::filesystem::path& path, int timeLimitSeconds = 0,
                              int frameLimit = 0);
// How AVI and MP4 recordings started from now on are encoded (the frame rate is the camera's).
void vcore_set_record_encoding(const EncodedVideoOptions& options);
EncodedVideoOptions vcore_record_encoding();
struct VcoreRecordStatus {
    bool recording = false; // false again once a write error has ended the recording
    std::uint64_t written = 0;
    std::uint64_t dropped = 0; // frames that found the recorder's buffers full
    int error = 0;             // the system error number that ended it, 0 without one
    std::int64_t seconds = 0;  // since the recording started
    double rate = 0;           // frames per second written, by the frames' time stamps
};
// Writes what is still buffered, finishes the file and answers how the recording went.
VcoreRecordStatus vcore_stop_capture(HVCORE h);
VcoreRecordStatus vcore_capture_status(HVCORE h);

int vcore_video_size(HVCORE h, int* width, int* height);
int vcore_stillimage_size(HVCORE h, int* width, int* height);
int vcore_has_stillimage(HVCORE h);
int vcore_can_grabber(HVCORE h, int format);
int vcore_can_grabber_stillimage(HVCORE h);

// Copies the newest frame (or the still taken last) into a 40-byte header plus rows of the full
// frame: 24 bits per pixel for RGB24 (raw frames are demosaiced), 48 for RGB48, the raw samples for
// RAW. Nonzero on success.
int vcore_grabber(HVCORE h, void* block, FrameGrabInfo* info, std::size_t pixelBytes, int format, int still,
                  int left, int top, int right, int bottom);
// Takes a still at the still resolution; the frame window is sent the still message with the target.
int vcore_grabber_stillimage(HVCORE h, int snapTarget);

// Paints the newest frame into the rectangle, scaled.
void vcore_draw_gdi(HVCORE h, QPainter* painter, const QRect& rect, int liveWidth, int liveHeight);
// The size the view shows the live frame at (its whole zoomed rectangle): the next frames' display
// pictures are made at that size, so painting them is a plain copy. Empty: the frame's own size.
void vcore_set_display_size(HVCORE h, QSize shown);
// Size of the newest display picture (null before the first frame).
QSize vcore_display_picture_size(HVCORE h);

// The native camera object of a simulated or SDK camera; null for other sources.
NativeCameraInterface* vcore_get_interface(HVCORE h);
// Replaces the V4L2 device layer (tests replay a recorded device); null restores the system's.
void vcore_set_v4l2_io(std::shared_ptr<V4l2Io> io);
// One entry of a resolution capability list (80 bytes; width and height at bytes 4 and 8).
struct VcoreCapability {
    std::int32_t index = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t reserved[68] = {};
};
static_assert(sizeof(VcoreCapability) == 80);
// The preview and still resolutions the source offers; empty when it cannot list them.
std::vector<VcoreCapability> vcore_get_capability(HVCORE h);
std::vector<VcoreCapability> vcore_get_stillimage_capability(HVCORE h);
// Chooses resolution `index` for the preview (selector 0) or for stills (other selectors); negative
// when the source has no such resolution.
int vcore_set_esize(HVCORE h, int index, int selector);

// The scale bar and ruler ticks drawn over the live video: lengths in live-frame (still) pixels, 0
// for none; the tick spacing in screen pixels.
struct VcoreScaleBar {
    double liveLength = 0;
    QString liveLabel;
    double stillLength = 0;
    QString stillLabel;
    QString magnification;
    double tick = 0;
};
void vcore_set_scale(HVCORE h, double liveLength, const QString& liveLabel, double stillLength,
                     const QString& stillLabel, const QString& magnification);
void vcore_set_tick(HVCORE h, double tick);
VcoreScaleBar vcore_get_scale(HVCORE h);
// Forgets the on-video state (drags, overlays under way).
void vcore_reset(HVCORE h);
// A camera notification the application leaves to the library; nonzero when it was taken.
int vcore_notify(HVCORE h, int code, std::intptr_t wParam, std::intptr_t lParam);
// The frame count and frame rate as texts (while recording, the rate written); nonzero when the
// source runs.
int vcore_get_property(HVCORE h, QString* frames, QString* rate);
// The network camera handle of a network source; null for other sources.
OrvipanCamera* vcore_get_network_camera(HVCORE h);
// Tests: the simulated cameras opened from now on have sensors smaller by this divisor (1: as built).
void vcore_set_simulated_sensor_divisor(int divisor);
// Tests of failing starts: the next vcore_start fails with this (negative) code; 0 clears it.
void vcore_fail_next_start(int code);

// Counters of the running preview.
std::uint64_t vcore_frame_count(HVCORE h);
double vcore_frame_rate(HVCORE h);

// Samples the newest frame at `count` walk points, given as (x, y) pairs in frame pixels: red, green
// and blue of each point inside the frame, in walk order, at the frame's sample depth, and the value
// maximum that goes with them. Below 0 when there is no frame; else the number of samples written.
struct COLORREF16;
int vcore_get_pixel(HVCORE h, const std::int32_t* points, int count, COLORREF16* samples,
                    std::uint16_t* maximum);

// Live stacking: attaches `feed` (null detaches), which is then handed every live frame on the
// capture thread, and fills `output` (when given) with the function that takes stacked frames: the
// view and grabs show the last of them instead of the raw frame. A detach returns once no feed call
// runs any more. Negative without a session.
int vcore_livestack(HVCORE h, VcoreFrameFeed feed, VcoreStackedOutput* output);

// Live stitching and live focus stacking: attaches `feed` (null detaches), which is then handed
// every live frame on the capture thread, the frame the camera delivered (corrected, not stacked).
// A later attach replaces the feed. A detach returns once no feed call runs any more. Negative
// without a session.
int vcore_stitchedf(HVCORE h, VcoreFrameFeed feed);
