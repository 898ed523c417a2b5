#pragma once
// Makes a new video window ready for the source the main window hands it (a stream address or a
// received broadcast, posted as its own message): a service the camera module offers through the
// module host, since the camera session, not the window, opens live sources.

class QMdiSubWindow;

class LiveSourceWindows {
public:
    virtual ~LiveSourceWindows() = default;
    virtual void ReadyForSource(QMdiSubWindow* frame) = 0;
};
