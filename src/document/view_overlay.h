#pragma once
// Something a subsystem draws over the picture of an image window: measurement layers, counting
// marks, the overlay grid, camera areas, the calibration line, markers, the autofocus zone, the grey
// level area. It sees the window through ImageWindow (document/image_window.h), never the view widget,
// and is installed with ImageWindow::SetOverlay. When what it draws changes it says so (Changed)
// and the window it is installed in draws it again: nobody repaints a window by hand.

#include <QCursor>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class ImageWindow;
class QPainter;

// Which side's Ctrl or Shift key is held (either of them counts for its side).
struct HeldModifierSides {
    bool left = false;
    bool right = false;
};

class ViewOverlay {
public:
    // Slots in drawing order; the view's own selection is drawn between Grid and CameraAreas.
    enum Slot {
        MeasurementLayers,
        CountingMarks,
        Grid,
        CameraAreas,
        CalibrationLine,
        Marker,
        AutofocusZone,
        GreyLevelArea
    };
    virtual ~ViewOverlay() = default;
    // Whether the view must compose its picture off screen to draw this.
    virtual bool HasSomethingToDraw(const ImageWindow& window) const = 0;
    // Draws with the painter's origin at the picture's top-left (shown pixels).
    virtual void Draw(QPainter& painter, const ImageWindow& window) = 0;
    // A drag of something the overlay shows (the calibration line's ends): the view offers the left
    // button to its overlays first; true takes the drag, which then gets the moves and the release
    // (commit false when it is cancelled). Client points.
    virtual bool MousePress(ImageWindow& window, QPoint client) {
        (void)window;
        (void)client;
        return false;
    }
    virtual void MouseDrag(ImageWindow& window, QPoint client) {
        (void)window;
        (void)client;
    }
    virtual void MouseRelease(ImageWindow& window, QPoint client, bool commit) {
        (void)window;
        (void)client;
        (void)commit;
    }
    // The pointer over the view with no drag running: an overlay that answers a cursor takes the
    // hover (it may show what lies under the point, or that nothing does outside the picture).
    virtual std::optional<QCursor> MouseHover(ImageWindow& window, QPoint client) {
        (void)window;
        (void)client;
        return std::nullopt;
    }
    // A key the view offers its overlays first, with the sides of the Ctrl and Shift keys held;
    // true takes it.
    virtual bool KeyPress(ImageWindow& window, int key, HeldModifierSides held) {
        (void)window;
        (void)key;
        (void)held;
        return false;
    }

    // What the overlay draws changed: the window it is installed in draws it again (only the client
    // area given, when there is one). Nothing while no window holds it.
    void Changed(const QRect& clientArea = QRect()) const {
        if (redraw_)
            redraw_(clientArea);
    }
    // The window an overlay is installed in hands it its redraw and takes it back when the overlay
    // leaves the slot.
    void SetRedraw(std::function<void(const QRect& clientArea)> redraw) { redraw_ = std::move(redraw); }

private:
    std::function<void(const QRect& clientArea)> redraw_;
};
