#pragma once
// A live or playback image window as the camera window's controller drives it: its MDI child and
// view (the targets of its messages and event filters, the view also the widget the capture library
// paints into), its title, live source, rulers, live zoom, selection and live layers. The view module
// implements it over its own frame, so the controller never reaches the image window's widget
// classes.

#include "platform/frame_kind.h"

#include <QString>

#include <memory>

class ImageWindow;
class LiveSource;
class QMdiSubWindow;
class QWidget;
class ViewGridMarkers;
struct VcoreSession;

class LiveWindowFrame {
public:
    virtual ~LiveWindowFrame() = default;

    virtual QMdiSubWindow* SubWindow() const = 0;
    // The view; null once it is gone.
    virtual QWidget* View() const = 0;
    virtual FrameKind Kind() const = 0;
    // The window's image-window face and the grid and markers its view draws (null without a view).
    virtual ImageWindow* Image() const = 0;
    virtual ViewGridMarkers* GridMarkers() const = 0;
    // A playback window opens its file itself: the capture handle it holds and the name it shows.
    virtual VcoreSession* CaptureHandle() const = 0;
    virtual QString PlaybackDeviceName() const = 0;

    virtual void SetLiveSource(std::unique_ptr<LiveSource> source) = 0;
    virtual void ShowLiveTitle(const QString& title) = 0;
    virtual void SetRulerScale(double pixelsPerMetre) = 0;
    virtual void RefreshRulers() = 0;
    // The marker modes follow the picture: a new source starts in track mode.
    virtual void LeaveMarkerModes() = 0;
    // The live zoom: forgotten when the frame size changes, restored (or fitted) once it is known.
    virtual void ForgetLiveZoom() = 0;
    virtual void FitLiveVideo() = 0;
    virtual void RestoreLiveZoom() = 0;
    // The scroll range, the rulers' origin and the picture follow a new frame size at the same zoom.
    virtual void FollowFrameSize() = 0;
    // A selection stays inside the new frame.
    virtual void ClampSelection() = 0;
    virtual void CalibrateLiveLayers(double pixelsPerMetre) = 0;
    virtual void ResetLiveLayers(int width, int height) = 0;
};

// The live frame of an image window this module made; null for any other window.
std::unique_ptr<LiveWindowFrame> LiveWindowFrameOf(ImageWindow& window);
// The MDI child of such a window, without making its live frame.
QMdiSubWindow* SubWindowOf(ImageWindow& window);
