/*
 * Keeps the rectangles for white balance, black balance, exposure and ROI over the live picture
 * and exchanges them with the open source: a native camera, a bridge-chip video device or a
 * network camera. Load takes the rectangles from the source or falls back to a default. BeginDrag
 * then marks one area, and each DragStep changes its rectangle and passes it to the Apply
 * functions, which convert it with ToSensor before writing. The ROI is not written during a drag;
 * SelectionToSensorRect converts a selection into sensor coordinates for it.
 */
#include "camera/live_camera_areas.h"

#include "camera/bridge_chip_access.h"
#include "camera/camera_session.h"
#include "document/live_geometry.h"
#include "platform/camera_source_kind.h"
#include "platform/win32_math.h"

#include <cmath>

namespace {

// Bridge-chip properties of the areas (left, right, top, bottom unless noted).
constexpr int kFbsWhiteBalance[4] = {FbsProperty::WbLeft, FbsProperty::WbRight, FbsProperty::WbTop,
                                     FbsProperty::WbBottom};
// The ids follow the order left, right, top, bottom rather than their numbers; ReadChip and
// WriteChip pair them with values by position.
constexpr int kSamWhiteBalance[4] = {14, 16, 15, 17};
constexpr int kSamExposure[4] = {9, 11, 10, 12};
// nxp: left, width, top, height.
constexpr int kNxpWhiteBalance[4] = {NxpProperty::WbLeft, NxpProperty::WbWidth, NxpProperty::WbTop,
                                     NxpProperty::WbHeight};
// The smallest area a bridge chip measures in.
constexpr int kChipMinHeight = 32;
constexpr int kFbsNxpMinWidth = 48;
constexpr int kSamMinSide = 32;

bool IsUsb(const CameraSession& s) {
    return s.sourceKind == int(CameraSourceKind::UsbCamera);
}
bool IsDevice(const CameraSession& s) {
    return s.sourceKind == int(CameraSourceKind::VideoDevice);
}
bool HasNetworkAreas(const CameraSession& s) {
    return s.sourceKind == int(CameraSourceKind::NetworkCamera) &&
           (s.networkDevice.Flags() & NetCameraFlag::CameraAreas);
}
bool Fbs(const CameraSession& s) {
    return (s.chipFlags & ChipFlag::Fbs) != 0;
}
bool Nxp(const CameraSession& s) {
    return (s.chipFlags & ChipFlag::Nxp) != 0;
}
bool Sam(const CameraSession& s) {
    return (s.chipFlags & ChipFlag::Sam) != 0;
}

bool Turned(int rotation) {
    return rotation == 90 || rotation == 270;
}

// The picture in the sensor's orientation: the ROI when one is on, else the video.
float PictureWidth(const LiveFrameGeometry& g) {
    return float(g.roiSet ? g.roiWidth : g.videoWidth);
}
float PictureHeight(const LiveFrameGeometry& g) {
    return float(g.roiSet ? g.roiHeight : g.videoHeight);
}

// The central 40 % to 60 % of a picture.
AreaRect Central(float w, float h) {
    // A 1000 x 800 picture gives (400, 320) to (600, 480).
    return {w * 0.4f, h * 0.4f, w * 0.6f, h * 0.6f};
}

AreaRect ToFloat(const CameraAreaRect& r) {
    return {float(r.left), float(r.top), float(r.right), float(r.bottom)};
}
CameraAreaRect ToInt(const AreaRect& r) {
    // The casts drop the fraction, so an edge at 99.9 becomes 99.
    return {int(r.left), int(r.top), int(r.right), int(r.bottom)};
}

bool Inside(const CameraAreaRect& a, const CameraAreaRect& outer) {
    // Touching edges count as inside, since right and bottom are exclusive.
    return a.left >= outer.left && a.top >= outer.top && a.right <= outer.right && a.bottom <= outer.bottom;
}

// Reads four bridge-chip properties; false when any read fails.
bool ReadChip(BridgeChipAccess& chips, BridgeChip chip, const int (&ids)[4], int (&v)[4]) {
    // After a failed read v may be partly filled, so callers must not use it.
    for (int i = 0; i < 4; ++i)
        if (chips.Get(chip, ids[i], &v[i]) < 0)
            return false;
    return true;
}

void WriteChip(BridgeChipAccess& chips, BridgeChip chip, const int (&ids)[4], const int (&v)[4]) {
    for (int i = 0; i < 4; ++i)
        chips.Put(chip, ids[i], v[i]);
}

// A native camera's read and write of one area.
using AreaGetter = int (CameraAreaControls::*)(CameraAreaRect*) const;
using AreaPutter = int (CameraAreaControls::*)(const CameraAreaRect&);
// Ties an area to its pair of member functions, so that LoadNative can treat all three in one
// loop.
struct NativeArea {
    CameraArea area;
    AreaGetter get;
    AreaPutter put;
};
constexpr NativeArea kNativeAreas[3] = {
    {CameraArea::WhiteBalance, &CameraAreaControls::GetWhiteBalanceArea,
     &CameraAreaControls::PutWhiteBalanceArea},
    {CameraArea::BlackBalance, &CameraAreaControls::GetBlackBalanceArea,
     &CameraAreaControls::PutBlackBalanceArea},
    {CameraArea::Exposure, &CameraAreaControls::GetExposureArea, &CameraAreaControls::PutExposureArea},
};

// The default area inside a ROI: a margin on each side that shrinks with small ROIs.
CameraAreaRect DefaultArea(const CameraAreaRect& roi) {
    const int w = roi.right - roi.left, h = roi.bottom - roi.top;
    const int side = std::min(w, h);
    // A 200 x 100 ROI at the origin has a shorter side of 100 and so a margin of 0.2: the area
    // runs from (40, 20) to (160, 80).
    const double c = side < 64 ? 0.1 : side < 128 ? 0.2 : side < 256 ? 0.3 : 0.4;
    const int left = int(std::lround(roi.left + c * w)), top = int(std::lround(roi.top + c * h));
    return {left, top, left + int(std::lround((1 - 2 * c) * w)), top + int(std::lround((1 - 2 * c) * h))};
}

} // namespace

