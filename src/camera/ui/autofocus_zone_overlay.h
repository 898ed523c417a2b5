#pragma once
// The autofocus zone on a live view: for three seconds after the user picked a zone (a click on a
// network camera's picture, which tells the camera), its grid cell is outlined in red while the view
// paints. The grid comes from the network camera's device record; other cameras draw nothing.

#include "camera/autofocus_zone.h"
#include "view/ui/scope_view.h"

#include <QPoint>

#include <functional>

struct CameraSession;

class AutofocusZoneOverlay final : public ViewOverlay {
public:
    using SessionSource = std::function<const CameraSession&()>;
    explicit AutofocusZoneOverlay(SessionSource session) : session_(std::move(session)) {}
    // The session is going: nothing is drawn or picked any more.
    void Forget() { session_ = nullptr; }

    // The camera's zone grid; unusable for cameras without one.
    static AutofocusGrid GridOf(const CameraSession& session);
    // A click on the view's client point: a network camera with autofocus is told the zone under it,
    // which the view then shows. False when nothing was picked.
    bool PickZone(CScopeView& view, QPoint client) const;

    bool HasSomethingToDraw(const CScopeView& view) const override;
    void Draw(QPainter& painter, const CScopeView& view) override;

private:
    std::optional<AreaBox> ShownBox(const CScopeView& view) const;

    SessionSource session_;
};
