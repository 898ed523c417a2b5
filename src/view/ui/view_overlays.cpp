/*
 * Passes painting and input to the overlays, lowest slot first, skipping empty slots and overlays
 * with nothing to draw. All overlays in the range are painted, but a press, key or hover stops at
 * the first that takes it. A taken press sets drag_, which then receives the moves and the end
 * without another search.
 */
#include "view/ui/view_overlays.h"

#include "document/image_window.h"

#include <QPainter>
#include <QWidget>

#include <utility>

bool ViewOverlays::AnyToDraw(const ImageWindow& window) const {
    for (const auto& overlay : slots_)
        if (overlay && overlay->HasSomethingToDraw(window))
            return true;
    return false;
}

void ViewOverlays::Draw(QPainter& painter, const ImageWindow& window, const QRect& picture, int fromSlot,
                        int toSlot) const {
    // toSlot is included, and both bounds index the array directly, so they must lie in 0 to 7.
    for (int slot = fromSlot; slot <= toSlot; ++slot) {
        const auto& overlay = slots_[std::size_t(slot)];
        if (!overlay || !overlay->HasSomethingToDraw(window))
            continue;
        // Saving and restoring keeps the shifts from adding up: with the picture at (10, 20), a
        // second overlay would otherwise start at (20, 40).
        painter.save();
        painter.translate(picture.topLeft());
        overlay->Draw(painter, window);
        painter.restore();
    }
}

bool ViewOverlays::OfferPress(ImageWindow& window, QPoint client) {
    for (const auto& overlay : slots_)
        if (overlay && overlay->HasSomethingToDraw(window) && overlay->MousePress(window, client)) {
            // The shared pointer keeps the overlay alive even if its slot is emptied during the
            // drag.
            drag_ = overlay;
            return true;
        }
    return false;
}

void ViewOverlays::Drag(ImageWindow& window, QPoint client) {
    if (drag_)
        drag_->MouseDrag(window, client);
}

void ViewOverlays::EndDrag(ImageWindow& window, QPoint client, bool commit) {
    // drag_ is cleared first, so DragRunning() is already false inside MouseRelease and a second
    // call does nothing.
    if (const std::shared_ptr<ViewOverlay> overlay = std::exchange(drag_, nullptr))
        overlay->MouseRelease(window, client, commit);
}

bool ViewOverlays::OfferKey(ImageWindow& window, int key, HeldModifierSides held) {
    for (const auto& overlay : slots_)
        if (overlay && overlay->HasSomethingToDraw(window) && overlay->KeyPress(window, key, held))
            return true;
    return false;
}

bool ViewOverlays::Hover(ImageWindow& window, QPoint client) {
    for (const auto& overlay : slots_)
        if (overlay && overlay->HasSomethingToDraw(window))
            if (const std::optional<QCursor> cursor = overlay->MouseHover(window, client)) {
                window.SetCursor(*cursor);
                cursorShown_ = true;
                return true;
            }
    // The cursor is unset once, and only if an overlay had set it; a cursor from the mode stays
    // untouched.
    if (std::exchange(cursorShown_, false))
        window.UnsetCursor();
    return false;
}