bool LiveCameraAreas::CameraHasArea(CameraArea area, const CameraSession& s) {
    // The source kind alone decides here; ShownRect also asks for the camera object.
    if (IsUsb(s))
        return true;
    // A sam chip has white balance, ROI and exposure, an nxp chip white balance and ROI, an fbs
    // chip white balance alone.
    if (IsDevice(s) && (Fbs(s) || Nxp(s) || Sam(s)))
        return area == CameraArea::WhiteBalance || (area == CameraArea::Roi && (Sam(s) || Nxp(s))) ||
               (area == CameraArea::Exposure && Sam(s));
    return HasNetworkAreas(s) && area == CameraArea::WhiteBalance;
}

bool LiveCameraAreas::SetShown(CameraArea area, bool show, const CameraSession& s) {
    // For an area the source lacks, the flag stays as it was, for hiding as well as showing.
    if (!CameraHasArea(area, s))
        return false;
    (*this)[area].shown = show;
    return true;
}

std::optional<AreaRect> LiveCameraAreas::ShownRect(CameraArea area, const CameraSession& s) const {
    if (!(*this)[area].shown)
        return std::nullopt;
    // The flag can outlast the source it was set for, so the current session is asked again.
    const bool offered = (IsUsb(s) && s.camera) || (!IsUsb(s) && CameraHasArea(area, s));
    if (!offered)
        return std::nullopt;
    return (*this)[area].rect;
}

AreaBox LiveCameraAreas::ViewBox(const AreaRect& r, ZoomRatio zoom, int binning) {
    // Zoom 1/2 with binning 2 gives a factor of 0.25, so an edge at 400 is drawn at 100. The max
    // keeps a binning of 0 from dividing by zero.
    const double k = double(zoom.num) / (double(zoom.den) * std::max(1, binning));
    return {int(r.left * k), int(r.top * k), int(r.right * k), int(r.bottom * k)};
}

AreaBounds LiveCameraAreas::Bounds(const LiveFrameGeometry& g) {
    const float w = PictureWidth(g), h = PictureHeight(g);
    // A quarter turn swaps the sides: a 1920 x 1080 picture is 1080 wide and 1920 high on display.
    return Turned(g.rotation) ? AreaBounds{h, w} : AreaBounds{w, h};
}

AreaRect LiveCameraAreas::ToSensor(const AreaRect& r, const CameraAreaContext& c) const {
    const LiveFrameGeometry& g = c.geometry;
    // The orientation is undone first, within the picture's own size; the ROI offset counts in
    // sensor pixels and can be added only afterwards.
    AreaRect s = MapCameraRect(r, true, ReadCameraOrientation(c.session, c.chips), PictureWidth(g),
                               PictureHeight(g), Turned(g.rotation));
    if (g.roiSet) {
        s.left += float(g.roiX);
        s.right += float(g.roiX);
        s.top += float(g.roiY);
        s.bottom += float(g.roiY);
    }
    return s;
}

