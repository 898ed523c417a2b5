/*
 * Draws sample series as polylines over a labelled grid and lets the mouse pan and the wheel
 * change the view. The ranges, tick steps and stored series live in view_. Methods that alter them
 * finish in Changed(), which refreshes the tick steps, schedules a repaint and then emits
 * viewChanged. Painting and the saved picture share DrawGraph, so both come from the same view
 * state. A drag keeps its starting point and starting ranges from press to release.
 */
#include "counting/ui/graph_control.h"

#include "image/dib_convert.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Converts a length given for 96 dpi to the widget's dpi, rounding down: 5 becomes 7 at 144 dpi
// (720 / 96 = 7.5).
int Scaled(int pixels, const QWidget* widget) {
    return pixels * widget->logicalDpiX() / 96;
}

// The product is formed in 64 bits because a sample offset times a plot width can exceed an int:
// 524,288 * 5000 is about 2.6 billion. The quotient is cut toward zero, and a zero divisor gives
// 0.
int MulDivInt(long long a, long long b, long long c) {
    return c == 0 ? 0 : int(a * b / c);
}

} // namespace

CGraphImpl::CGraphImpl(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background with this attribute, so each path through paintEvent has
    // to fill the whole widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is down, and the open hand could not
    // appear on hover.
    setMouseTracking(true);
    margin_ = Scaled(2, this);
    arrow_ = Scaled(5, this);
    gap_ = Scaled(5, this);
    const QFontMetrics metrics(font(), this);
    // Room left of the plot for a five-digit value label. PlotRect relies on this band and the
    // sample band below, both measured once here from the widget's font.
    valueBand_ = std::max(metrics.horizontalAdvance(QStringLiteral("65535")) + Scaled(8, this),
                          3 * metrics.averageCharWidth() + 2);
    sampleBand_ = metrics.height() + metrics.leading() + 4;
    setMinimumSize(200, 120);
}

// The plot lies inside the margins, the two label bands and 2 * arrow_ pixels at the top and right
// for the arrowheads. QRect built from two points includes both, so at 96 dpi a 200-pixel widget
// has its last plot column at 200 - 2 - 10 = 188.
QRect CGraphImpl::PlotRect() const {
    return QRect(QPoint(margin_ + valueBand_, margin_ + 2 * arrow_),
                 QPoint(width() - margin_ - 2 * arrow_, height() - margin_ - sampleBand_));
}

// The tick steps come first because DrawGraph reads them, and listeners of the signal then see a
// view that is already up to date.
void CGraphImpl::Changed() {
    const QRect plot = PlotRect();
    view_.UpdateTickSteps(plot.width(), plot.height(), logicalDpiY());
    update();
    emit viewChanged();
}

bool CGraphImpl::SetData(const ProfileSamples& samples, bool* refused) {
    const std::size_t n = samples.values.size();
    // Checked before anything is allocated or changed, so a refusal leaves the view, its ticks and
    // the picture as they were and emits no signal.
    if (n > GraphView::kMaxSamples) {
        if (refused)
            *refused = true;
        return false;
    }
    std::vector<std::int32_t> series[4];
    for (auto& s : series)
        s.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ProfileSample& v = samples.values[i];
        series[0][i] = v.red;
        series[1][i] = v.green;
        series[2][i] = v.blue;
        // The fourth series is derived here from the other three, which is why GetData returns
        // only red, green and blue.
        series[3][i] = ProfileLuminance(v);
    }
    const bool reset = view_.SetData(series[0].data(), series[1].data(), series[2].data(), series[3].data(),
                                     unsigned(n), samples.maximum, refused);
    Changed();
    return reset;
}

void CGraphImpl::Clear() {
    view_.SetData(nullptr, nullptr, nullptr, nullptr, 0, 0);
    Changed();
}

