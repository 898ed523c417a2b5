#pragma once
// The zoom and gesture part of an image view: the zoom of still and live views and its commands,
// fitting, the zoom steps and panning, and the wheel and touch gestures that drive them. The first
// zoom of a new window comes from the fit-zoom provider the main window installs.

#include "view/view_geometry.h"

#include <functional>
#include <memory>

class CScopeView;
class QEvent;
class QMenu;
class QNativeGestureEvent;
class QWheelEvent;

// Percentage of a fixed-percentage zoom command; 0 for other ids.
int ZoomPercentOfCommand(int id);

// The percentage menu of the zoom box (10% to 400% and the three fits); each action's data is its
// command id, for the active view's OnCommand.
std::unique_ptr<QMenu> BuildImageZoomMenu();

class ViewZoom {
public:
    // The first zoom of a new window. The main window supplies it through the module host (it knows
    // the space the window gets); without one, the view fits the picture into its own frame's parent
    // area, never enlarging.
    static ZoomRatio ComputeFitZoom(CScopeView& view, int width, int height, bool cover, bool extended);

    explicit ViewZoom(CScopeView& view) : view_(view) {}
    ViewZoom(const ViewZoom&) = delete;
    ViewZoom& operator=(const ViewZoom&) = delete;

    ZoomRatio Zoom() const { return zoom_; }
    void SetZoom(int num, int den);
    void SetLiveZoom(int den, int num, bool centreOnFrame);
    void SetZoomPercent(int percent);
    // -1 fits the width, -2 the height, anything else the window.
    void FitZoom(int mode);
    void FitLiveVideo();
    // The zoom a live view last took (0/0 when none since its source opened or changed size).
    ZoomRatio RememberedLiveZoom() const { return liveZoom_; }
    void ForgetLiveZoom() { liveZoom_ = {0, 0}; }
    void ZoomIn();
    void ZoomOut();
    void PanBy(int dx, int dy);

    // The zoom commands (percentages, fits, in and out); false for any other id.
    bool OnCommand(int id);
    // The wheel zooms (with Ctrl when the settings ask for it); false when it scrolls instead.
    bool Wheel(QWheelEvent* event);
    // A pinch zooms, two fingers moving together pan; false when the event is no gesture.
    bool Gesture(QEvent* event);

private:
    bool hasSizedPicture() const;
    void step(bool zoomIn);
    void sendZoomRatio(int num, int den, bool post);
    void beginPinch();
    void pinchTo(double totalScale);
    bool nativeGesture(QNativeGestureEvent* event);

    CScopeView& view_;
    ZoomRatio zoom_{1, 1};
    ZoomRatio liveZoom_{0, 0};
    struct Pinch {
        bool active = false;
        int startPercent = 0; // the zoom the gesture began at
        int lastPercent = 0;  // the percentage last applied
        double scale = 1;     // total scale since the beginning
    } pinch_;
};