AreaRect LiveCameraAreas::ToDisplay(const AreaRect& sensor, const CameraAreaContext& c) const {
    const LiveFrameGeometry& g = c.geometry;
    AreaRect r = sensor;
    // The reverse order of ToSensor: the offset comes off first, so that the mapping gets
    // coordinates relative to the picture.
    if (g.roiSet) {
        r.left -= float(g.roiX);
        r.right -= float(g.roiX);
        r.top -= float(g.roiY);
        r.bottom -= float(g.roiY);
    }
    return MapCameraRect(r, false, ReadCameraOrientation(c.session, c.chips), PictureWidth(g),
                         PictureHeight(g), Turned(g.rotation));
}

// ---- loading -------------------------------------------------------------------------------------

void LiveCameraAreas::Load(const CameraAreaContext& c) {
    const LiveFrameGeometry& g = c.geometry;
    // Each load sets the ROI rectangle back to the whole displayed picture; without a matching
    // source the other rectangles keep their values.
    const AreaBounds picture = Bounds(g);
    (*this)[CameraArea::Roi].rect = {0, 0, picture.width, picture.height};
    if (IsUsb(c.session) && c.session.camera)
        LoadNative(c);
    else if (IsDevice(c.session))
        LoadDevice(c);
    else if (HasNetworkAreas(c.session))
        LoadNetwork(c);
}

void LiveCameraAreas::LoadNative(const CameraAreaContext& c) {
    NativeCameraInterface& camera = *c.session.camera;
    const LiveFrameGeometry& g = c.geometry;
    CameraRoi roi;
    // A ROI of width 0 is the whole sensor.
    CameraAreaRect roiArea{0, 0, g.videoWidth, g.videoHeight};
    // The origin and size become exclusive right and bottom edges, the form Inside and DefaultArea
    // work with. A failed query leaves the whole video frame.
    if (camera.geometry().GetRoi(&roi) >= 0 && roi.width > 0 && roi.height > 0)
        roiArea = {roi.x, roi.y, roi.x + roi.width, roi.y + roi.height};
    for (const NativeArea& n : kNativeAreas) {
        CameraAreaRect sensor;
        // An area that cannot be read, or that reaches outside the ROI, is replaced by the
        // default, in the camera as well as here.
        if ((camera.areas().*n.get)(&sensor) < 0 || !Inside(sensor, roiArea)) {
            // The camera then reports the area it really uses.
            (camera.areas().*n.put)(DefaultArea(roiArea));
            // Preset with the default, so that a read that fails without writing still leaves a
            // usable rectangle.
            sensor = DefaultArea(roiArea);
            (camera.areas().*n.get)(&sensor);
        }
        (*this)[n.area].rect = ToDisplay(ToFloat(sensor), c);
    }
}

void LiveCameraAreas::LoadDevice(const CameraAreaContext& c) {
    const CameraSession& s = c.session;
    const LiveFrameGeometry& g = c.geometry;
    if (!c.chips)
        return;
    int v[4];
    if (Fbs(s)) {
        Area& wb = (*this)[CameraArea::WhiteBalance];
        // The central area stands unless the chip's values pass every test below: large enough and
        // wholly inside the video frame.
        wb.rect = Central(float(g.videoWidth), float(g.videoHeight));
        if (ReadChip(*c.chips, BridgeChip::Fbs, kFbsWhiteBalance, v) && v[1] - v[0] >= kFbsNxpMinWidth &&
            v[3] - v[2] >= kChipMinHeight && v[0] >= 0 && v[2] >= 0 && v[1] <= g.videoWidth &&
            v[3] <= g.videoHeight)
            wb.rect = ToDisplay({float(v[0]), float(v[2]), float(v[1]), float(v[3])}, c);
        // Ends the fbs case, so a device that carries further chip flags is still loaded as fbs.
        return;
    }
    if (!Sam(s))
        return; // an nxp device's white-balance area is read once its size is known
    // The sam values count from the sensor's origin, so the ROI origin is taken off: a left edge
    // of 150 with the ROI at 100 becomes 50.
    const int rx = g.roiSet ? g.roiX : 0, ry = g.roiSet ? g.roiY : 0;
    const float wp = PictureWidth(g), hp = PictureHeight(g);
    // left, right, top, bottom properties; valid inside the picture and not below 32 a side.
    const auto readSam = [&](const int(&ids)[4], AreaRect* out) {
        // The limits are tested before the shift, while the picture still spans rx to rx + wp and
        // ry to ry + hp. The output is written only on success.
        if (!ReadChip(*c.chips, BridgeChip::Sam, ids, v) || v[1] - v[0] < kSamMinSide ||
            v[3] - v[2] < kSamMinSide || v[0] < rx || v[2] < ry || v[1] > rx + wp || v[3] > ry + hp)
            return false;
        *out = {float(v[0] - rx), float(v[2] - ry), float(v[1] - rx), float(v[3] - ry)};
        return true;
    };
    if (!readSam(kSamExposure, &(*this)[CameraArea::Exposure].rect)) {
        (*this)[CameraArea::Exposure].rect = Central(wp, hp);
        // The fallback is sent to the chip too, so that it measures where the view shows the area.
        ApplyExposureArea(c);
    }
    if (!readSam(kSamWhiteBalance, &(*this)[CameraArea::WhiteBalance].rect)) {
        (*this)[CameraArea::WhiteBalance].rect = Central(wp, hp);
        // The final flag matters only to network cameras; for a device either value would do the
        // same.
        ApplyWhiteBalanceArea(true, c);
    }
}