std::vector<ProfileSample> CGraphImpl::GetData(unsigned* maximum) const {
    std::vector<ProfileSample> out(view_.count());
    for (unsigned i = 0; i < view_.count(); ++i)
        out[i] = {std::uint16_t(view_.series(0)[i]), std::uint16_t(view_.series(1)[i]),
                  std::uint16_t(view_.series(2)[i])};
    if (maximum)
        *maximum = unsigned(view_.valueMaximum());
    return out;
}

void CGraphImpl::ZoomIn(bool horizontal) {
    view_.ZoomIn(horizontal);
    Changed();
}

void CGraphImpl::ZoomOut(bool horizontal) {
    view_.ZoomOut(horizontal);
    Changed();
}

void CGraphImpl::ResetView() {
    view_.ResetView();
    Changed();
}

// The colour affects neither ranges nor ticks, so a repaint is enough and viewChanged is not
// emitted.
void CGraphImpl::SetBackColor(const QColor& colour) {
    back_ = colour;
    update();
}

// Tick steps depend on the plot's size. The ranges stay the same, so there is no signal, and Qt
// repaints after a resize by itself.
void CGraphImpl::resizeEvent(QResizeEvent*) {
    const QRect plot = PlotRect();
    view_.UpdateTickSteps(plot.width(), plot.height(), logicalDpiY());
}

void CGraphImpl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (width() <= 2 * margin_ || height() <= 2 * margin_) {
        painter.fillRect(rect(), back_);
        return;
    }
    DrawGraph(painter, rect());
}

// The fill uses area but the plot comes from the widget's own size, so area must be the widget's
// rectangle, as both callers pass it. Being const, it can also run outside a paint event.
void CGraphImpl::DrawGraph(QPainter& painter, const QRect& area) const {
    painter.fillRect(area, back_);
    const QRect plot = PlotRect();
    const QRect inset = area.adjusted(margin_, margin_ + 2 * arrow_, -(margin_ + 2 * arrow_), -margin_);
    const QPoint origin(plot.left(), plot.bottom());
    if (origin.x() >= inset.right() || origin.y() <= inset.top())
        return;
    painter.save();
    painter.setPen(QPen(Qt::black, 0));
    // Axes with filled arrowheads.
    painter.drawLine(origin, QPoint(plot.right() + arrow_, origin.y()));
    // The arrowhead is built from vertical lines: the base at k = 0 reaches arrow_ pixels up and
    // down, and each next column is one pixel shorter at both ends.
    for (int k = 0; k < arrow_; ++k)
        painter.drawLine(plot.right() + k, origin.y() - arrow_ + k, plot.right() + k,
                         origin.y() + arrow_ - k);
    painter.drawLine(origin, QPoint(origin.x(), plot.top() - arrow_));
    for (int k = 0; k < arrow_; ++k)
        painter.drawLine(origin.x() - k, plot.top() - arrow_ + k, origin.x() + k, plot.top() - arrow_ + k);

    const GraphRanges& r = view_.ranges();
    const QFontMetrics metrics(font(), this);
    // Both steps must be positive, because the loops take remainders by them and advance by them.
    if (view_.sampleStep() > 0 && view_.valueStep() > 0) {
        painter.setPen(QPen(QColor(0x96, 0x96, 0x96), 0, Qt::DotLine));
        const int sStep = view_.sampleStep();
        // Starts at the multiple of the step at or below the range's start, so labels stay on
        // round numbers while panning. With start 130 and step 50 it begins at 100, which falls
        // left of the plot and is skipped, and the first label is 150.
        for (int value = r.start - r.start % sStep;; value += sStep) {
            const int x = plot.left() + MulDivInt(value - r.start, plot.width(), r.end - r.start);
            if (x > plot.right())
                break;
            if (x < plot.left())
                continue;
            const QString label = QString::number(value);
            const int w = metrics.horizontalAdvance(label);
            painter.drawText(QRect(x - w / 2 - 2, plot.bottom() + gap_, w + 4, metrics.height()),
                             Qt::AlignCenter, label);
            painter.drawLine(x, plot.bottom(), x, plot.top());
        }
        const int vStep = view_.valueStep();
        for (int value = r.minimum - r.minimum % vStep;; value += vStep) {
            // Screen y grows downward, so the offset is taken from the bottom: the range's minimum
            // sits on the plot's last row.
            const int y = plot.bottom() - MulDivInt(value - r.minimum, plot.height(), r.maximum - r.minimum);
            if (y < plot.top())
                break;
            if (y > plot.bottom())
                continue;
            const QString label = QString::number(value);
            const int w = metrics.horizontalAdvance(label);
            painter.drawText(QRect(plot.left() - gap_ - w, y - metrics.height() / 2, w, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, label);
            painter.drawLine(plot.left(), y, plot.right(), y);
        }
    }
    // Set only now, since the labels and arrowheads lie outside the plot and would be cut off.
    // restore() at the end removes it.
    painter.setClipRect(plot.adjusted(0, 0, 1, 1));
    // These tests guard the read at r.start and keep both divisors above zero; r.end itself is
    // exclusive.
    if (view_.count() > 0 && r.start >= 0 && r.start < r.end && r.minimum < r.maximum) {
        const QColor colours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), Qt::black};
        QPolygon line;
        // Luminance is drawn last, so its black line covers the colours where they meet.
        for (int s = 0; s < 4; ++s) {
            const auto& series = view_.series(s);
            line.clear();
            const auto yOf = [&](int i) {
                return plot.bottom() -
                       MulDivInt(series[std::size_t(i)] - r.minimum, plot.height(), r.maximum - r.minimum);
            };
            line << QPoint(plot.left(), yOf(r.start));
            for (int i = r.start + 1; i < r.end; ++i) {
                // Divides by the whole half-open range: with samples 0 to 100 over 400 pixels, the
                // last one, 99, lands at 396.
                const int x = plot.left() + MulDivInt(plot.width(), i - r.start, r.end - r.start);
                line << QPoint(x, yOf(i));
                if (x > plot.right())
                    break;
            }
            painter.setPen(QPen(colours[s], 0));
            painter.drawPolyline(line);
        }
    }
    painter.restore();
}

