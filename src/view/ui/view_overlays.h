#pragma once
// The overlay part of an image view: what subsystems draw over the picture, one per slot in drawing
// order (document/view_overlay.h), offered the view's left-button drags, keys and hover in slot order.
// Only an overlay with something to draw is offered anything.

#include "document/view_overlay.h"

#include <QRect>

#include <array>
#include <cstddef>
#include <memory>

class ImageWindow;

class ViewOverlays {
public:
    // The overlay of a slot (null for none).
    std::shared_ptr<ViewOverlay>& operator[](std::size_t slot) { return slots_[slot]; }

    bool AnyToDraw(const ImageWindow& window) const;
    // Draws the slots fromSlot..toSlot with the painter's origin moved to the picture's top-left.
    void Draw(QPainter& painter, const ImageWindow& window, const QRect& picture, int fromSlot,
              int toSlot) const;

    // A left-button press: true when an overlay took the drag, which then gets the moves and the
    // end (commit false when it is cancelled).
    bool OfferPress(ImageWindow& window, QPoint client);
    bool DragRunning() const { return drag_ != nullptr; }
    void Drag(ImageWindow& window, QPoint client);
    void EndDrag(ImageWindow& window, QPoint client, bool commit);
    // A key, with the sides of the Ctrl and Shift keys held; true when an overlay took it.
    bool OfferKey(ImageWindow& window, int key, HeldModifierSides held);
    // The pointer with no drag running: an overlay's cursor goes onto the window's viewport (true);
    // leaving what an overlay showed unsets it, so that the mode chooses again.
    bool Hover(ImageWindow& window, QPoint client);

private:
    std::array<std::shared_ptr<ViewOverlay>, 8> slots_;
    std::shared_ptr<ViewOverlay> drag_; // the overlay whose drag the left button runs
    bool cursorShown_ = false;          // the viewport's cursor is an overlay's hover cursor
};
