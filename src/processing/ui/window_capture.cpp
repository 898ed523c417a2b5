#include "processing/ui/window_capture.h"

#include "image/dib_convert.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

PackedDib capture_screen_rect_dib(const QRect& screenRect) {
    if (screenRect.isEmpty())
        return {};
    QScreen* screen = QGuiApplication::screenAt(screenRect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Only the part on the screen: a rectangle reaching past an edge gives the smaller picture.
    const QRect shown = screenRect & screen->geometry();
    if (shown.isEmpty())
        return {};
    const QRect local = shown.translated(-screen->geometry().topLeft());
    const QPixmap grab = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    if (grab.isNull() || grab.size() != local.size())
        return {};
    return PackedDibFromQImage(grab.toImage());
}

PackedDib capture_window_dib(QWidget* window) {
    if (!window || window->width() <= 0 || window->height() <= 0)
        return {};
    // What the screen shows of the client area, where the display can be read back (X11); a window
    // that is hidden, or a display that cannot be read (offscreen), has the window render itself.
    if (window->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        PackedDib shown = capture_screen_rect_dib(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
        if (!shown.empty())
            return shown;
    }
    const QPixmap picture = window->grab();
    if (picture.isNull())
        return {};
    return PackedDibFromQImage(picture.toImage());
}
