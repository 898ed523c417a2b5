/*
 * Draws histogram curves with a low and a high level line that can be dragged. The levels belong
 * to the owner: painting, hit testing and dropping each ask it for them afresh. During a drag only
 * dragPoint_ changes and the grabbed line is drawn at the pointer; the owner receives new levels
 * once, on release. Drawing, hit testing and dropping convert between levels and pixels with the
 * same bounds, so a line is grabbed where its level is drawn.
 */
#include "counting/ui/histogram_graph.h"

#include "counting/histogram_level_lines.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Widths at 96 dpi: paintEvent leaves out curves and level lines below the first, and the axis up
// to and including the second.
constexpr int kMinCurveWidth = 16;
constexpr int kMinAxisWidth = 100;

// Tables are ordered blue, green, red. Other indexes take the palette's text colour, which suits
// the window's background.
QColor ChannelColour(int channel, const QWidget* widget) {
    switch (channel) {
    case 0:
        return QColor(0, 0, 255);
    case 1:
        return QColor(0, 255, 0);
    case 2:
        return QColor(255, 0, 0);
    default:
        return widget->palette().color(QPalette::WindowText);
    }
}

// The drawing values of one table: the counts, or log10(v / m) with m the smallest positive count.
std::array<float, kHistogramBins> ScaledTable(const std::array<std::uint32_t, kHistogramBins>& table,
                                              bool linear) {
    std::array<float, kHistogramBins> out{};
    if (linear) {
        for (int i = 0; i < kHistogramBins; ++i)
            out[std::size_t(i)] = float(table[std::size_t(i)]);
        return out;
    }
    // Starts above any count, so a table of zeros finds nothing larger below and stays all zero
    // without a logarithm of 0.
    double smallest = std::numeric_limits<float>::max();
    for (std::uint32_t v : table)
        if (v > 0)
            smallest = std::min(smallest, double(v));
    for (int i = 0; i < kHistogramBins; ++i) {
        const double v = table[std::size_t(i)];
        // Zero and the smallest count both map to 0: counts 0, 10 and 1000 become 0, 0 and 2.
        out[std::size_t(i)] = v > smallest ? float(std::log10(v / smallest)) : 0.0f;
    }
    return out;
}

} // namespace

// The menu font at 7 points. Band heights are measured with it, so the axis text must be drawn
// with it too.
QFont HistogramAxisFont() {
    QFont font = QApplication::font("QMenu");
    font.setPointSize(7);
    return font;
}

int HistogramScaled(int pixels, const QWidget* widget) {
    return pixels * widget->logicalDpiX() / 96;
}

CHistogramGraph::CHistogramGraph(IHistogramGraph& owner, QWidget* parent)
    : QWidget(parent), owner_(owner), axisFont_(HistogramAxisFont()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumHeight(40);
    // One text line plus a 4-pixel tick at 96 dpi, the same split that DrawAxis uses for its marks
    // and labels.
    bandHeight_ = QFontMetrics(axisFont_, this).height() + HistogramScaled(4, this);
}

void CHistogramGraph::SetActive(bool active) {
    active_ = active;
    // Switching off in mid-drag abandons the drag, and the owner's levels stay unchanged.
    if (!active_)
        dragging_ = Grip::None;
}

void CHistogramGraph::SetHistograms(const HistogramData& data) {
    data_ = data;
    // Counts deliveries of data; clearing the histograms does not raise it.
    ++received_;
    update();
}

void CHistogramGraph::ClearHistograms() {
    data_.Clear();
    update();
}

// The part above the axis band. Its height stops at 0 when the widget is shorter than the band.
QRect CHistogramGraph::GraphArea() const {
    return QRect(0, 0, width(), std::max(0, height() - bandHeight_));
}

int CHistogramGraph::XOf(int level) const {
    return HistogramLevelX(level, 0, width());
}

int CHistogramGraph::LevelAt(int x) const {
    return HistogramLevelAt(x, 0, width());
}

