#pragma once
// The profile graph's data and view, apart from any window: up to 524,288 samples of four series
// (red, green, blue, luminance) against their index, the visible sample and value ranges, and how
// zoom, pan, the wheel and new data change them. Integer arithmetic throughout, as the axes are.

#include <cstdint>
#include <vector>

struct GraphRanges {
    int start = 0, end = 0;         // visible samples, end exclusive
    int minimum = 0, maximum = 255; // visible values
    bool operator==(const GraphRanges&) const = default;
};

// The grid step of an axis, 1-2-5 from 1 to 10000, for `extent` pixels showing `span` units at the
// vertical screen DPI.
int ChooseTickStep(int extent, int span, int dpi = 96);

class GraphView {
public:
    static constexpr unsigned kMaxSamples = 524288;
    enum Series { Red, Green, Blue, Luminance, SeriesCount };

    // Takes the samples (count above kMaxSamples: refused, false, nothing changes). A nonzero value
    // maximum replaces the kept one. The view resets (true) unless count and value maximum are as
    // before; when it resets, the visible minimum is kept only while it lies below the new maximum.
    bool SetData(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                 const std::int32_t* luminance, unsigned count, int valueMaximum, bool* refused = nullptr);

    void ZoomIn(bool horizontal);
    void ZoomOut(bool horizontal);
    bool CanZoomIn(bool horizontal) const;
    bool CanZoomOut(bool horizontal) const;
    bool HasData() const { return count_ > 0; }
    void ResetView();
    // Pans from the view a drag started with, by the pointer's movement over a plot of that size.
    void Pan(const GraphRanges& dragStart, int dx, int dy, int plotWidth, int plotHeight);
    // One wheel notch on the value axis: up (delta > 0) shows lower values.
    void Wheel(int delta);
    // Recomputes the tick steps for a plot of this size (-1 when nothing can be plotted).
    void UpdateTickSteps(int plotWidth, int plotHeight, int dpi = 96);

    unsigned count() const { return count_; }
    int valueMaximum() const { return valueMaximum_; }
    const GraphRanges& ranges() const { return ranges_; }
    void SetRanges(const GraphRanges& ranges) { ranges_ = ranges; }
    int sampleStep() const { return sampleStep_; }
    int valueStep() const { return valueStep_; }
    const std::vector<std::int32_t>& series(int which) const { return series_[which]; }

private:
    unsigned count_ = 0;
    int valueMaximum_ = 255;
    GraphRanges ranges_;
    int sampleStep_ = -1, valueStep_ = -1;
    int plotWidth_ = 0, plotHeight_ = 0, dpi_ = 96;
    std::vector<std::int32_t> series_[SeriesCount];
};
