// The image view's geometry and scrolling: where the picture sits in the window, the mapping of
// window points to image pixels, and the scroll bars, wheel, gestures and resizes that move it.

#include "platform/message_ids.h"
#include "view/ui/scope_view.h"

#include "document/live_geometry.h"
#include "document/ui/view_notifications.h"
#include "platform/app_settings.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view_support.h"
#include "view/ui/view_measurements.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// ---- geometry ------------------------------------------------------------------------------------

QSize CScopeView::displayedSize() const {
    // Live kinds take their displayed size from the live geometry, so the view's own zoom plays no
    // part for them; a still view without a picture counts as 0 by 0.
    if (IsLiveKind(kind_))
        return {LiveDisplayWidth(), LiveDisplayHeight()};
    if (!document_->Image())
        return {0, 0};
    return ZoomedSize(PictureSize(), zooming_->Zoom());
}

QSize CScopeView::ClientSize() const {
    return viewport()->size();
}

QPoint CScopeView::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The rectangle is in document coordinates: callers add the scroll position to a client point
// before testing it, or subtract it from the rectangle to get client terms.
QRect CScopeView::GetImageRect() const {
    return ImageRectFor(displayedSize(), ClientSize());
}

bool CScopeView::HitImage(QPoint client) const {
    return GetImageRect().contains(client + ScrollPosition());
}

bool CScopeView::HitImageOrHandles(QPoint client) const {
    const QRect r = GetImageRect();
    // An empty rectangle has to leave here, because widening it would give it an area: 0 by 0
    // grown by 3 on each side becomes 6 by 6 and could be hit.
    if (r.isEmpty())
        return false;
    const int h = ScaleForDpi(this, 3);
    return r.adjusted(-h, -h, h, h).contains(client + ScrollPosition());
}

bool CScopeView::ClientToImagePoint(QPoint& point) const {
    // The caller's point is overwritten even when the result is false, so a caller that still
    // needs the client point must keep a copy.
    point = ClientToImage(point, ScrollPosition(), GetImageRect(), zooming_->Zoom());
    if (!IsLiveKind(kind_) && !document_->Image())
        return false;
    return InsideImage(point, PictureSize());
}

bool CScopeView::GetVisibleCentre(QPoint& point) const {
    if (!IsLiveKind(kind_) && !document_->Image())
        return false;
    const QRect r = GetImageRect();
    const QSize c = ClientSize();
    const QPoint centre = QPoint(c.width() / 2, c.height() / 2) + ScrollPosition();
    if (r.isEmpty() || !r.contains(centre))
        return false;
    const QSize size = PictureSize();
    // Scales by picture size over shown size instead of the view's zoom, which also suits live
    // views. A centre 400 into a picture shown 800 wide and really 1600 wide gives 400 * 1600 /
    // 800 = 800. The product is 64-bit because large pictures at high zoom could overflow an int.
    point = {int(std::int64_t(centre.x() - r.left()) * size.width() / r.width()),
             int(std::int64_t(centre.y() - r.top()) * size.height() / r.height())};
    return true;
}

void CScopeView::ScrollToImagePoint(QPoint p) {
    const QRect r = GetImageRect();
    const QSize c = ClientSize();
    const ZoomRatio z = zooming_->Zoom();
    // An axis on which the picture fits asks for 0. Otherwise the zoomed point goes to the middle
    // of the window: x 1000 at 2:1 in a window 800 wide gives 2000 - 400 = 1600, which the scroll
    // bar limits to its range.
    const int x = r.width() > c.width() ? MulDiv(p.x(), z.num, z.den) - c.width() / 2 : 0;
    const int y = r.height() > c.height() ? MulDiv(p.y(), z.num, z.den) - c.height() / 2 : 0;
    if (x != 0 || y != 0) {
        scrollTo({x, y});
        // A scroll bar already at the requested value triggers no scrollContentsBy, so the rulers
        // and layers are brought up to date here in either case.
        UpdateImageOrigin();
    }
}

void CScopeView::updateScrollBars() {
    const QSize shown = displayedSize();
    const QSize c = ClientSize();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setPageStep(std::max(1, c.width()));
    v->setPageStep(std::max(1, c.height()));
    h->setSingleStep(std::max(1, c.width() / 10));
    v->setSingleStep(std::max(1, c.height() / 10));
    // The range is the part that doesn't fit: 2000 shown in 800 gives 0 to 1200, and a picture
    // that fits gives 0 to 0.
    h->setRange(0, std::max(0, shown.width() - c.width()));
    v->setRange(0, std::max(0, shown.height() - c.height()));
    // Scroll bars come and go through a queued call; run it now so that the client size that the
    // zoom and scroll computations read next is the final one.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void CScopeView::scrollTo(QPoint position) {
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

// Bit 1 of the flags redoes the geometry (size, selection, scroll bars, ruler origin, zoom text),
// bit 2 hands on the calibration, and 3 does both. The display copy, thumbnail, layer mapping and
// cursor lines are refreshed whatever the flags.
void CScopeView::UpdateImageLayout(int flags) {
    displayCopy_.Drop();
    if (flags & 1)
        laidOutSize_ = PictureSize();
    NotifyThumbnailCell(AsImageWindow());
    if ((flags & 1) && (flags_ & ViewFlags::Selection))
        ClampSelection();
    if (document_->Image() && (flags & 2) && frame_)
        frame_->SetRulerScale(document_->Calibration());
    if (flags & 2)
        document_->ShareCalibrationWithLayers();
    if (flags & 1) {
        // The scroll bars come first: a new range can move the scroll position, from which the
        // ruler origin and the layer mapping below are worked out.
        updateScrollBars();
        SendRulerOrigin(GetImageRect().topLeft() - ScrollPosition());
        if (frame_) {
            const ZoomRatio shown = IsLiveKind(kind_) ? LiveGeometry().displayZoom : zooming_->Zoom();
            frame_->ShowZoomText(shown.num, shown.den);
        }
    }
    SyncLayerMapping(*this);
    gridMarkers_->ForgetCursorLines();
    viewport()->update();
}

void CScopeView::UpdateImageOrigin() {
    SendRulerOrigin(GetImageRect().topLeft() - ScrollPosition());
    SyncLayerMapping(*this);
    viewport()->update();
}

void CScopeView::SendRulerOrigin(QPoint origin) {
    // The rulers measure from the view window's outer corner; the client area sits inside it.
    const QPoint o = origin + viewport()->geometry().topLeft();
    // The origin turns negative once the picture is scrolled past the window's edge; going through
    // intptr_t keeps the sign of x in the unsigned parameter.
    SendToFrame(frame_, msg::MSG_IMAGE_ORIGIN, std::uintptr_t(std::intptr_t(o.x())), o.y());
}

// ---- window reactions ----------------------------------------------------------------------------

void CScopeView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    SendRulerOrigin(GetImageRect().topLeft() - ScrollPosition());
    SyncLayerMapping(*this);
}

// The deltas aren't needed, since the origin is worked out afresh from the scroll bars' current
// values.
void CScopeView::scrollContentsBy(int, int) {
    UpdateImageOrigin();
    if (Settings().measuringCursorLines >= 0)
        gridMarkers_->ForgetCursorLines();
}

void CScopeView::wheelEvent(QWheelEvent* event) {
    if (!zooming_->Wheel(event))
        QAbstractScrollArea::wheelEvent(event);
}

bool CScopeView::viewportEvent(QEvent* event) {
    return zooming_->Gesture(event) || QAbstractScrollArea::viewportEvent(event);
}
