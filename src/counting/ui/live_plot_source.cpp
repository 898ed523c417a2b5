/*
 * Answers the plots' questions about the active window by passing them to the documents' source,
 * or to the live pixel service for live windows. Either part may be missing, and the answer is
 * then null or false.
 */
#include "counting/ui/live_plot_source.h"

#include "counting/live_window_pixels.h"
#include "counting/profile_sampling.h"

LivePlotSource::LivePlotSource(std::unique_ptr<PlotImageSource> documents,
                               std::function<LiveWindowPixels*()> livePixels)
    : documents_(std::move(documents)), livePixels_(std::move(livePixels)) {}

QObject* LivePlotSource::ActiveWindow() {
    return documents_ ? documents_->ActiveWindow() : nullptr;
}

const PackedDib* LivePlotSource::ActiveImage() {
    return documents_ ? documents_->ActiveImage() : nullptr;
}

LayerSet* LivePlotSource::ActiveLayers() {
    return documents_ ? documents_->ActiveLayers() : nullptr;
}

bool LivePlotSource::ActiveIsLive() {
    // The service is asked for again on each call, so it may appear or go between calls.
    LiveWindowPixels* pixels = livePixels_ ? livePixels_() : nullptr;
    QObject* window = ActiveWindow();
    return pixels && window && pixels->IsLive(window);
}

// The samples are emptied before any test, so a missing service or window leaves none from an
// earlier call. The pointer must not be null.
bool LivePlotSource::SampleLive(const std::vector<QPoint>& walk, ProfileSamples* samples) {
    LiveWindowPixels* pixels = livePixels_ ? livePixels_() : nullptr;
    QObject* window = ActiveWindow();
    *samples = {};
    return pixels && window && pixels->Sample(window, walk, samples);
}
