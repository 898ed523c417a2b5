#pragma once
// Pictures of what is on the screen, as new 24-bit images.

#include "image/packed_dib.h"

#include <QRect>

class QWidget;

// The pixels of a screen rectangle, clipped to the screen; empty when none of it is on a screen or
// the display cannot be read.
PackedDib capture_screen_rect_dib(const QRect& screenRect);
// The client area of a window: as the screen shows it, clipped to the screen, where the display can
// be read back; otherwise (a hidden window, the offscreen platform) as the window draws itself.
// Empty for a missing window.
PackedDib capture_window_dib(QWidget* window);
