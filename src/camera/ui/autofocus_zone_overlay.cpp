/*
 * Turns a click on a live network camera picture into an autofocus zone, and outlines that zone
 * while the markers part reports it as shown. PickZone sends the zone to the camera and hands it
 * to markers_; ShownBox later reads it back from there and works out the cell for both
 * HasSomethingToDraw and Draw. The box is computed afresh each time from the current grid, frame
 * size and display zoom, so it follows changes in them.
 */
#include "camera/ui/autofocus_zone_overlay.h"

#include "camera/camera_session.h"
#include "document/live_geometry.h"
#include "platform/camera_source_kind.h"

#include <QPainter>

namespace {

// The source kind and the open handle are tested before the device flags are read.
bool NetworkAutofocus(const CameraSession& s) {
    return s.sourceKind == int(CameraSourceKind::NetworkCamera) && s.network &&
           (s.networkDevice.Flags() & NetCameraFlag::Autofocus);
}

} // namespace

// Other sources get a default-constructed grid, without a look at the network device record.
AutofocusGrid AutofocusZoneOverlay::GridOf(const CameraSession& s) {
    if (s.sourceKind != int(CameraSourceKind::NetworkCamera))
        return {};
    return GridOfZoneWord(s.networkDevice.ZoneGrid());
}

bool AutofocusZoneOverlay::PickZone(ImageWindow& view, QPoint client) const {
    if (!session_ || view.Kind() != FrameKind::Video)
        return false;
    const CameraSession& s = session_();
    if (!NetworkAutofocus(s))
        return false;
    // Converts the window point to one relative to the picture's top-left: client x 100, scrolled
    // by 50, with the picture starting at 10, gives 140.
    const QPoint picture = client + view.ScrollPosition() - view.ImageRect().topLeft();
    const int zone = AutofocusZoneAt(picture.x(), picture.y(), GridOf(s), LiveFrameWidth(), LiveFrameHeight(),
                                     LiveGeometry().displayZoom);
    // A negative zone means the click hit no cell; neither camera nor markers are touched.
    if (zone < 0)
        return false;
    Orvipan_put_Para(s.network, NetParam::AutofocusZone, zone);
    markers_.SetAfZone(zone);
    return true;
}

std::optional<AreaBox> AutofocusZoneOverlay::ShownBox(const ImageWindow& view) const {
    if (!session_ || view.Kind() != FrameKind::Video || !markers_.AfZoneShown())
        return std::nullopt;
    return AutofocusZoneBox(markers_.AfZone(), GridOf(session_()), LiveFrameWidth(), LiveFrameHeight(),
                            LiveGeometry().displayZoom);
}

bool AutofocusZoneOverlay::HasSomethingToDraw(const ImageWindow& view) const {
    return ShownBox(view).has_value();
}

void AutofocusZoneOverlay::Draw(QPainter& painter, const ImageWindow& view) {
    const std::optional<AreaBox> box = ShownBox(view);
    if (!box)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // With a one-pixel pen a cell from 10 up to 20 gets width 9 and colours columns 10 to 19.
    painter.setPen(QPen(QColor(255, 0, 0), 1));
    painter.setBrush(Qt::NoBrush);
    // The outline covers the cell's first to last pixel.
    painter.drawRect(QRect(box->left, box->top, box->right - box->left - 1, box->bottom - box->top - 1));
    painter.restore();
}
