#pragma once
// Pictures of what is on the screen, as new 24-bit images.

#include "image/packed_dib.h"

#include <QRect>

class QWidget;

// The pixels of a screen rectangle; empty when no screen shows it (no display).
PackedDib capture_screen_rect_dib(const QRect& screenRect);
// The client area of a window as it draws itself; empty for a missing window. The window renders
// itself, so covering windows and a display without a screen grab do not matter.
PackedDib capture_window_dib(QWidget* window);
