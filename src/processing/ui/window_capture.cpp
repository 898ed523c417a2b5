#include "processing/ui/window_capture.h"

#include "image/dib_convert.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

PackedDib capture_screen_rect_dib(const QRect& screenRect) {
    QScreen* screen = QGuiApplication::screenAt(screenRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || screenRect.isEmpty())
        return {};
    const QRect local = screenRect.translated(-screen->geometry().topLeft());
    const QPixmap grab = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    if (grab.isNull())
        return {};
    return PackedDibFromQImage(grab.toImage());
}

PackedDib capture_window_dib(QWidget* window) {
    if (!window || window->width() <= 0 || window->height() <= 0)
        return {};
    const QPixmap picture = window->grab();
    if (picture.isNull())
        return {};
    return PackedDibFromQImage(picture.toImage());
}
