/*
 * Paints a threshold preview over the view and passes the pointer's image position and clicks to
 * the dialog's callbacks, and restores the earlier overlay when the preview ends.
 */
#include "counting/ui/count_preview_overlay.h"

#include "document/ui/view_cursors.h"

#include <QPainter>

bool EndCountPreview(bool& ended, ImageWindow* view, const std::shared_ptr<ViewOverlay>& replaced) {
    if (ended)
        return false;
    // Set before the slot changes, so a nested call already returns false. Without a view the
    // preview still counts as ended.
    ended = true;
    if (view)
        view->SetOverlay(ViewOverlay::CountingMarks, replaced);
    return true;
}

void CountPreviewOverlay::Draw(QPainter& painter, const ImageWindow& view) {
    if (preview_.isNull())
        return;
    const ZoomRatio z = view.Zoom();
    // At zoom 1:2 a preview 200 pixels wide is drawn 100 wide.
    const QRectF shown(0, 0, double(preview_.width()) * z.num / z.den,
                       double(preview_.height()) * z.num / z.den);
    painter.drawImage(shown, preview_);
}

std::optional<QCursor> CountPreviewOverlay::MouseHover(ImageWindow& view, QPoint client) {
    QPoint image = client;
    const bool inside = view.ClientToImagePoint(image);
    if (hover_)
        hover_(inside ? std::optional<QPoint>(image) : std::nullopt);
    if ((preview_.isNull() && !pick_) || !view.HitImage(client))
        return std::nullopt;
    return PipetteCursor();
}

bool CountPreviewOverlay::MousePress(ImageWindow& view, QPoint client) {
    if (pick_) {
        QPoint image = client;
        if (view.ClientToImagePoint(image))
            pick_(image);
        // With a picker, a click beside the picture is consumed too, without a pick.
        return true;
    }
    return !preview_.isNull();
}
