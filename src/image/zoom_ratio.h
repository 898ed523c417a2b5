#pragma once
// A zoom as a ratio of window pixels to image pixels (num / den), kept exact so that every view and
// every test rounds the same way.

struct ZoomRatio {
    int num = 1;
    int den = 1;
    double value() const { return double(num) / den; }
    friend bool operator==(const ZoomRatio&, const ZoomRatio&) = default;
};
