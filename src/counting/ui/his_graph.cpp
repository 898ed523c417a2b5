/*
 * Draws one histogram table as bars and turns the pointer's position into reports for a callback.
 * It reads the tables through a pointer it does not own, so they must stay alive while set. A
 * press starts a range of one level, moves stretch it from the anchor and the release ends it with
 * an empty report. Without a button down, moves report the single level under the pointer.
 */
#include "counting/ui/his_graph.h"

#include "processing/ui/sunken_frame.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CHisGraph::CHisGraph(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setMinimumSize(130, 80);
}

int CHisGraph::LevelAt(int x) const {
    // The product is 64-bit so that it cannot overflow. With an inner width of 510, x = 100 gives
    // level 50, and 255 is reached only at x = 510.
    return std::clamp(int(std::int64_t(x) * 255 / InnerWidth()), 0, 255);
}

void CHisGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::Button));
    DrawSunkenFrame(painter, r, palette());
    if (!histograms_)
        return;
    const int table = ImageHistograms::TableOf(channel_);
    const std::uint64_t top = histograms_->maxima[std::size_t(table)];
    // An all-zero table has no bars, and top is the divisor below.
    if (top == 0)
        return;
    const int w = InnerWidth(), h = std::max(1, height() - 2);
    for (int i = 0; i < w; ++i) {
        // Each column picks one bin: with 128 columns, column 1 shows bin 2 and bin 1 is not
        // drawn. The tallest bin fills h, and counts under top / h round down to no bar.
        const int bin = int(double(i) / w * 256);
        const auto count = histograms_->counts[std::size_t(table)][std::size_t(std::min(bin, 255))];
        const int bar = int(double(count) * h / double(top));
        if (bar > 0)
            painter.fillRect(i, h - bar, 1, bar, Qt::black);
    }
    if (dragging_) {
        // The extra width makes the band cover a whole level, 2 pixels at a width of 510, so a
        // drag that has not moved yet is visible too.
        const int a = std::min(anchorX_, lastX_), b = std::max(anchorX_, lastX_) + std::max(1, w / 255);
        // This mode inverts the pixels already there and disregards the white, so the band has to
        // come after the bars.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.fillRect(QRect(a, 1, b - a, h), Qt::white);
    }
}

void CHisGraph::Send(const Report& report) {
    if (report_)
        report_(report);
}

void CHisGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !histograms_)
        return;
    const int x = event->position().toPoint().x();
    dragging_ = true;
    anchorX_ = lastX_ = x;
    anchorLevel_ = low_ = high_ = LevelAt(x);
    Report report{false, low_, high_, true, histograms_->CountBetween(channel_, low_, high_), 0};
    // A percentage of the whole image; an image with no pixels reports 0 instead of dividing by
    // zero.
    report.share = histograms_->pixels ? double(report.count) * 100.0 / double(histograms_->pixels) : 0;
    Send(report);
    update();
}

void CHisGraph::mouseMoveEvent(QMouseEvent* event) {
    if (!histograms_)
        return;
    const int x = event->position().toPoint().x();
    const int table = ImageHistograms::TableOf(channel_);
    if (!dragging_) {
        const int level = LevelAt(x);
        Report report{false, level, level, false, histograms_->counts[std::size_t(table)][std::size_t(level)],
                      0};
        // While hovering, the share comes from the cumulative table, although the count is that of
        // the single level.
        report.share = histograms_->pixels
                           ? double(histograms_->cumulative[std::size_t(table)][std::size_t(level)]) * 100.0 /
                                 double(histograms_->pixels)
                           : 0;
        Send(report);
        return;
    }
    // The pointer may leave the widget during a drag. The upper limit includes InnerWidth()
    // itself, because one pixel less would stop at level 254.
    lastX_ = std::clamp(x, 0, InnerWidth());
    const int level = LevelAt(lastX_);
    // Keeps low_ <= high_ in either direction: anchor 120 and pointer 80 give 80 to 120.
    if (level < anchorLevel_) {
        low_ = level;
        high_ = anchorLevel_;
    } else {
        low_ = anchorLevel_;
        high_ = level;
    }
    Report report{false, low_, high_, true, histograms_->CountBetween(channel_, low_, high_), 0};
    report.share = histograms_->pixels ? double(report.count) * 100.0 / double(histograms_->pixels) : 0;
    Send(report);
    update();
}

void CHisGraph::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    // A default Report has empty set, so the listener drops the range's figures as soon as the
    // button is released.
    Send(Report{});
    update();
}
