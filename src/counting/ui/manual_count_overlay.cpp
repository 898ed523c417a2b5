#include "counting/ui/manual_count_overlay.h"

#include "counting/manual_count_drawing.h"
#include "counting/ui/manual_count_dialog.h"
#include "view/ui/view_cursors.h"

#include <QPainter>

namespace {

MarkZoom ZoomOf(const CScopeView& view) {
    const ZoomRatio z = view.Zooming().Zoom();
    return {int(z.num), int(z.den)};
}

} // namespace

bool ManualCountOverlay::HasSomethingToDraw(const CScopeView&) const {
    return dialog && !categories.empty();
}

void ManualCountOverlay::Draw(QPainter& painter, const CScopeView& view) {
    if (!dialog)
        return;
    MarkDrawing how;
    how.zoom = ZoomOf(view);
    how.numbering = dialog->Numbering();
    how.dpiX = view.logicalDpiX();
    how.dpiY = view.logicalDpiY();
    DrawManualMarks(painter, categories, how);
}

bool ManualCountOverlay::MousePress(CScopeView& view, QPoint client) {
    if (!dialog)
        return false;
    bool changed = false;
    if (dialog->Erasing()) {
        const QPoint origin = view.GetImageRect().topLeft() - view.ScrollPosition();
        changed = EraseMarksAt(categories, client, origin, ZoomOf(view), view.logicalDpiX()) > 0;
    } else {
        QPoint image = client;
        view.ClientToImagePoint(image);
        changed = PlaceMark(categories, dialog->Current(), image, view.PictureSize());
    }
    if (changed) {
        dialog->RefreshCounts();
        view.viewport()->update();
    }
    return true;
}

std::optional<QCursor> ManualCountOverlay::MouseHover(CScopeView&, QPoint) {
    if (!dialog)
        return std::nullopt;
    if (dialog->Erasing())
        return CountDeleteCursor();
    if (dialog->Current() >= 0)
        return CountAddCursor();
    return std::nullopt;
}
