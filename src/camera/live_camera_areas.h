#pragma once
// The camera areas of one live view: the exposure, white-balance, ROI and black-balance rectangles
// the user sees over the video and drags, kept in step with the camera. Each is held in displayed
// orientation, in video pixels (binning and display zoom undone), relative to the ROI when one is
// on. This object reads them from the camera, decides which the camera offers, runs the drag steps
// and writes each edit to the camera the way that camera takes it: a native camera through its area
// operations, a DirectShow device through its bridge chip's properties (each with its own limits),
// a network camera once, at the release, in capture-size pixels. The ROI is never written from a
// drag: the ROI command applies it.

#include "camera/camera_area_mapping.h"
#include "sdk/camera/native_camera.h"
#include "view/camera_area_geometry.h"
#include "view/view_geometry.h"

#include <array>
#include <functional>
#include <optional>

class BridgeChipAccess;
struct CameraSession;
struct LiveFrameGeometry;

// What an area step reads: the session, its bridge chip's properties and the live geometry.
struct CameraAreaContext {
    const CameraSession& session;
    BridgeChipAccess* chips = nullptr;
    const LiveFrameGeometry& geometry;
};

class LiveCameraAreas {
public:
    struct Area {
        bool shown = false;
        int handle = AreaHandle::None; // the handle being dragged
        AreaRect rect;
    };
    static constexpr int kCount = 4; // exposure, white balance, ROI, black balance

    Area& operator[](CameraArea a) { return areas_[std::size_t(a)]; }
    const Area& operator[](CameraArea a) const { return areas_[std::size_t(a)]; }

    // A show request of the side bar: recorded only for an area this kind of camera has; false when
    // it was not recorded.
    static bool CameraHasArea(CameraArea area, const CameraSession& session);
    bool SetShown(CameraArea area, bool show, const CameraSession& session);
    // The rectangle of a shown area the camera offers.
    std::optional<AreaRect> ShownRect(CameraArea area, const CameraSession& session) const;
    // The area in view pixels at the display zoom (binning undone), truncated.
    static AreaBox ViewBox(const AreaRect& rect, ZoomRatio zoom, int binning);
    // The picture an area may take: the ROI or the video, sides exchanged when turned.
    static AreaBounds Bounds(const LiveFrameGeometry& geometry);

    // Reads the areas from the camera after a start, a size, binning, rotation or ROI change.
    void Load(const CameraAreaContext& c);

    // Drags: a press on a handle begins one; each step moves the dragged area by a delta in video
    // pixels (final for the release step, with moved false when the pointer did not move since).
    void BeginDrag(CameraArea area, int handle);
    std::optional<CameraArea> Dragged() const;
    void DragStep(float dx, float dy, bool moved, bool final, const CameraAreaContext& c);
    // Called after a drag step resized the ROI area (the ROI dialog refreshes its fields).
    std::function<void()> onRoiResized;

    // The ROI area as the camera's next ROI (left, top, right, bottom in video pixels of the whole
    // sensor): edges and sides made even, the display's turn and the camera's flips undone, the
    // current ROI's offset added. False when a side is below 33 pixels (out is written all the same).
    static bool SelectionToSensorRect(const AreaRect& roiArea, const CameraOrientation& o,
                                      const LiveFrameGeometry& geometry, CameraAreaRect* out);

    // Writes an area to the camera.
    void ApplyWhiteBalanceArea(bool final, const CameraAreaContext& c) const;
    void ApplyBlackBalanceArea(const CameraAreaContext& c) const;
    void ApplyExposureArea(const CameraAreaContext& c) const;

private:
    // The area in the sensor's orientation, with the ROI offset added.
    AreaRect ToSensor(const AreaRect& r, const CameraAreaContext& c) const;
    AreaRect ToDisplay(const AreaRect& sensor, const CameraAreaContext& c) const;
    void LoadNative(const CameraAreaContext& c);
    void LoadDevice(const CameraAreaContext& c);
    void LoadNetwork(const CameraAreaContext& c);
    void WriteDuringDrag(CameraArea area, bool final, const CameraAreaContext& c) const;

    std::array<Area, kCount> areas_{};
};