bool CHistogramGraph::Editable() const {
    return HistogramChannelEditable(grey_, channel_);
}

// Finds the line under a point, or None when inactive, too narrow or when the owner has no levels
// to give. The low line is tested first, so it wins where the two coincide.
CHistogramGraph::Grip CHistogramGraph::HitTest(QPoint point) {
    HistogramLevels levels;
    if (!active_ || width() < kMinCurveWidth || !owner_.GetLevels(levels))
        return Grip::None;
    const auto [low, high] = HistogramShownLevels(levels, channel_);
    const QRect area = GraphArea();
    const int half = HistogramScaled(2, this);
    const auto inside = [&](int level) {
        const int x = XOf(level);
        // Half-open on the right: at 96 dpi the grip covers four columns, from x - 2 to x + 1.
        return point.x() >= x - half && point.x() < x + half && point.y() >= area.top() &&
               point.y() < area.bottom() + 1;
    };
    if (inside(low))
        return Grip::Low;
    if (inside(high))
        return Grip::High;
    return Grip::None;
}

void CHistogramGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget is marked opaque, so nothing else clears the old picture.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect area = GraphArea();
    if (width() > HistogramScaled(kMinAxisWidth, this))
        DrawAxis(painter, area);
    if (active_ && width() >= HistogramScaled(kMinCurveWidth, this))
        DrawLevelLines(painter, area);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    // The frame comes last so that it stays on top of curves and lines. A one-pixel outline
    // reaches one pixel past its rectangle, hence the -1 at the right; at the bottom it falls on
    // the first row of the band.
    painter.drawRect(area.adjusted(0, 0, -1, 0));
}

