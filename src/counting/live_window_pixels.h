#pragma once
// The live pixels of an image window, a service the camera module offers through the module host:
// whether a window shows a camera's or a playing video file's frames, and its newest frame read at
// the points of a walk (the line profile of a live window).

#include <QPoint>

#include <vector>

class QObject;
struct ProfileSamples;

class LiveWindowPixels {
public:
    virtual ~LiveWindowPixels() = default;
    // window: an image window's view (ImageWindow::View()).
    virtual bool IsLive(QObject* window) = 0;
    // The samples of the newest frame at the walk points; false when it is no live window, the walk
    // is shorter than two points or no frame has come yet.
    virtual bool Sample(QObject* window, const std::vector<QPoint>& walk, ProfileSamples* samples) = 0;
};
