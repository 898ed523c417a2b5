#pragma once
// The grey-level window's live measurement on a capture handle: every frame's mean grey level of the
// area is posted to the receiver as msg::MSG_GREY_LEVEL until Stop. A view on the handle.

#include "sdk/capture/vcore.h"

#include <QRect>

class QObject;

class CaptureGreyLevel {
public:
    explicit CaptureGreyLevel(HVCORE capture) : capture_(capture) {}
    void Start(const QRect& area, QObject* receiver) const;
    void Stop() const;

private:
    HVCORE capture_;
};
