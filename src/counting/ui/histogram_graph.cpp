#include "counting/ui/histogram_graph.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMargin = 2;
constexpr int kGrabPixels = 5; // how near a press must be to a level line to drag it

QColor TableColour(int table) {
    static const QColor colours[kHistogramTables] = {QColor(70, 110, 255), QColor(40, 200, 70),
                                                     QColor(255, 70, 60), QColor(210, 210, 210)};
    return colours[table];
}

} // namespace

CHistogramGraph::CHistogramGraph(IHistogramGraph& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setMouseTracking(false);
    setMinimumHeight(40);
}

void CHistogramGraph::SetActive(bool active) {
    active_ = active;
    if (!active_)
        dragged_ = Dragged::None;
}

void CHistogramGraph::SetHistograms(const HistogramData& data) {
    data_ = data;
    ++received_;
    update();
}

void CHistogramGraph::ClearHistograms() {
    data_.Clear();
    update();
}

QRect CHistogramGraph::PlotRect() const {
    return rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

int CHistogramGraph::XOf(int level) const {
    const QRect plot = PlotRect();
    return plot.left() + (plot.width() - 1) * level / (kHistogramBins - 1);
}

int CHistogramGraph::LevelAt(int x) const {
    const QRect plot = PlotRect();
    if (plot.width() <= 1)
        return 0;
    const int level =
        ((x - plot.left()) * (kHistogramBins - 1) + (plot.width() - 1) / 2) / (plot.width() - 1);
    return std::clamp(level, 0, kHistogramBins - 1);
}

void CHistogramGraph::DrawBars(QPainter& painter, int table, const QColor& colour) const {
    const QRect plot = PlotRect();
    const std::uint32_t peak = HistogramPeak(data_, channel_);
    painter.setPen(colour);
    for (int bin = 0; bin < kHistogramBins; ++bin) {
        const double h =
            HistogramBarHeight(data_.counts[std::size_t(table)][std::size_t(bin)], peak, linear_);
        const int top = plot.bottom() - int(h * (plot.height() - 1));
        const int x0 = XOf(bin), x1 = std::max(x0, XOf(bin + 1 > 255 ? 255 : bin + 1) - 1);
        for (int x = x0; x <= x1; ++x)
            painter.drawLine(x, plot.bottom(), x, top);
    }
}

void CHistogramGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!active_)
        return;
    const QRect plot = PlotRect();
    painter.fillRect(plot, QColor(24, 24, 24));
    if (channel_ == HistogramChannel::AllColour) {
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        for (int table = 2; table >= 0; --table)
            DrawBars(painter, table, TableColour(table));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        DrawBars(painter, int(channel_), TableColour(int(channel_)));
    }
    HistogramLevels levels;
    if (!owner_.GetLevels(levels))
        return;
    const auto [low, high] = HistogramShownLevels(levels, channel_);
    const QColor shade(0, 0, 0, 110);
    painter.fillRect(QRect(QPoint(plot.left(), plot.top()), QPoint(XOf(low), plot.bottom())), shade);
    painter.fillRect(QRect(QPoint(XOf(high), plot.top()), QPoint(plot.right(), plot.bottom())), shade);
    painter.setPen(QPen(QColor(255, 220, 60), 1, Qt::DashLine));
    painter.drawLine(XOf(low), plot.top(), XOf(low), plot.bottom());
    painter.drawLine(XOf(high), plot.top(), XOf(high), plot.bottom());
}

void CHistogramGraph::mousePressEvent(QMouseEvent* event) {
    HistogramLevels levels;
    if (!active_ || event->button() != Qt::LeftButton || !owner_.GetLevels(levels))
        return;
    const auto [low, high] = HistogramShownLevels(levels, channel_);
    const int x = event->position().toPoint().x();
    const int toLow = std::abs(x - XOf(low)), toHigh = std::abs(x - XOf(high));
    if (std::min(toLow, toHigh) > kGrabPixels)
        return;
    dragged_ = toLow < toHigh || (toLow == toHigh && x < XOf(low)) ? Dragged::Low : Dragged::High;
}

void CHistogramGraph::mouseMoveEvent(QMouseEvent* event) {
    if (dragged_ != Dragged::None)
        DragTo(LevelAt(event->position().toPoint().x()));
}

void CHistogramGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (dragged_ != Dragged::None)
        DragTo(LevelAt(event->position().toPoint().x()));
    dragged_ = Dragged::None;
}

// Moves the dragged line, never past the other one; AllColour moves all three colour channels.
void CHistogramGraph::DragTo(int level) {
    HistogramLevels levels;
    if (!owner_.GetLevels(levels))
        return;
    const auto [low, high] = HistogramShownLevels(levels, channel_);
    const bool all = channel_ == HistogramChannel::AllColour;
    const int first = all ? 0 : int(channel_), last = all ? 2 : int(channel_);
    for (int c = first; c <= last; ++c) {
        if (dragged_ == Dragged::Low)
            levels.low[std::size_t(c)] = std::uint16_t(std::min(level, high));
        else
            levels.high[std::size_t(c)] = std::uint16_t(std::max(level, low));
    }
    if (owner_.SetLevels(levels))
        update();
}
