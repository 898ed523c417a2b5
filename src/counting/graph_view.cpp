/*
 * Keeps four series of samples and the window of samples and values shown of them. SetData, zoom,
 * pan and wheel change that window, then call UpdateTickSteps with the remembered plot size so
 * that the grid steps fit the new ranges. The owner has to report the plot size through
 * UpdateTickSteps first; until then both steps are -1 and neither zoom direction is offered.
 */
#include "counting/graph_view.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Orders the pair, widens it to at least `least`, then shifts it back inside lo..hi keeping its span.
void FitRange(int& a, int& b, int least, int lo, int hi) {
    // With a least span of 10 inside 0..1000, the pair 2..6 is widened by 3 on each side to -1..9
    // and then shifted to 0..10.
    if (a > b)
        std::swap(a, b);
    if (b - a < least) {
        const int widen = (least - (b - a)) / 2;
        a -= widen;
        b += widen;
    }
    if (a < lo) {
        b += lo - a;
        a = lo;
    }
    if (b > hi) {
        a -= b - hi;
        b = hi;
    }
}

} // namespace

int ChooseTickStep(int extent, int span, int dpi) {
    if (span <= 0 || dpi <= 0)
        return -1;
    // Pixels per unit times 100, brought to 96 DPI: the inner quotient is 100 at 96 DPI and 50 at
    // 192. The wide type keeps the product from overflowing.
    const long long density = (long long)extent * ((100LL * 96 + dpi / 2) / dpi) / span;
    struct Row {
        long long bound;
        int step;
    };
    // Each bound times its step is 10000, so the first match is the largest step whose grid lines
    // lie about 100 pixels apart or closer at 96 DPI. For 256 values on 512 pixels the density is
    // 200 and the step 50.
    static constexpr Row rows[] = {{1, 10000}, {2, 5000}, {5, 2000}, {10, 1000}, {20, 500}, {50, 200},
                                   {100, 100}, {200, 50}, {500, 20}, {1000, 10}, {2000, 5}, {5000, 2}};
    for (const Row& row : rows)
        if (density <= row.bound)
            return row.step;
    return 1;
}

bool GraphView::SetData(const std::int32_t* red, const std::int32_t* green, const std::int32_t* blue,
                        const std::int32_t* luminance, unsigned count, int valueMaximum, bool* refused) {
    if (refused)
        *refused = count > kMaxSamples;
    if (count > kMaxSamples)
        return false;
    const unsigned oldCount = count_;
    const int oldMaximum = valueMaximum_;
    count_ = count;
    if (valueMaximum != 0)
        valueMaximum_ = valueMaximum;
    const std::int32_t* sources[SeriesCount] = {red, green, blue, luminance};
    for (int s = 0; s < SeriesCount; ++s) {
        series_[s].resize(count);
        // A null source is not copied: resize keeps the samples already there and sets added ones
        // to zero.
        if (count && sources[s])
            std::memcpy(series_[s].data(), sources[s], count * sizeof(std::int32_t));
    }
    // New samples of the same count and maximum keep the user's zoom. The result is false here as
    // well as on refusal; only `refused` tells the two apart.
    if (count_ == oldCount && valueMaximum_ == oldMaximum) {
        UpdateTickSteps(plotWidth_, plotHeight_, dpi_);
        return false;
    }
    ranges_.start = 0;
    ranges_.end = int(count_);
    ranges_.maximum = valueMaximum_;
    // A kept bottom at or above the new top would leave an empty value range.
    if (ranges_.minimum >= ranges_.maximum)
        ranges_.minimum = 0;
    UpdateTickSteps(plotWidth_, plotHeight_, dpi_);
    return true;
}

void GraphView::ZoomIn(bool horizontal) {
    if (horizontal) {
        // Each half gives up a quarter, so about three quarters of the span remain: 0..1000
        // becomes 125..875.
        const int mid = (ranges_.start + ranges_.end) / 2;
        int a = ranges_.start + (mid - ranges_.start) / 4;
        int b = ranges_.end - (ranges_.end - mid) / 4;
        FitRange(a, b, int(count_) / 100, 0, int(count_));
        ranges_.start = a;
        ranges_.end = b;
    } else {
        const int mid = (ranges_.minimum + ranges_.maximum) / 2;
        int a = ranges_.minimum + (mid - ranges_.minimum) / 4;
        int b = ranges_.maximum - (ranges_.maximum - mid) / 4;
        FitRange(a, b, valueMaximum_ / 100, 0, valueMaximum_);
        ranges_.minimum = a;
        ranges_.maximum = b;
    }
    UpdateTickSteps(plotWidth_, plotHeight_, dpi_);
}