PackedDib CGraphImpl::RenderDib() const {
    if (width() <= 0 || height() <= 0)
        return {};
    QImage picture(size(), QImage::Format_RGB888);
    picture.fill(back_);
    {
        QPainter painter(&picture);
        // A painter on an image does not start with the widget's font, while DrawGraph measures
        // labels with that font, so the two have to be matched here.
        painter.setFont(font());
        DrawGraph(painter, rect());
    }
    // The inner block has ended the painter by now, so the image is complete before it is
    // converted.
    return PackedDibFromQImage(picture);
}

void CGraphImpl::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !PlotRect().contains(p))
        return;
    dragging_ = true;
    anchor_ = p;
    // Pan gets these ranges with the whole offset from the anchor on every move, so rounding does
    // not add up over a drag.
    dragStart_ = view_.ranges();
    setCursor(Qt::ClosedHandCursor);
}

void CGraphImpl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (!dragging_) {
        setCursor(PlotRect().contains(p) ? Qt::OpenHandCursor : Qt::ArrowCursor);
        return;
    }
    const QRect plot = PlotRect();
    // Limits the offset to the plot's size even when the captured pointer leaves the widget.
    const QPoint clamped(std::clamp(p.x(), plot.left(), plot.right()),
                         std::clamp(p.y(), plot.top(), plot.bottom()));
    view_.Pan(dragStart_, clamped.x() - anchor_.x(), clamped.y() - anchor_.y(), plot.width(), plot.height());
    Changed();
}

void CGraphImpl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    // Applies the release position as a last drag step. dragging_ must still be true here, or the
    // call would only set the hover cursor.
    mouseMoveEvent(event);
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
}

void CGraphImpl::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        // A purely horizontal wheel step has no use here; ignoring it lets Qt offer the event to
        // the parent.
        event->ignore();
        return;
    }
    view_.Wheel(delta);
    Changed();
}