void LiveCameraAreas::LoadNetwork(const CameraAreaContext& c) {
    const LiveFrameGeometry& g = c.geometry;
    OrvipanCamera* net = c.session.network;
    Area& wb = (*this)[CameraArea::WhiteBalance];
    // This default remains when a parameter cannot be read or the area read does not fit the
    // frame.
    wb.rect = Central(float(g.videoWidth), float(g.videoHeight));
    int x = 0, y = 0, w = 0, h = 0, cw = 0, ch = 0;
    if (!net || Orvipan_get_Para(net, NetParam::AreaX, &x) < 0 ||
        Orvipan_get_Para(net, NetParam::AreaY, &y) < 0 ||
        Orvipan_get_Para(net, NetParam::AreaWidth, &w) < 0 ||
        Orvipan_get_Para(net, NetParam::AreaHeight, &h) < 0)
        return;
    // The camera counts the area in capture-size pixels, which may differ from the video's: with a
    // capture width of 1920 and a video width of 960, an x of 400 becomes 200.
    if (Orvipan_get_CapSize(net, &cw, &ch) >= 0 && cw > 0 && ch > 0 &&
        (cw != g.videoWidth || ch != g.videoHeight)) {
        x = MulDiv(x, g.videoWidth, cw);
        w = MulDiv(w, g.videoWidth, cw);
        y = MulDiv(y, g.videoHeight, ch);
        h = MulDiv(h, g.videoHeight, ch);
    }
    if (x >= 0 && y >= 0 && x + w <= g.videoWidth && y + h <= g.videoHeight)
        wb.rect = ToDisplay({float(x), float(y), float(x + w), float(y + h)}, c);
}

// ---- the ROI -------------------------------------------------------------------------------------

bool LiveCameraAreas::SelectionToSensorRect(const AreaRect& a, const CameraOrientation& o,
                                            const LiveFrameGeometry& g, CameraAreaRect* out) {
    const auto evenDown = [](int v) { return v % 2 ? v - 1 : v; };
    const auto evenUp = [](int v) { return v % 2 ? v + 1 : v; };
    // Position is rounded down and size up to even numbers: left 101.7 with width 75.3 gives 100
    // and 76, so right is 176.
    int left = evenDown(int(a.left)), top = evenDown(int(a.top));
    int right = left + evenUp(int(a.width())), bottom = top + evenUp(int(a.height()));
    *out = {left, top, right, bottom};
    constexpr int kMinSide = 33;
    // Both sides are even by now, so the smallest accepted side is 34. On refusal the output
    // already holds the rounded rectangle, not yet turned or shifted.
    if (right - left < kMinSide || bottom - top < kMinSide)
        return false;
    const int w = g.videoWidth, h = g.videoHeight;
    const int wp = g.roiSet ? g.roiWidth : w, hp = g.roiSet ? g.roiHeight : h;
    // Brings angles into 0 to 359, so -90 is handled as 270.
    switch (((o.rotation % 360) + 360) % 360) {
    // With a picture of 1000 x 800 before turning, the selection (100, 200) to (300, 500) becomes
    // (200, 500) to (500, 700); its width and height change places.
    case 90:
        *out = {top, hp - right, bottom, hp - left};
        break;
    case 180:
        *out = {wp - right, hp - bottom, wp - left, hp - top};
        break;
    case 270:
        *out = {wp - bottom, left, wp - top, right};
        break;
    default:
        break;
    }
    // The offset is counted in the flipped frame, because the mirroring follows below. With a
    // video width of 2000, a ROI of width 1000 at 200 and a horizontal flip, 100 to 400 shifts by
    // 800 to 900 to 1200, which then mirrors to 800 to 1100.
    if (g.roiSet) {
        // The current ROI sits mirrored in a flipped read-out.
        const int dx = o.hflip ? w - wp - g.roiX : g.roiX, dy = o.vflip ? h - hp - g.roiY : g.roiY;
        *out = {out->left + dx, out->top + dy, out->right + dx, out->bottom + dy};
    }
    // Mirroring uses the full video size, so it has to come after the ROI offset; left and right
    // trade roles to keep left the smaller.
    if (o.hflip)
        *out = {w - out->right, out->top, w - out->left, out->bottom};
    if (o.vflip)
        *out = {out->left, h - out->bottom, out->right, h - out->top};
    return true;
}

