#pragma once
// The capture library's grey-level measurement: the mean grey level of an area of a picture, once for
// a still image and on every live frame for the grey-level window. A colour pixel's grey is its luma
// (0.299 R + 0.587 G + 0.114 B); samples keep their own depth (8 bits for 8-, 24- and 32-bit images
// and live frames of 8 bits, the image's depth per channel otherwise). The area is clamped to the
// picture; an area that leaves nothing, or a picture that cannot be measured, gives no level.

#include "sdk/camera/camera_frame.h"
#include "sdk/capture/vcore.h"

#include <QRect>

#include <mutex>
#include <optional>

class PackedDib;
class QObject;

// Still images of 8 bits (through their colour table), 24 or 32 bits and colour of more than 8 bits
// a channel (30, 36, 42, 48). Indexes beyond the colour table read as its last entry. Grey images
// of more than 8 bits are not measured.
bool GreyLevelMeasurable(const PackedDib& image);
std::optional<double> MeanGreyLevel(const PackedDib& image, const QRect& area);
// A live frame: raw and grey frames by their samples, colour frames by their luma.
std::optional<double> MeanGreyLevel(const CameraFrame& frame, const QRect& area);

// The live measurement of one capture session: while a receiver is set, every frame's level of the
// area is posted to it as the message, with ten times the level (rounded) as wParam, 0 when none.
class LiveGreyLevel {
public:
    void Set(const QRect& area, QObject* receiver, int message);
    void Stop() { Set(QRect(), nullptr, 0); }
    bool Active() const;
    // Called on the capture thread for every frame.
    void OnFrame(const CameraFrame& frame);

private:
    mutable std::mutex mutex_; // also held while posting, so that no post follows Stop
    QRect area_;
    QObject* receiver_ = nullptr;
    int message_ = 0;
};

// Starts or moves the live measurement of the session's frames; a null receiver stops it.
void vcore_set_greycalibration(HVCORE h, const QRect& area, QObject* receiver, int message);
