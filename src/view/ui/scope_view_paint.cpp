// The image view's painting: the workspace around the picture, the still image from the original or
// from its display copy, the live picture through the capture library, and the composition of the
// overlays (layers, grid, selection, markers) and the measuring cursor lines over it.

#include "platform/message_ids.h"
#include "view/ui/scope_view.h"

#include "document/live_geometry.h"
#include "document/ui/view_notifications.h"
#include "platform/app_settings.h"
#include "view/display_policy.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view_support.h"
#include "view/ui/view_measurements.h"
#include "view/ui_styles.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>

#include <utility>

namespace {

void fillBackground(QPainter& painter, const QRect& imageRectClient, const QRect& exposed) {
    const QRegion outside = QRegion(exposed).subtracted(QRegion(imageRectClient));
    for (const QRect& r : outside)
        painter.fillRect(r, WorkspaceColour(CurrentUiStyle()));
}

} // namespace

bool CScopeView::HasOverlay() const {
    if (flags_ & (ViewFlags::Selection | ViewFlags::RubberBand))
        return true;
    if (gridMarkers_->HasSomethingToDraw())
        return true;
    return overlays_.AnyToDraw(AsImageWindow());
}

// The overlay in the slot draws again whenever it says it changed, while it stays there.
void CScopeView::SetOverlay(ViewOverlay::Slot slot, std::shared_ptr<ViewOverlay> overlay) {
    std::shared_ptr<ViewOverlay>& held = overlays_[std::size_t(slot)];
    if (held && held != overlay)
        held->SetRedraw({});
    held = std::move(overlay);
    if (held) {
        const QPointer<QWidget> port(viewport());
        held->SetRedraw([port](const QRect& area) {
            if (!port)
                return;
            if (area.isEmpty())
                port->update();
            else
                port->update(area);
        });
    }
    viewport()->update();
}

void CScopeView::RedrawImage() {
    displayCopy_.Drop();
    NotifyThumbnailCell(AsImageWindow());
    viewport()->update();
}

void CScopeView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const QRect rc = GetImageRect().translated(-ScrollPosition());
    fillBackground(painter, HasImage() ? rc : QRect(), exposed);
    if (!HasImage() || rc.isEmpty())
        return;
    SyncLayerMapping(*this);
    if (HasOverlay())
        composeOverlay(painter, rc, exposed);
    else
        paintPicture(painter, rc, exposed.intersected(rc));
    // The paint covered the lines; drawing them again keeps the shown state true.
    if (gridMarkers_->CursorLinesShown())
        gridMarkers_->DrawCursorLines(painter);
}

void CScopeView::paintPicture(QPainter& painter, const QRect& rc, const QRect& exposed) {
    if (exposed.isEmpty())
        return;
    if (IsLiveKind(kind_)) {
        const LiveSource& capture = SourceOrNone(frame_ ? frame_->Live() : nullptr);
        // The capture thread makes the next pictures at the shown size, so they paint 1:1.
        capture.SetDisplaySize(rc.size());
        painter.save();
        painter.setClipRect(exposed);
        capture.Draw(&painter, rc, LiveFrameWidth(), LiveFrameHeight());
        painter.restore();
        return;
    }
    // A dialog's preview shows in place of the picture; the document's picture stays as it is.
    if (displayCopy_.Paint(painter, *document_->Shown(), zooming_->Zoom(), rc, exposed))
        NotifyThumbnailCell(AsImageWindow());
}

void CScopeView::composeOverlay(QPainter& painter, const QRect& rc, const QRect& exposed) {
    // Only the visible part of the picture is composed, never the whole zoomed image.
    const QRect visible = viewport()->rect().intersected(rc).intersected(exposed);
    if (visible.isEmpty())
        return;
    QImage buffer(visible.size(), QImage::Format_RGB32);
    if (buffer.isNull())
        return;
    {
        QPainter bp(&buffer);
        bp.translate(-visible.topLeft());
        if (IsLiveKind(kind_) || DrawsStillImage())
            paintPicture(bp, rc, visible);
        else
            DrawLive(bp, rc);
        overlays_.Draw(bp, AsImageWindow(), rc, ViewOverlay::MeasurementLayers, ViewOverlay::Grid);
        gridMarkers_->DrawManualGrid(bp, rc);
        drawSelection(bp, rc);
        overlays_.Draw(bp, AsImageWindow(), rc, ViewOverlay::CameraAreas, ViewOverlay::CalibrationLine);
        gridMarkers_->DrawMarker(bp, rc);
        overlays_.Draw(bp, AsImageWindow(), rc, ViewOverlay::Marker, ViewOverlay::GreyLevelArea);
    }
    painter.drawImage(visible.topLeft(), buffer);
    // A live frame inside a still picture goes over the composition, as it would onto the window.
    if (!IsLiveKind(kind_) && DrawsStillImage())
        DrawLive(painter, rc);
}

void CScopeView::drawSelection(QPainter& painter, const QRect& rc) const {
    QRect r;
    if (flags_ & ViewFlags::Selection)
        r = SelectionToDocRect();
    else if (flags_ & ViewFlags::RubberBand)
        r = NormaliseDragRect(dragStart_, dragPoint_, GetImageRect());
    if (r.isEmpty())
        return;
    r.translate(-ScrollPosition());
    (void)rc;
    painter.save();
    QPen pen(palette().color(QPalette::Highlight), 0, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    // Handles are inverted so they show on any picture.
    const int h = ScaleForDpi(this, 3);
    const int mx = r.left() + r.width() / 2, my = r.top() + r.height() / 2;
    const QPoint handles[] = {{r.left(), r.top()},    {mx, r.top()},           {r.right(), r.top()},
                              {r.right(), my},        {r.right(), r.bottom()}, {mx, r.bottom()},
                              {r.left(), r.bottom()}, {r.left(), my}};
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 0));
    for (const QPoint& p : handles)
        painter.drawRect(QRect(p.x() - h, p.y() - h, 2 * h + 1, 2 * h + 1));
    painter.restore();
}

bool CScopeView::event(QEvent* event) {
    if (event->type() == ScopeMessageEvent::EventType()) {
        const int message = static_cast<ScopeMessageEvent*>(event)->message();
        // Frames arrive coalesced: one notice stands for every frame since the last paint.
        if (message == msg::MSG_LIVE_FRAME && IsLiveKind(kind_)) {
            viewport()->update();
            emit ViewNotify().liveFrameShown(AsImageWindow());
        } else if (message == msg::MSG_CANCEL_MOUSE) {
            CancelInteraction();
        } else if (message == msg::MSG_CLEAR_CURSOR_LINES && gridMarkers_->CursorLinesShown()) {
            gridMarkers_->HideCursorLines();
        }
        return true;
    }
    return QAbstractScrollArea::event(event);
}
