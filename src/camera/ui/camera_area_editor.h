#pragma once
// The camera areas on a live view's picture: draws each shown area (frame, eight handles, label)
// while the view paints, shows the handle cursors on hover and turns presses, moves and releases
// on a handle into drag steps that reach the camera. Handles are drawn as filled squares during the
// paint, never by inverting the screen outside it. A press beside the areas picks an autofocus zone
// (autofocus_zone_overlay.h); a new size of the ROI area is announced for the side bar's ROI group.

#include "camera/live_camera_areas.h"
#include "document/image_window.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class AutofocusZoneOverlay;
class ViewGridMarkers;
struct CameraSession;

class CameraAreaEditor : public QObject {
    Q_OBJECT
public:
    using SessionSource = std::function<const CameraSession&()>;
    // Installs itself on the window (its overlay slot and its viewport's input) until it goes;
    // markers: the window view's grid and markers part (the autofocus zone shows there).
    CameraAreaEditor(ImageWindow* view, ViewGridMarkers& markers, SessionSource session, QObject* parent);
    ~CameraAreaEditor() override;

    LiveCameraAreas& areas() { return areas_; }
    const LiveCameraAreas& areas() const { return areas_; }
    // A show request (the side bar's); repaints. False when this camera has no such area.
    bool SetShown(CameraArea area, bool show);
    // Reads the areas from the camera again; repaints.
    void Reload();
    // An edit of the ROI area made elsewhere (the ROI group's typed sizes); repaints.
    void SetRoiRect(const AreaRect& rect);
    // The area's rectangle in the view's document coordinates; empty when it is not shown.
    AreaBox DocumentBox(CameraArea area) const;
    // The handle (or inside) of a shown area under a client point; AreaHandle::None for none.
    int HitArea(CameraArea area, QPoint client) const;

    bool HasSomethingToDraw() const;
    void Draw(QPainter& painter) const;

signals:
    // The ROI area took a new size (a resize drag step, a reload, an edit): the ROI group shows it.
    void roiAreaChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CameraAreaContext Context() const;
    // The first shown area with a handle under the point (in drag order) and its hit code.
    bool AreaUnder(QPoint client, CameraArea* area, int* code) const;
    // Hover: the handle's cursor over an area; true when one was set.
    bool SetCameraAreaCursor(QPoint client);
    void DragCameraArea(QPoint client, bool final);
    void Repaint() const;

    QPointer<ImageWindow> view_;
    SessionSource session_;
    LiveCameraAreas areas_;
    std::shared_ptr<ViewOverlay> overlay_;
    std::shared_ptr<AutofocusZoneOverlay> zone_; // a click beside the areas picks an autofocus zone
    QPoint dragPoint_;                           // document coordinates of the last drag step
    bool cursorSet_ = false;
};
