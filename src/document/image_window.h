#pragma once
// An image window as commands see it: the document it shows, how it maps the picture into the
// window, its selection, what subsystems draw over the picture, its title, closing and activating. The window
// follows its document's signals and its overlays' changes: a command never lays out or repaints it by hand.
// The module owning the image windows implements it (one per window, going with the window) and offers
// ImageWindows to find them; no command needs the window's widget classes.

#include "document/active_document.h"
#include "document/image_document.h"
#include "document/view_overlay.h"
#include "image/zoom_ratio.h"
#include "platform/frame_kind.h"

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

class LiveSource;

// A QObject so that a QPointer can follow it: it is destroyed with its window.
class ImageWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // What the window is and shows.
    virtual FrameKind Kind() const = 0;
    virtual ImageDocument& Document() const = 0;
    // A still image, or a live window's camera.
    virtual bool HasImage() const = 0;
    // Whether commands may change the picture (a still kind holding one).
    virtual bool CanEditImage() const = 0;
    // The source of a live window (a camera's session or a video file; null while none is open).
    virtual const LiveSource* Live() const = 0;

    // The title the window shows.
    virtual QString Title() const = 0;
    // Closes the window soon (from the event loop), without asking to save it.
    virtual void CloseWithoutPrompt() = 0;
    // The object the window's layers, measurement events and plots name it by (an identity only;
    // its dialogs find their parent through WindowDialogs).
    virtual QObject* EventObject() const = 0;
    // Gives the window the keyboard focus.
    virtual void TakeFocus() = 0;
    // A size in pixels at 96 dpi scaled to the window's screen, and the screen's dots per inch.
    virtual int ScaleForDpi(int pixels) const = 0;
    virtual int LogicalDpiX() const = 0;
    virtual int LogicalDpiY() const = 0;
    // The pointer's shape over the picture; UnsetCursor hands it back to the window's mode.
    virtual void SetCursor(const QCursor& cursor) = 0;
    virtual void UnsetCursor() = 0;
    // The client area the picture is drawn in, and where a client point lies on the screen.
    virtual QSize ClientSize() const = 0;
    virtual QPoint ClientToGlobal(QPoint client) const = 0;
    // Hands the mouse events over the picture (hover moves too) to `filter` first, as an event
    // filter of the window's own; it stops with the filter.
    virtual void WatchMouse(QObject* filter) = 0;
    // Makes the window the active child of its MDI area.
    virtual void Activate() = 0;
    // Shows the position slider of a SER window with the range 1..frames at `position` (nothing for
    // other kinds); setting it is no choice of the user's (playbackPositionChosen stays quiet).
    virtual void ShowPlaybackPosition(int frames, int position) = 0;

    // How the picture is shown. Mapping is what the layers use (a live window's shown zoom);
    // Zoom the view's own ratio. ImageRect is the picture in document coordinates (client +
    // scroll position), ScrollPosition the document point at the client's top-left.
    virtual DocumentMapping Mapping() const = 0;
    virtual ZoomRatio Zoom() const = 0;
    virtual QRect ImageRect() const = 0;
    virtual QPoint ScrollPosition() const = 0;
    // The picture's size in image pixels (a live window's frame size).
    virtual QSize PictureSize() const = 0;
    // Turns a client point into image pixels; false when it falls outside the picture.
    virtual bool ClientToImagePoint(QPoint& point) const = 0;
    virtual bool HitImage(QPoint client) const = 0;

    // The selection in image pixels: HasSelection while the user made one.
    virtual bool HasSelection() const = 0;
    virtual QRectF Selection() const = 0;
    virtual void SetSelection(const QRectF& selection) = 0;
    // The grey level calibration's area (image pixels).
    virtual QRectF GreyArea() const = 0;

    // Replaces the picture without an undo state.
    virtual void SetImage(std::unique_ptr<PackedDib> image) = 0;
    // Where the picture's top-left lies in the uncropped image.
    virtual QPoint ImageOrigin() const = 0;
    // The picture's calibration (pixels per metre), handed on to layers, rulers and panes.
    virtual void SetImageCalibration(double pixelsPerMetre) = 0;
    // A calibration the user gives the picture: an edit of the still kinds (the window shows it
    // modified); nothing without a picture or for the same value.
    virtual void SetResolution(double pixelsPerMetre) = 0;

    // Installs what a subsystem draws over the picture in a slot (null removes it).
    virtual void SetOverlay(ViewOverlay::Slot slot, std::shared_ptr<ViewOverlay> overlay) = 0;

    // The state of the window's own commands (modes, zoom, selection).
    virtual bool IsCommandEnabled(int id) const = 0;
    virtual bool IsCommandChecked(int id) const = 0;

signals:
    // The window is about to show full screen: tool windows over it close.
    void fullScreenEntering();
    // The window became the active MDI child, or another one did.
    void activationChanged(bool active);
    // The user moved a SER window's position slider to `position` (1-based).
    void playbackPositionChosen(int position);
};

// Finds image windows, a service the module owning them offers through the module host.
class ImageWindows {
public:
    virtual ~ImageWindows() = default;
    // The main window's current image window (also while the main window is inactive); null when
    // the current child is no image window.
    virtual ImageWindow* Current() = 0;
    // The image window of an MDI child or of its view; null for anything else.
    virtual ImageWindow* Of(const QObject* windowOrView) = 0;
    // The window showing a document.
    virtual ImageWindow* Showing(const ImageDocument& document) = 0;
    // The open still-image windows, in the order they were made.
    virtual std::vector<ImageWindow*> OpenStill() = 0;
};

// The finder the running program's module host offers (ActiveModuleHost()); null while there is
// none, for code no module start reaches.
ImageWindows* FindImageWindows();
// The open still-image windows as FindImageWindows() lists them; empty without a finder.
std::vector<ImageWindow*> OpenStillImageWindows();
