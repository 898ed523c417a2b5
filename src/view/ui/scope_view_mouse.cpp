// The image view's mouse and keys: panning in Track mode, the rubber band and the selection's
// handles in Image Select, the pipette's read-out, dragging the picture out with Shift or Ctrl, the
// pointer position for the rulers, and keyboard scrolling and zooming.

#include "platform/message_ids.h"
#include "view/ui/scope_view.h"

#include "document/dragged_view.h"
#include "document/live_geometry.h"
#include "document/ui/view_cursors.h"
#include "image/dib_convert.h"
#include "view/camera_area_geometry.h"
#include "view/pixel_readout.h"
#include "view/ui/full_screen.h"
#include "view/ui/image_status_panes.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view_support.h"
#include "view/ui/view_measure_tools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>
#include <utility>

namespace {

// A drag step smaller than this in image pixels changes nothing.
constexpr double kMinDragStep = 0.01;

// The area functions work in float edges. QRectF's right and bottom are the true edges, left plus
// width, so fromArea can rebuild the rectangle from its two corners.
AreaRect toArea(const QRectF& r) {
    return {float(r.left()), float(r.top()), float(r.right()), float(r.bottom())};
}

QRectF fromArea(const AreaRect& r) {
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// QRect::right() is one less than left plus width, so the far edges are added up here: left 10 and
// width 100 give 110, not 109.
AreaBox toBox(const QRect& r) {
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// release() hands the data to the QDrag, which owns it from setMimeData on. exec returns after the
// drag has ended, and Copy is the action proposed by default.
void runDrag(QWidget* source, std::unique_ptr<QMimeData> data) {
    auto* drag = new QDrag(source);
    drag->setMimeData(data.release());
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

} // namespace

// ---- the rulers ------------------------------------------------------------------------------------

void CScopeView::sendRulerMouse(std::optional<QPoint> global) {
    // The flag, not the point, tells whether there is a position: without one the point sent is
    // 0,0, which is also a valid screen position.
    const QPoint at = global.value_or(QPoint());
    SendToFrame(frame_, msg::MSG_RULER_MOUSE, global ? 1u : 0u, PackRulerPoint(at));
}

// ---- selection handles -------------------------------------------------------------------------------

int CScopeView::selectionHandleAt(QPoint client) const {
    if (!(flags_ & ViewFlags::Selection))
        return AreaHandle::None;
    // Client position plus scroll offset gives document coordinates, the system of both rectangles
    // tested below. Leaving out the scroll would miss the handles in a scrolled view.
    const QPoint doc = client + ScrollPosition();
    return HitTestAreaHandles(doc.x(), doc.y(), toBox(SelectionToDocRect()), toBox(GetImageRect()),
                              ScaleForDpi(this, 3), false);
}

// Applies one mouse step to the selection at once, measured from the previous step and not from
// the press. Cancelling the drag later therefore does not bring the old rectangle back.
void CScopeView::dragSelectionHandle(QPoint doc) {
    const ZoomRatio zoom = zooming_->Zoom();
    // Screen distance becomes image distance by dividing by the zoom: at 1/4 one screen pixel is 4
    // image pixels, at 4/1 it is 0.25. Working in double keeps such fractions, which whole numbers
    // would lose.
    const double dx = double(doc.x() - dragPoint_.x()) * zoom.den / zoom.num;
    const double dy = double(doc.y() - dragPoint_.y()) * zoom.den / zoom.num;
    if (std::abs(dx) < kMinDragStep && std::abs(dy) < kMinDragStep)
        return;
    // Moved on after the size test, so steps too small to count add up until they pass it.
    dragPoint_ = doc;
    const QSize picture = PictureSize();
    const AreaBounds bounds{float(picture.width()), float(picture.height())};
    AreaRect area = toArea(selection_);
    if (dragHandle_ == AreaHandle::Inside) {
        MoveAreaRect(float(dx), float(dy), area, bounds);
    } else {
        ResizeAreaRect(float(dx), float(dy), dragHandle_, area, bounds);
        viewport()->setCursor(CursorForAreaHandle(dragHandle_));
    }
    selection_ = fromArea(area);
    viewport()->update();
    showSelectionText();
}

// ---- markers ---------------------------------------------------------------------------------------

// The marker modes place the marker's centre (astronomy mode, where the marker commands live).
static bool isMarkerMode(ViewMode mode) {
    return mode == ViewMode::Crosshairs || mode == ViewMode::CircleMarker || mode == ViewMode::CircleWithHole;
}

void CScopeView::placeMarkerCentre(QPoint client) {
    ZoomRatio zoom = zooming_->Zoom();
    // A live view uses its display zoom once both terms are positive. Until then the view's own
    // zoom stands in, which also keeps a zero term out of the division below.
    if (IsLiveKind(kind_) && LiveGeometry().displayZoom.num > 0 && LiveGeometry().displayZoom.den > 0)
        zoom = LiveGeometry().displayZoom;
    const QPoint offset = client + ScrollPosition() - GetImageRect().topLeft();
    // The offset from the picture's corner is turned into picture pixels: at zoom 1/2 an offset of
    // 300 gives 600.
    gridMarkers_->SetCrossCircleCentre(
        QPoint(MulDiv(offset.x(), zoom.den, zoom.num), MulDiv(offset.y(), zoom.den, zoom.num)));
    viewport()->update();
}

// ---- buttons -----------------------------------------------------------------------------------------

void CScopeView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::MiddleButton) {
        // Handled before the test for an image, with either modifier choosing 100 % instead of
        // fitting the window.
        const bool actual = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        OnCommand(actual ? cmd::ID_ZOOM_100 : cmd::ID_ZOOM_FIT_WINDOW);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // Neither branch returns: the right button goes on to the base class through the test that
        // follows.
        if (mode_ == ViewMode::ImageSelect && (flags_ & ViewFlags::Selection)) {
            flags_ &= ~ViewFlags::Selection;
            viewport()->update();
            showSelectionText();
        } else if (mode_ == ViewMode::Measure) {
            // Without a current measurement layer there is no tool to take the button.
            mode_ = ViewMode::Track;
        }
    }
    if (event->button() != Qt::LeftButton || !HasImage()) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Shift or Ctrl arms a drag of the picture out of the window; it starts past the drag distance.
    if (mode_ != ViewMode::Measure && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // Returning here keeps panning, the rubber band and the overlays from starting on the same
        // press. mouseMoveEvent starts the drag and EndMouseDrag disarms it.
        dragOutStart_ = pos;
        // Shift decides, also when Ctrl is held with it. The value travels in the data that
        // DragOutData builds for a live view.
        dragOutStill_ = event->modifiers() & Qt::ShiftModifier;
        event->accept();
        return;
    }
    // An overlay's handles (the calibration line) come before the mode's own drags.
    if (overlays_.OfferPress(AsImageWindow(), pos)) {
        event->accept();
        return;
    }
    const QPoint doc = pos + ScrollPosition();
    if (isMarkerMode(mode_)) {
        placeMarkerCentre(pos);
    } else if (mode_ == ViewMode::Track) {
        // panFrom_ is both the last pointer position and the sign that a pan is running.
        panFrom_ = pos;
        viewport()->setCursor(Qt::ClosedHandCursor);
    } else if (mode_ == ViewMode::ImageSelect) {
        // Handles are tried before a new band, so a press on the existing selection adjusts it
        // instead of starting another.
        dragHandle_ = selectionHandleAt(pos);
        if (dragHandle_ != AreaHandle::None) {
            dragStart_ = dragPoint_ = doc;
            viewport()->setCursor(CursorForAreaHandle(dragHandle_));
        } else if (HitImage(pos)) {
            // The Selection flag is left alone here; mouseMoveEvent drops the old selection once
            // the band has some size.
            dragStart_ = dragPoint_ = doc;
            flags_ |= ViewFlags::RubberBand;
            viewport()->setCursor(Qt::CrossCursor);
        }
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CScopeView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        EndMouseDrag(event->position().toPoint(), true);
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Ends whichever drag is running, for a button release (commit true) and for CancelInteraction
// (commit false). Each part checks its own state, so a call with no drag running changes no
// selection.
void CScopeView::EndMouseDrag(QPoint client, bool commit) {
    overlays_.EndDrag(AsImageWindow(), client, commit);
    // The exchange tests and clears the pan in one step, so the cursor is changed back just when a
    // pan was running.
    if (std::exchange(panFrom_, std::nullopt))
        viewport()->setCursor(Qt::OpenHandCursor);
    dragOutStart_.reset();
    if (flags_ & ViewFlags::RubberBand) {
        // A cancelled drag passes an empty point, which must not replace the last real one.
        if (commit)
            dragPoint_ = client + ScrollPosition();
        const QRect band = NormaliseDragRect(dragStart_, dragPoint_, GetImageRect());
        if (commit && !band.isEmpty()) {
            const ZoomRatio zoom = zooming_->Zoom();
            const QRect image = GetImageRect();
            // Both edges are converted from document to image pixels separately. At zoom 1/2 with
            // the picture at 10, a band from 60 to 160 gives (60-10)*2 = 100 and (160-10)*2 = 300.
            selection_ =
                QRectF(QPointF(MulDiv(band.left() - image.left(), zoom.den, zoom.num),
                               MulDiv(band.top() - image.top(), zoom.den, zoom.num)),
                       QPointF(MulDiv(band.left() + band.width() - image.left(), zoom.den, zoom.num),
                               MulDiv(band.top() + band.height() - image.top(), zoom.den, zoom.num)));
            // A band with some size on screen can shrink to nothing in image pixels: at 8/1, edges
            // 80 and 83 pixels from the picture's corner both give 10. Such a band does not raise
            // the flag.
            if (selection_.width() > 0 && selection_.height() > 0)
                flags_ |= ViewFlags::Selection;
        }
        flags_ &= ~ViewFlags::RubberBand;
        viewport()->update();
        showSelectionText();
    }
    // Reset outside the band's block, because a handle drag sets no RubberBand flag.
    dragHandle_ = AreaHandle::None;
}

// ---- moves -------------------------------------------------------------------------------------------

void CScopeView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // While a drag-out is armed the move ends here, so neither the mode nor the rulers see it.
    if (dragOutStart_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = pos - *dragOutStart_;
        if (std::abs(moved.x()) >= QApplication::startDragDistance() ||
            std::abs(moved.y()) >= QApplication::startDragDistance()) {
            // Disarmed before the drag runs, so that moves arriving during or after it cannot
            // start a second one. If DragOutData has nothing to give, the gesture simply ends.
            dragOutStart_.reset();
            if (std::unique_ptr<QMimeData> data = DragOutData())
                dragRunner_ ? dragRunner_(std::move(data)) : runDrag(this, std::move(data));
        }
        return;
    }
    if (overlays_.DragRunning() && (event->buttons() & Qt::LeftButton)) {
        overlays_.Drag(AsImageWindow(), pos);
        return;
    }
    if (panFrom_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint delta = pos - *panFrom_;
        // Both points are client positions, so each event pans by its own step alone. There is no
        // return: the rulers and the cursor are still brought up to date.
        panFrom_ = pos;
        zooming_->PanBy(delta.x(), delta.y());
    }
    // The position is sent to the rulers in screen coordinates; off the picture they are told
    // there is none.
    const bool overPicture = HasImage() && HitImage(pos);
    sendRulerMouse(overPicture ? std::optional<QPoint>(viewport()->mapToGlobal(pos)) : std::nullopt);

    // An overlay that takes the hover keeps its cursor, since the mode's cursor code below is
    // skipped. With the left button down the overlays are not asked.
    if (!(event->buttons() & Qt::LeftButton) && overlays_.Hover(AsImageWindow(), pos)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint doc = pos + ScrollPosition();
    if (isMarkerMode(mode_) && overPicture) {
        viewport()->setCursor(Qt::CrossCursor);
        if (event->buttons() & Qt::LeftButton)
            placeMarkerCentre(pos);
    } else if (mode_ == ViewMode::ImageSelect) {
        if (event->buttons() & Qt::LeftButton) {
            if (dragHandle_ != AreaHandle::None) {
                dragSelectionHandle(doc);
            } else if (flags_ & ViewFlags::RubberBand) {
                dragPoint_ = doc;
                // Waiting for a band with some size lets a press that barely moves leave the old
                // selection in place.
                if (!NormaliseDragRect(dragStart_, dragPoint_, GetImageRect()).isEmpty())
                    flags_ &= ~ViewFlags::Selection;
                viewport()->update();
                showSelectionText();
            }
        } else {
            const int handle = selectionHandleAt(pos);
            viewport()->setCursor(handle == AreaHandle::None ? Qt::CrossCursor : CursorForAreaHandle(handle));
        }
    } else if (mode_ == ViewMode::Measure) {
        // The tools took the move first; the measuring cursor lines follow the pointer.
        gridMarkers_->ShowCursorLines(pos);
    } else if (mode_ == ViewMode::Track) {
        // A cursor another listener of the viewport chose (a camera area's handle) stays.
        const Qt::CursorShape shown = viewport()->cursor().shape();
        if (shown == Qt::ArrowCursor || shown == Qt::OpenHandCursor || shown == Qt::ClosedHandCursor)
            viewport()->setCursor(panFrom_ ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    } else if (mode_ == ViewMode::Pipette) {
        viewport()->setCursor(overPicture ? PipetteCursor() : Qt::OpenHandCursor);
        QString text;
        // ClientToImagePoint rewrites its argument, hence the copy of pos. Without an image or off
        // the picture the text stays empty, and it is still passed on so that it can replace the
        // last reading.
        QPoint pixel = pos;
        if (const PackedDib* image = document_->Image(); image && ClientToImagePoint(pixel))
            text = PixelReadout(*image, pixel);
        ShowPipetteText(text);
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

// A double click or closing the full-screen window leaves full screen.
void CScopeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && FullScreenView() == this) {
        ToggleFullScreen(*this);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void CScopeView::closeEvent(QCloseEvent* event) {
    if (FullScreenView() == this) {
        ToggleFullScreen(*this);
        // The close request is used up by leaving full screen; ignoring the event keeps the widget
        // open.
        event->ignore();
        return;
    }
    QAbstractScrollArea::closeEvent(event);
}

void CScopeView::leaveEvent(QEvent* event) {
    sendRulerMouse(std::nullopt);
    QAbstractScrollArea::leaveEvent(event);
}

// Stops every drag without committing it: the view's own and the overlays' through EndMouseDrag,
// the grid line's through gridMarkers_. The mouse is released just when the viewport holds it, so
// another widget's grab survives.
void CScopeView::CancelInteraction() {
    EndMouseDrag({}, false);
    gridMarkers_->CancelGridDrag();
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    viewport()->update();
}

// ---- drag-out ----------------------------------------------------------------------------------------

std::unique_ptr<QMimeData> CScopeView::DragOutData() const {
    auto data = std::make_unique<QMimeData>();
    if (IsLiveKind(kind_)) {
        // The receiver asks the window for a frame: only our own windows are honoured there.
        data->setData(kDraggedViewMime, DraggedViewBytes(quint64(reinterpret_cast<quintptr>(frame_)),
                                                         dragOutStill_, QCoreApplication::applicationPid()));
        return data;
    }
    const PackedDib* image = document_->Image();
    if (!image)
        return nullptr;
    // Both paths end in 24 bits; 48-bit pictures need their own conversion, the other depths are
    // rendered.
    const QImage picture =
        PackedDibToQImage(image->bitCount() == 48 ? ConvertDib48To24(*image) : RenderDibTo24(*image));
    if (picture.isNull())
        return nullptr;
    data->setImageData(picture);
    return data;
}

// ---- keys --------------------------------------------------------------------------------------------

// Zoom keys: with Ctrl, or (numeric pad keys) on the pad alone. Digits without Ctrl do nothing.
struct ZoomKey {
    int key;
    int command;
    bool padAlone;
};
// Searched from the top and stopped at the first match, so a key may appear once. The Equal entry
// lets Ctrl zoom in without Shift on keyboards where plus shares that key.
constexpr ZoomKey kZoomKeys[] = {
    {Qt::Key_0, cmd::ID_ZOOM_BEST_FIT, false}, {Qt::Key_Asterisk, cmd::ID_ZOOM_BEST_FIT, true},
    {Qt::Key_1, cmd::ID_ZOOM_100, false},      {Qt::Key_Slash, cmd::ID_ZOOM_100, true},
    {Qt::Key_2, cmd::ID_ZOOM_50, false},       {Qt::Key_3, cmd::ID_ZOOM_33, false},
    {Qt::Key_4, cmd::ID_ZOOM_25, false},       {Qt::Key_5, cmd::ID_ZOOM_20, false},
    {Qt::Key_Plus, cmd::ID_ZOOM_IN, true},     {Qt::Key_Equal, cmd::ID_ZOOM_IN, false},
    {Qt::Key_Minus, cmd::ID_ZOOM_OUT, true},
};

namespace {

// X11 key symbols of the right-hand Ctrl and Shift keys; any other press of them counts as left.
constexpr quint32 kRightShiftKeySym = 0xffe2;
constexpr quint32 kRightControlKeySym = 0xffe4;

bool isSideModifier(int key) {
    return key == Qt::Key_Control || key == Qt::Key_Shift;
}

bool isRightSide(const QKeyEvent& event) {
    return event.nativeVirtualKey() == kRightShiftKeySym || event.nativeVirtualKey() == kRightControlKeySym;
}

} // namespace

// Releases one side and leaves the other held. The tools' answer is not used, so the base class
// sees each release.
void CScopeView::keyReleaseEvent(QKeyEvent* event) {
    if (isSideModifier(event->key()))
        (isRightSide(*event) ? heldSides_.right : heldSides_.left) = false;
    OfferKeyToMeasureTools(*this, *event);
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CScopeView::keyPressEvent(QKeyEvent* event) {
    // Ctrl or Shift pressed while another window had the keys counts as the left one.
    if (isSideModifier(event->key()))
        (isRightSide(*event) ? heldSides_.right : heldSides_.left) = true;
    else if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
        heldSides_ = {};
    else if (!heldSides_.left && !heldSides_.right)
        heldSides_.left = true;
    // The calibration line's keys come first, then a measurement tool's.
    if (overlays_.OfferKey(AsImageWindow(), event->key(), heldSides_) ||
        OfferKeyToMeasureTools(*this, *event)) {
        event->accept();
        return;
    }
    // heldSides_ is settled above, before the overlays read it: a key that arrives with neither
    // Ctrl nor Shift clears both sides, which mends a release that went to another window.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool pad = event->modifiers() & Qt::KeypadModifier;
    for (const ZoomKey& zoomKey : kZoomKeys) {
        if (zoomKey.key != event->key())
            continue;
        // A listed key is accepted even when no command runs. A plain 1 does nothing and goes no
        // further, Ctrl and 1 zooms to 100 %, and the pad's asterisk fits the picture without
        // Ctrl.
        if (ctrl || (pad && zoomKey.padAlone))
            OnCommand(zoomKey.command);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && CanToggleFullScreen(*this)) {
        ToggleFullScreen(*this);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F7) {
        OnCommand(cmd::ID_EXTERNAL_APPLICATION);
        event->accept();
        return;
    }
    // Home and End move the vertical bar alone; the horizontal position stays.
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
        verticalScrollBar()->setValue(event->key() == Qt::Key_Home ? 0 : verticalScrollBar()->maximum());
        event->accept();
        return;
    }
    // Keys not used above, such as the arrows and Page Up or Down, get the scroll area's own
    // handling.
    QAbstractScrollArea::keyPressEvent(event);
}