void CHistogramGraph::DrawAxis(QPainter& painter, const QRect& area) const {
    painter.setFont(axisFont_);
    painter.setPen(palette().color(QPalette::WindowText));
    const int bottom = area.bottom() + 1, tick = HistogramScaled(4, this);
    const QRect band(area.left() + 2, bottom + tick, area.width() - 4, bandHeight_ - tick);
    for (int level : {50, 100, 150, 200}) {
        const int x = area.left() + area.width() * level / 255;
        painter.drawLine(x, bottom, x, bottom + tick);
        // The 200-pixel box only centres the text on the tick. The end labels 0 and 255 are
        // aligned to the band's edges instead, where centred text would be cut off.
        painter.drawText(QRect(x - 100, band.top(), 200, band.height()), Qt::AlignHCenter | Qt::AlignTop,
                         QString::number(level));
    }
    painter.drawText(band, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0"));
    painter.drawText(band, Qt::AlignRight | Qt::AlignTop, QStringLiteral("255"));
}

// Scales the curve to its own highest value, so heights of different channels cannot be compared
// with each other. A table without a positive value draws nothing, which also avoids dividing by
// zero.
void CHistogramGraph::DrawCurve(QPainter& painter, const QRect& area, int table, const QColor& colour) const {
    const auto values = ScaledTable(data_.counts[std::size_t(table)], linear_);
    const float top = *std::max_element(values.begin(), values.end());
    if (!(top > 0))
        return;
    // Spreads levels as DrawAxis does: at a width of 510 a step is 2 pixels, and bin 100 stands
    // over the tick at 200.
    const float step = float(area.width()) / 255.0f;
    const int bottom = area.bottom() + 1, h = area.height();
    QPolygon curve(kHistogramBins);
    for (int i = 0; i < kHistogramBins; ++i)
        curve[i] = QPoint(area.left() + int(float(i) * step),
                          bottom - int(values[std::size_t(i)] / top * float(h)) - 1);
    painter.setPen(QPen(colour, 1));
    painter.drawPolyline(curve);
}

void CHistogramGraph::DrawLevelLines(QPainter& painter, const QRect& area) {
    // When true, all three colour curves are drawn; otherwise only the chosen channel's, whose
    // number is also its table index.
    const bool several = channel_ == HistogramChannel::AllColour || allColours_;
    const int right = area.right() + 1;
    const auto lineX = [&](int level, Grip grip) {
        // A dragged line follows the pointer, as the owner still holds the old level. Only the
        // grip is compared, so with all colours chosen the three low or three high lines move
        // together.
        int x = dragging_ == grip ? dragPoint_.x() : XOf(level);
        // Keeps lines off the frame's columns, since the frame is painted afterwards and would
        // hide them. At a width of 300, a high line at 299 moves to 298.
        if (grip == Grip::Low && x == area.left())
            x = area.left() + 1;
        if (grip == Grip::High && x >= right - 1)
            x = right - 2;
        return x;
    };
    const auto drawLine = [&](int x, const QColor& colour) {
        painter.setPen(QPen(colour, 1));
        painter.drawLine(x, area.bottom(), x, area.top());
    };
    if (!several) {
        const int c = int(channel_);
        DrawCurve(painter, area, c, ChannelColour(c, this));
        const auto& table = data_.counts[std::size_t(c)];
        // A channel with no counts shows no level lines either.
        if (*std::max_element(table.begin(), table.end()) == 0)
            return;
        HistogramLevels levels;
        owner_.GetLevels(levels);
        const auto [low, high] = DrawnLevelPair(levels.low[std::size_t(c)], levels.high[std::size_t(c)]);
        drawLine(lineX(low, Grip::Low), QColor(255, 0, 255));
        drawLine(lineX(high, Grip::High), QColor(255, 0, 255));
        return;
    }
    for (int c = 0; c < 3; ++c)
        DrawCurve(painter, area, c, ChannelColour(c, this));
    // A second loop, so that the lines lie above all three curves.
    for (int c = 0; c < 3; ++c) {
        const auto& table = data_.counts[std::size_t(c)];
        if (*std::max_element(table.begin(), table.end()) == 0)
            continue;
        // With a single channel chosen among the three curves, only that channel's lines appear.
        if (channel_ != HistogramChannel::AllColour && int(channel_) != c)
            continue;
        HistogramLevels levels;
        owner_.GetLevels(levels);
        // Each colour's lines in its own colour: coinciding lines show the last drawn.
        const QColor colour = ChannelColour(c, this);
        drawLine(lineX(levels.low[std::size_t(c)], Grip::Low), colour);
        drawLine(lineX(levels.high[std::size_t(c)], Grip::High), colour);
    }
}

void CHistogramGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const Grip grip = HitTest(point);
    // Lines can be hit in a view that does not allow editing, so both conditions are needed to
    // start a drag.
    if (grip == Grip::None || !Editable())
        return;
    dragging_ = grip;
    dragPoint_ = point;
}

void CHistogramGraph::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (dragging_ == Grip::None) {
        UpdateCursor(point);
        return;
    }
    // Moves outside the graph are ignored: the line stays at the last position inside.
    if (active_ && point.x() >= 0 && point.x() <= width()) {
        // Only x is checked, so the drag goes on when the pointer strays above or below the graph.
        dragPoint_ = point;
        update();
    }
}

void CHistogramGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ == Grip::None || event->button() != Qt::LeftButton)
        return;
    const Grip grip = dragging_;
    // Cleared before anything else, so that the next paint places the line by the owner's level
    // instead of dragPoint_.
    dragging_ = Grip::None;
    HistogramLevels levels;
    // Without levels to change, the drop is discarded and the repaint puts the line back.
    if (!active_ || !owner_.GetLevels(levels)) {
        update();
        return;
    }
    const int level = LevelAt(event->position().toPoint().x());
    // Starts from the levels just read, so changes the owner made during the drag are the basis,
    // and the release position supplies the new value.
    owner_.SetLevels(DropLevelLine(levels, channel_, grip == Grip::Low, level));
    update();
}

// Shows the resize cursor only where a press would start a drag.
void CHistogramGraph::UpdateCursor(QPoint point) {
    const Grip grip = HitTest(point);
    if (grip == Grip::None)
        setCursor(Qt::ArrowCursor);
    else if (Editable())
        setCursor(Qt::SizeHorCursor);
}