// ---- dragging ------------------------------------------------------------------------------------

void LiveCameraAreas::BeginDrag(CameraArea area, int handle) {
    // Clearing all handles first leaves at most one area dragged, which Dragged relies on when it
    // returns the first it finds.
    for (Area& a : areas_)
        a.handle = AreaHandle::None;
    (*this)[area].handle = handle;
}

std::optional<CameraArea> LiveCameraAreas::Dragged() const {
    // The order in which the drag steps look for the dragged area.
    for (CameraArea a :
         {CameraArea::WhiteBalance, CameraArea::BlackBalance, CameraArea::Exposure, CameraArea::Roi})
        if ((*this)[a].handle != AreaHandle::None)
            return a;
    return std::nullopt;
}

// Takes one pointer step: with moved set, the rectangle changes and is offered to the source; a
// final step without movement only sends what was held back during the drag.
void LiveCameraAreas::DragStep(float dx, float dy, bool moved, bool final, const CameraAreaContext& c) {
    const std::optional<CameraArea> dragged = Dragged();
    if (!dragged)
        return;
    const CameraSession& s = c.session;
    Area& a = (*this)[*dragged];
    if (moved) {
        if (std::abs(dx) < 0.01f && std::abs(dy) < 0.01f)
            return;
        const AreaBounds bounds = Bounds(c.geometry);
        // Balance areas on sources other than native cameras use a resize function of their own;
        // the chip writes refuse areas below 32 high, or below 48 or 32 wide depending on the
        // chip.
        const bool balance = *dragged == CameraArea::WhiteBalance || *dragged == CameraArea::BlackBalance;
        if (a.handle == AreaHandle::Inside)
            MoveAreaRect(dx, dy, a.rect, bounds);
        else if (balance && !IsUsb(s))
            ResizeAreaRectMin(dx, dy, a.handle, a.rect, bounds);
        else
            ResizeAreaRect(dx, dy, a.handle, a.rect, bounds);
        WriteDuringDrag(*dragged, final, c);
        // Moving the ROI as a whole does not call back, since its size stays the same; the
        // callback may be unset.
        if (*dragged == CameraArea::Roi && a.handle != AreaHandle::Inside && onRoiResized)
            onRoiResized();
    } else if (final) {
        // The cameras that did not take the area while it moved.
        if (*dragged == CameraArea::WhiteBalance && (Nxp(s) || HasNetworkAreas(s)))
            ApplyWhiteBalanceArea(true, c);
        else if (*dragged == CameraArea::Exposure && Sam(s))
            ApplyExposureArea(c);
    }
    // Ends the drag: Dragged finds nothing until the next BeginDrag, so later steps do nothing.
    if (final)
        a.handle = AreaHandle::None;
}

void LiveCameraAreas::WriteDuringDrag(CameraArea area, bool final, const CameraAreaContext& c) const {
    const CameraSession& s = c.session;
    switch (area) {
    case CameraArea::WhiteBalance:
        // An nxp device gets the area only with the last step. Other sources are offered each
        // step, but ApplyWhiteBalanceArea itself holds a network camera back until final.
        if (final || !Nxp(s))
            ApplyWhiteBalanceArea(final, c);
        break;
    case CameraArea::BlackBalance:
        if (final || !Nxp(s))
            ApplyBlackBalanceArea(c);
        break;
    case CameraArea::Exposure:
        // A sam chip gets its exposure area only at the end of the drag; a native camera follows
        // each step.
        if (final || !Sam(s))
            ApplyExposureArea(c);
        break;
    default:
        break; // the ROI command applies the ROI
    }
}

