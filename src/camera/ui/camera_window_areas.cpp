#include "camera/ui/camera_window_areas.h"

#include "camera/capture_device.h"
#include "camera/ui/camera_area_editor.h"
#include "camera/ui/camera_window.h"
#include "document/live_geometry.h"
#include "platform/camera_source_kind.h"
#include "sdk/lngx/lngx.h"

namespace {

// The native camera keeps its ROI in pixels of the full sensor; the live geometry in video pixels.
CameraRoi ToCameraRoi(const NativeCameraInterface& camera, int x, int y, int w, int h) {
    int full = 1, current = 1;
    if (camera.GetResolutionRatio(camera.GetResolutionIndex(), &full, &current) < 0 || current <= 0)
        full = current = 1;
    const auto scale = [&](int v) { return int(std::int64_t(v) * full / current); };
    return {scale(x), scale(y), scale(w), scale(h)};
}

void SetRoi(LiveFrameGeometry& g, bool on, int x, int y, int w, int h) {
    g.roiSet = on;
    g.roiX = on ? x : 0;
    g.roiY = on ? y : 0;
    g.roiWidth = on ? w : 0;
    g.roiHeight = on ? h : 0;
}

} // namespace

bool ApplyCameraRoi(CameraWindowController& window, bool on) {
    const CameraSession& s = window.session();
    const bool usb = s.sourceKind == int(CameraSourceKind::UsbCamera) && s.camera;
    if (!usb && s.sourceKind != int(CameraSourceKind::VideoDevice))
        return false;
    LiveFrameGeometry& g = LiveGeometry();
    if (on) {
        CameraAreaRect r;
        // A device mirrors its whole read-out, whichever chip it carries.
        const CameraOrientation o = ReadRoiOrientation(s, g.rotation);
        CameraAreaEditor* editor = window.areaEditor();
        if (!editor ||
            !LiveCameraAreas::SelectionToSensorRect(editor->areas()[CameraArea::Roi].rect, o, g, &r)) {
            CameraWindowController::ShowFailure(lngx_string("ids_roitosmall"));
            return false;
        }
        const int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        CameraRoi current;
        if (usb && s.camera->geometry().GetRoi(&current) >= 0) {
            const CameraRoi wanted = ToCameraRoi(*s.camera, x, y, w, h);
            if (current.x == wanted.x && current.y == wanted.y && current.width == wanted.width &&
                current.height == wanted.height)
                return true;
        }
        // A device that cannot report a ROI has none (a plain video device): it keeps its picture.
        // One that can takes the ROI again even when it holds it already.
        int cx = 0, cy = 0, cw = 0, ch = 0;
        if (!usb && CaptureDevice(s.capture).GetRoi(&cx, &cy, &cw, &ch) < 0)
            return false;
        CaptureDevice(s.capture).ResetOverlays();
        SetRoi(g, w != g.videoWidth || h != g.videoHeight || x != 0 || y != 0, x, y, w, h);
        // The whole frame is written too: it ends a ROI the camera may still hold.
        if (usb)
            s.camera->geometry().PutRoi(ToCameraRoi(*s.camera, x, y, w, h));
        else
            CaptureDevice(s.capture).PutRoi(x, y, w, h);
    } else {
        if (!g.roiSet)
            return true;
        CaptureDevice(s.capture).ResetOverlays();
        SetRoi(g, false, 0, 0, 0, 0);
        if (usb)
            s.camera->geometry().PutRoi({});
        else
            CaptureDevice(s.capture).PutRoi(0, 0, 0, 0);
    }
    window.ApplyLiveFrameSize(); // reloads the areas for the new picture
    return true;
}
