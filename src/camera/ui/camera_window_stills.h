#pragma once
// The camera window's snapshots and stills: what may be grabbed, the camera's own stills, where a
// grabbed frame or still goes (a new image window, a save, a quick save opened in the external
// program), the overlays it takes along and the source facts written into its metadata.

#include "camera/frame_grab.h"
#include "camera/ui/camera_window_part.h"
#include "platform/win32_types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PackedDib;
class ImageWindow;
class QByteArray;
class QMdiSubWindow;

class CameraStills : private CameraWindowPart {
public:
    explicit CameraStills(CameraLiveWindow& window) : CameraWindowPart(window) {}

    // Opens the external program with a saved file; the default starts it detached.
    using ExternalLauncher = std::function<void(const QString& program, const QString& path)>;
    static void SetExternalLauncherForTesting(ExternalLauncher launcher);

    bool CanGrabFrame() const;
    bool CanBroadcast() const;
    void Snapshot();
    // False when refused (not live, a still, time lapse or batch recording pending, full screen).
    bool RequestStillImage(int target);
    // Stills come from the camera's own still capture (network camera, or the side bar asks for
    // it) instead of a grab of the preview stream.
    bool UsesCameraStill() const;
    void OnStillReady(int target);
    // The capture overlays of a non-RAW frame: the live view's measurements (attached as the
    // returned serialized layer set, or burnt into a replacement image) and its grid (burnt in).
    std::unique_ptr<QByteArray> ApplyCaptureOverlays(PackedDib& image, bool still);
    // Grabs the live frame (or the still at still size) and opens it in a new image window.
    ImageWindow* SnapFromStream(bool still);
    // A network still that has reached the main window.
    void DeliverNetworkStill(const std::vector<std::uint8_t>& bytes, const BITMAPINFOHEADER& header,
                             int target);
    FrameSourceInfo SourceInfo() const;
    // A still asked of the camera is on its way: grabs, recordings and time lapses wait.
    void SetStillPending(bool pending);

private:
    void OpenInExternalProgram(const QString& path);
};
