#pragma once
// The histogram dialog's service for image windows: shows the channel histograms of a picture.

class PackedDib;
class QObject;

class HistogramPlot {
public:
    virtual ~HistogramPlot() = default;
    // Opens the dialog modally over the window; false without a picture.
    virtual bool ShowHistogram(const PackedDib* image, QObject* window) = 0;
};