// ---- writing -------------------------------------------------------------------------------------

void LiveCameraAreas::ApplyWhiteBalanceArea(bool final, const CameraAreaContext& c) const {
    const CameraSession& s = c.session;
    const LiveFrameGeometry& g = c.geometry;
    const CameraAreaRect r = ToInt(ToSensor((*this)[CameraArea::WhiteBalance].rect, c));
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (IsUsb(s)) {
        if (s.camera)
            s.camera->areas().PutWhiteBalanceArea(r);
    } else if (IsDevice(s)) {
        // The rectangle is in sensor coordinates by now, hence the comparison with the full video
        // size rather than the ROI. An area that fails is not sent, and the chip keeps its last
        // one.
        if (!c.chips || r.left < 0 || r.top < 0 || h < kChipMinHeight || r.right > g.videoWidth ||
            r.bottom > g.videoHeight)
            return;
        // The order settles devices with several flags: fbs goes first if wide enough, and a
        // device with both nxp and sam is written through sam.
        if (Fbs(s) && w >= kFbsNxpMinWidth)
            WriteChip(*c.chips, BridgeChip::Fbs, kFbsWhiteBalance, {r.left, r.right, r.top, r.bottom});
        else if (Nxp(s) && !Sam(s) && w >= kFbsNxpMinWidth)
            WriteChip(*c.chips, BridgeChip::Nxp, kNxpWhiteBalance, {r.left, w, r.top, h});
        else if (Sam(s) && w >= kSamMinSide)
            WriteChip(*c.chips, BridgeChip::Sam, kSamWhiteBalance, {r.left, r.right, r.top, r.bottom});
    } else if (HasNetworkAreas(s) && final && s.network) {
        int x1 = r.left, x2 = r.right, y1 = r.top, y2 = r.bottom, cw = 0, ch = 0;
        if (Orvipan_get_CapSize(s.network, &cw, &ch) >= 0 && cw > 0 && ch > 0 &&
            (cw != g.videoWidth || ch != g.videoHeight)) {
            // The inverse of the scaling in LoadNetwork. Edges are scaled rather than sizes, so
            // the width and height sent below are differences of rounded edges and match them
            // exactly.
            x1 = MulDiv(x1, cw, g.videoWidth);
            x2 = MulDiv(x2, cw, g.videoWidth);
            y1 = MulDiv(y1, ch, g.videoHeight);
            y2 = MulDiv(y2, ch, g.videoHeight);
        }
        Orvipan_put_Para(s.network, NetParam::AreaX, x1);
        Orvipan_put_Para(s.network, NetParam::AreaY, y1);
        Orvipan_put_Para(s.network, NetParam::AreaWidth, x2 - x1);
        Orvipan_put_Para(s.network, NetParam::AreaHeight, y2 - y1);
    }
}

void LiveCameraAreas::ApplyBlackBalanceArea(const CameraAreaContext& c) const {
    // Depends on the camera object alone; sources without one have no black-balance area to write.
    if (c.session.camera)
        c.session.camera->areas().PutBlackBalanceArea(
            ToInt(ToSensor((*this)[CameraArea::BlackBalance].rect, c)));
}

void LiveCameraAreas::ApplyExposureArea(const CameraAreaContext& c) const {
    const CameraSession& s = c.session;
    const LiveFrameGeometry& g = c.geometry;
    const CameraAreaRect r = ToInt(ToSensor((*this)[CameraArea::Exposure].rect, c));
    // The sam chip is tried before the camera object, and an area below 32 a side or outside the
    // video frame is not sent to it.
    if (IsDevice(s) && Sam(s)) {
        if (c.chips && r.left >= 0 && r.top >= 0 && r.right - r.left >= kSamMinSide &&
            r.bottom - r.top >= kSamMinSide && r.right <= g.videoWidth && r.bottom <= g.videoHeight)
            WriteChip(*c.chips, BridgeChip::Sam, kSamExposure, {r.left, r.right, r.top, r.bottom});
    } else if (s.camera) {
        s.camera->areas().PutExposureArea(r);
    }
}
