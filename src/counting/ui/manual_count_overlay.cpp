/*
 * Draws a view's marks and turns clicks into placing or erasing them, reading the mode, current
 * category and numbering from the attached dialog at each call. With no dialog attached, nothing
 * is drawn and the mouse is left alone.
 */
#include "counting/ui/manual_count_overlay.h"

#include "counting/manual_count_drawing.h"
#include "counting/ui/manual_count_dialog.h"
#include "document/ui/view_cursors.h"

#include <QPainter>

namespace {

MarkZoom ZoomOf(const ImageWindow& view) {
    const ZoomRatio z = view.Zoom();
    return {int(z.num), int(z.den)};
}

} // namespace

bool ManualCountOverlay::HasSomethingToDraw(const ImageWindow&) const {
    return dialog && !categories.empty();
}

void ManualCountOverlay::Draw(QPainter& painter, const ImageWindow& view) {
    if (!dialog)
        return;
    MarkDrawing how;
    how.zoom = ZoomOf(view);
    how.numbering = dialog->Numbering();
    how.dpiX = view.LogicalDpiX();
    how.dpiY = view.LogicalDpiY();
    DrawManualMarks(painter, categories, how);
}

bool ManualCountOverlay::MousePress(ImageWindow& view, QPoint client) {
    if (!dialog)
        return false;
    bool changed = false;
    if (dialog->Erasing()) {
        // Erasing works in client coordinates, so it needs the image's corner there: a rectangle
        // at (0, 0) scrolled by (100, 40) gives (-100, -40). Placing converts the click to image
        // pixels instead.
        const QPoint origin = view.ImageRect().topLeft() - view.ScrollPosition();
        changed = EraseMarksAt(categories, client, origin, ZoomOf(view), view.LogicalDpiX()) > 0;
    } else {
        QPoint image = client;
        view.ClientToImagePoint(image);
        changed = PlaceMark(categories, dialog->Current(), image, view.PictureSize());
    }
    if (changed) {
        dialog->RefreshCounts();
        Changed();
    }
    // Taken even when no mark changed.
    return true;
}

std::optional<QCursor> ManualCountOverlay::MouseHover(ImageWindow&, QPoint) {
    if (!dialog)
        return std::nullopt;
    if (dialog->Erasing())
        return CountDeleteCursor();
    if (dialog->Current() >= 0)
        return CountAddCursor();
    return std::nullopt;
}
