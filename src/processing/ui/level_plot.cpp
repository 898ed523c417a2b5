/*
 * Draws level counts as curves with one or two draggable handles and turns mouse positions back
 * into levels. PlotRect and scale() define the mapping that painting, hit tests and dragging
 * share. A press picks what is dragged, moves change low_ and high_ and emit levelsDragged, and
 * the release ends the drag. SetLevels only repaints, so a listener may call it from that signal
 * without starting a loop.
 */
#include "processing/ui/level_plot.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Margins in pixels around the plot; the left one holds the count labels and the bottom one the
// level labels.
constexpr int kLeft = 72, kTop = 6, kBottom = 20, kRight = 16;
constexpr int kTick = 6, kGrab = 4;

} // namespace

LevelPlot::LevelPlot(Handles handles, QWidget* parent) : QWidget(parent), handles_(handles) {
    // Moves must arrive without a pressed button too, for the cursor to show what can be grabbed.
    setMouseTracking(true);
    // At this minimum the plot is 360 - 72 - 16 = 272 pixels wide, so scale() is about 1.07 pixels
    // a level and levelAt does not divide by zero.
    setMinimumSize(360, 160);
    setObjectName(QStringLiteral("1098"));
}

void LevelPlot::SetCounts(const LevelCounts& counts, bool fourCurves) {
    counts_ = counts;
    four_ = fourCurves;
    update();
}

// The levels are clamped one by one but not put in order; low may end up above high.
void LevelPlot::SetLevels(int low, int high) {
    low_ = std::clamp(low, 0, 255);
    high_ = std::clamp(high, 0, 255);
    update();
}

QRect LevelPlot::PlotRect() const {
    return rect().adjusted(kLeft, kTop, -kRight, -kBottom);
}

double LevelPlot::scale() const {
    return PlotRect().width() / 255.0;
}

// At a plot width of 272, level 100 lies int(106.67) = 106 pixels right of the plot's left edge,
// at x 178.
int LevelPlot::XOf(int level) const {
    return PlotRect().left() + int(level * scale());
}

// Positions outside the plot clamp to 0 or 255, so a drag may leave the widget. At the same width,
// x 180 gives int(108 / 1.067) = 101.
int LevelPlot::levelAt(double x) const {
    return std::clamp(int((x - PlotRect().left()) / scale()), 0, 255);
}

bool LevelPlot::near(double x, int level) const {
    return std::abs(x - XOf(level)) <= kGrab;
}

void LevelPlot::drawAxes(QPainter& painter, int maximum) const {
    const QRect plot = PlotRect();
    const int textHeight = painter.fontMetrics().height();
    painter.setPen(Qt::black);
    // Five ticks mark the quarters of the height; only the top, middle and bottom get a number,
    // and the middle one is halved as an integer, so 7 shows 3.
    for (int q = 0; q <= 4; ++q) {
        const int y = plot.top() + q * plot.height() / 4;
        painter.drawLine(plot.left() - kTick, y, plot.left(), y);
    }
    const QRect labels(0, 0, plot.left() - kTick - 2, textHeight);
    painter.drawText(labels.translated(0, plot.top() - textHeight / 2), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(maximum));
    painter.drawText(labels.translated(0, plot.center().y() - textHeight / 2),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(maximum / 2));
    painter.drawText(labels.translated(0, plot.bottom() - textHeight / 2), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("0"));
    // A tick every 50 levels, with a number at 0, 100 and 200 only.
    for (int level = 0; level <= 250; level += 50) {
        const int x = XOf(level);
        painter.drawLine(x, plot.bottom(), x, plot.bottom() + kTick);
        if (level % 100 == 0)
            painter.drawText(QRect(x - 20, plot.bottom() + kTick, 40, textHeight),
                             Qt::AlignHCenter | Qt::AlignTop, QString::number(level));
    }
}

void LevelPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(Qt::black);
    // The outline is drawn one pixel past a rectangle's right and bottom, so it is pulled in to
    // stay visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // One maximum over the curves being drawn keeps their heights comparable.
    int maximum = 0;
    for (int c = 0; c < (four_ ? 4 : 1); ++c)
        maximum = std::max(maximum,
                           *std::max_element(counts_[std::size_t(c)].begin(), counts_[std::size_t(c)].end()));
    drawAxes(painter, maximum);
    const QRect plot = PlotRect();
    const QColor pens[4] = {four_ ? QColor(Qt::black) : QColor(Qt::red), Qt::red, Qt::green, Qt::blue};
    for (int c = 0; c < (four_ ? 4 : 1); ++c) {
        QPolygon curve;
        for (int i = 0; i < 256; ++i) {
            // The product is formed as a double because it can pass the int range: 20,000,000
            // pixels at one level times a height of 134 is 2.68 billion. With a maximum of zero
            // the curve lies flat on the axis instead of dividing by zero.
            const int count = counts_[std::size_t(c)][std::size_t(i)];
            curve << QPoint(XOf(i),
                            plot.bottom() - (maximum > 0 ? int(double(count) * plot.height() / maximum) : 0));
        }
        painter.setPen(pens[c]);
        painter.drawPolyline(curve);
    }
    // A handle: a green line and a blue one three pixels right, from the top to below the axis; at
    // equal levels the high handle is drawn one level right so that both stay visible.
    auto handle = [&](int level) {
        const int x = plot.left() + int(level * scale()) - 2;
        painter.setPen(Qt::green);
        painter.drawLine(x, plot.top(), x, plot.bottom() + kBottom - 4);
        painter.setPen(Qt::blue);
        painter.drawLine(x + 3, plot.top(), x + 3, plot.bottom() + kBottom - 4);
    };
    handle(low_);
    if (handles_ == Handles::Range)
        handle(high_ == low_ ? std::min(high_ + 1, 255) : high_);
}

void LevelPlot::mousePressEvent(QMouseEvent* event) {
    const double x = event->position().x();
    drag_ = Drag::None;
    // The area is widened by the grab distance, so that handles at 0 and 255 can also be caught
    // from just outside the plot.
    if (event->button() != Qt::LeftButton ||
        !PlotRect().adjusted(-kGrab, 0, kGrab, 0).contains(event->position().toPoint()))
        return;
    // Low is tested first and wins where the handles overlap. Dragging it right past high turns
    // the drag into one of the high handle, so equal levels can be pulled apart either way.
    if (near(x, low_)) {
        drag_ = Drag::Low;
    } else if (handles_ == Handles::Range && near(x, high_)) {
        drag_ = Drag::High;
    } else if (handles_ == Handles::Range && x > XOf(std::min(low_, high_)) &&
               x < XOf(std::max(low_, high_))) {
        // The band move relies on ordered levels, which SetLevels does not ensure.
        if (low_ > high_)
            std::swap(low_, high_);
        drag_ = Drag::Band;
        // The band is moved from these starting values, not from the last step, so rounding does
        // not build up during a drag.
        startX_ = x;
        startLow_ = low_, startHigh_ = high_;
    }
}

void LevelPlot::mouseMoveEvent(QMouseEvent* event) {
    const double x = event->position().x();
    if (drag_ == Drag::None) {
        // What a press would take here.
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (PlotRect().contains(event->position().toPoint())) {
            if (near(x, low_) || (handles_ == Handles::Range && near(x, high_)))
                shape = Qt::SizeHorCursor;
            else if (handles_ == Handles::Range && x > XOf(low_) && x < XOf(high_))
                shape = Qt::SizeAllCursor;
        }
        setCursor(shape);
        return;
    }
    const int oldLow = low_, oldHigh = high_;
    const int level = levelAt(x);
    switch (drag_) {
    case Drag::Low:
        // With levels 50 and 100, dragging low to 120 gives 100 and 120, and the drag carries on
        // as High.
        low_ = level;
        // Passing the other handle swaps their roles; the drag goes on with the other end.
        if (handles_ == Handles::Range && low_ > high_) {
            low_ = high_;
            high_ = level;
            drag_ = Drag::High;
        }
        break;
    case Drag::High:
        high_ = level;
        if (high_ < low_) {
            high_ = low_;
            low_ = level;
            drag_ = Drag::Low;
        }
        break;
    case Drag::Band: {
        // The band is held inside 0..255 and keeps its width.
        const int shift = std::clamp(int((x - startX_) / scale()), -startLow_, 255 - startHigh_);
        low_ = startLow_ + shift;
        high_ = startHigh_ + shift;
        break;
    }
    case Drag::None:
        break;
    }
    // Moves within the same level emit nothing, which spares the listener needless previews.
    if (low_ != oldLow || high_ != oldHigh) {
        update();
        emit levelsDragged(low_, high_);
    }
}

void LevelPlot::mouseReleaseEvent(QMouseEvent*) {
    drag_ = Drag::None;
}
