#pragma once
// Where an image window's dialogs live. A dialog that belongs to one window (the grey level, the
// calibration line) is a child of the window: it stays over it, follows it to full screen and closes
// with it. A dialog acting on the window's picture (processing) is a child of the top-level window
// showing it: the main window, or the image window itself while it is full screen. The module owning
// the image windows offers this, so that the window interface commands use hands out no widget.

class ImageWindow;
class QWidget;

class WindowDialogs {
public:
    virtual ~WindowDialogs() = default;
    // The parent of the window's own dialogs; they are found among its direct children.
    virtual QWidget* OwnDialogParent(const ImageWindow& window) const = 0;
    // The top-level window the image window is shown in.
    virtual QWidget* TopLevelOf(const ImageWindow& window) const = 0;
};

// Through the running program's module host; null without a window or while nothing offers it.
QWidget* OwnDialogParent(const ImageWindow* window);
QWidget* TopLevelOf(const ImageWindow* window);
