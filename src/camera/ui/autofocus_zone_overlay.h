#pragma once
// The autofocus zone on a live view: for three seconds after the user picked a zone (a click on a
// network camera's picture, which tells the camera), its grid cell is outlined in red while the view
// paints. The grid comes from the network camera's device record; other cameras draw nothing.

#include "camera/autofocus_zone.h"
#include "document/image_window.h"
#include "view/ui/view_grid_markers.h"

#include <QPoint>

#include <functional>

struct CameraSession;

class AutofocusZoneOverlay final : public ViewOverlay {
public:
    using SessionSource = std::function<const CameraSession&()>;
    // markers: the view's grid and markers part, which keeps the zone shown.
    AutofocusZoneOverlay(SessionSource session, ViewGridMarkers& markers)
        : session_(std::move(session)), markers_(markers) {}
    // The session is going: nothing is drawn or picked any more.
    void Forget() { session_ = nullptr; }

    // The camera's zone grid; unusable for cameras without one.
    static AutofocusGrid GridOf(const CameraSession& session);
    // A click on the view's client point: a network camera with autofocus is told the zone under it,
    // which the view then shows. False when nothing was picked.
    bool PickZone(ImageWindow& view, QPoint client) const;

    bool HasSomethingToDraw(const ImageWindow& view) const override;
    void Draw(QPainter& painter, const ImageWindow& view) override;

private:
    std::optional<AreaBox> ShownBox(const ImageWindow& view) const;

    SessionSource session_;
    ViewGridMarkers& markers_;
};