void GraphView::ZoomOut(bool horizontal) {
    if (horizontal) {
        const int span = ranges_.end - ranges_.start;
        // The sample axis grows by a quarter of its span, the value axis below by half. The floor
        // of 2 moves each end by at least one, so that a tiny span can still grow.
        const int grow = std::min(span / 4, int(count_) - span);
        const int half = std::max(grow, 2) / 2;
        int a = std::max(0, ranges_.start - half);
        int b = std::min(int(count_), ranges_.end + half);
        FitRange(a, b, int(count_) / 100, 0, int(count_));
        ranges_.start = a;
        ranges_.end = b;
    } else {
        // Values 100..140 of 255 grow by 20 in all, to 90..150.
        const int span = ranges_.maximum - ranges_.minimum;
        const int grow = std::min(span / 2, valueMaximum_ - span);
        const int half = std::max(grow, 2) / 2;
        int a = std::max(0, ranges_.minimum - half);
        int b = std::min(valueMaximum_, ranges_.maximum + half);
        FitRange(a, b, valueMaximum_ / 100, 0, valueMaximum_);
        ranges_.minimum = a;
        ranges_.maximum = b;
    }
    UpdateTickSteps(plotWidth_, plotHeight_, dpi_);
}

bool GraphView::CanZoomOut(bool horizontal) const {
    if (sampleStep_ <= 0 || valueStep_ <= 0)
        return false;
    return horizontal ? ranges_.start > 0 || ranges_.end < int(count_)
                      : ranges_.minimum > 0 || ranges_.maximum < valueMaximum_;
}

bool GraphView::CanZoomIn(bool horizontal) const {
    if (count_ == 0 || sampleStep_ <= 0 || valueStep_ <= 0)
        return false;
    return horizontal ? ranges_.end - ranges_.start >= 3 : ranges_.maximum - ranges_.minimum >= 3;
}

void GraphView::ResetView() {
    ranges_ = {0, int(count_), 0, valueMaximum_};
    UpdateTickSteps(plotWidth_, plotHeight_, dpi_);
}

void GraphView::Pan(const GraphRanges& s, int dx, int dy, int plotWidth, int plotHeight) {
    if ((dx == 0 && dy == 0) || plotWidth <= 0 || plotHeight <= 0)
        return;
    // Working from the view at the start of the drag and the whole distance keeps rounding errors
    // from adding up over many mouse moves.
    const int samples = s.end - s.start, values = s.maximum - s.minimum;
    const int sx = int((long long)samples * dx / plotWidth);
    // A positive dx shows earlier samples: 400 samples on 800 pixels dragged by 100 move by 50.
    // The leading end is clamped and the other derived from it, so the span survives at the
    // border.
    if (sx > 0) {
        ranges_.start = std::max(0, s.start - sx);
        ranges_.end = ranges_.start + samples;
    } else if (sx < 0) {
        ranges_.end = std::min(int(count_), s.end - sx);
        ranges_.start = ranges_.end - samples;
    }
    const int sy = int((long long)values * dy / plotHeight);
    if (sy > 0) {
        ranges_.maximum = std::min(valueMaximum_, s.maximum + sy);
        ranges_.minimum = ranges_.maximum - values;
    } else if (sy < 0) {
        ranges_.minimum = std::max(0, s.minimum + sy);
        ranges_.maximum = ranges_.minimum + values;
    }
    UpdateTickSteps(plotWidth_, plotHeight_, dpi_);
}

void GraphView::Wheel(int delta) {
    // The step is a tenth of the visible span: 100..200 goes to 90..190 or 110..210. A span below
    // 10 gives a step of 0 and the view stays.
    const int span = ranges_.maximum - ranges_.minimum, tenth = span / 10;
    if (delta > 0) {
        ranges_.minimum = std::max(0, ranges_.minimum - tenth);
        ranges_.maximum = std::min(valueMaximum_, ranges_.minimum + span);
    } else if (delta < 0) {
        const int top = std::min(valueMaximum_, ranges_.maximum + tenth);
        ranges_.minimum = std::max(0, top - span);
        ranges_.maximum = top;
    }
    UpdateTickSteps(plotWidth_, plotHeight_, dpi_);
}

void GraphView::UpdateTickSteps(int plotWidth, int plotHeight, int dpi) {
    // The size is kept for the later calls from zoom, pan and wheel. SetRanges does not recompute
    // the steps, so call this after it.
    plotWidth_ = plotWidth;
    plotHeight_ = plotHeight;
    dpi_ = dpi;
    if (plotWidth > 4 && plotHeight > 4 && ranges_.start < ranges_.end && ranges_.minimum < ranges_.maximum) {
        sampleStep_ = ChooseTickStep(plotWidth, ranges_.end - ranges_.start, dpi);
        valueStep_ = ChooseTickStep(plotHeight, ranges_.maximum - ranges_.minimum, dpi);
    } else {
        sampleStep_ = valueStep_ = -1;
    }
}
