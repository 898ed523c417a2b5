#pragma once
// Sizes given for a 96 dpi screen, scaled to the density of the screen a widget is on.

#include "platform/win32_math.h"

#include <QWidget>

inline int ScaleForDpi(const QWidget* w, int px) {
    return MulDiv(px, w->logicalDpiY(), 96);
}
