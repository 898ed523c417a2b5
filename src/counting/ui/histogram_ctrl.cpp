#include "counting/ui/histogram_ctrl.h"

#include "counting/histogram_ticks.h"
#include "counting/ui/histogram_graph.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Whether a curve of m bins across w pixels is drawn decimated (more than two bins a pixel).
bool Decimated(std::size_t m, int w) {
    return m > std::size_t(2 * std::max(w, 1));
}

// The curve of the bins' heights across w pixels as a polyline in the pen's colour.
void DrawCurve(QPainter& painter, const std::vector<int>& ys, int w) {
    const std::size_t m = ys.size();
    QPolygon curve{qsizetype(m)};
    for (std::size_t i = 0; i < m; ++i)
        curve[qsizetype(i)] = QPoint(int(std::uint64_t(i) * std::uint64_t(w) / m), ys[i]);
    painter.drawPolyline(curve);
}

// Sets the pixels of column x from row a to row b (either order), clipped to the picture.
void FillColumn(QImage& layer, int x, int a, int b, QRgb colour) {
    const int top = std::max(0, std::min(a, b)), end = std::min(layer.height() - 1, std::max(a, b));
    const qsizetype stride = layer.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb* p = reinterpret_cast<QRgb*>(layer.bits()) + qsizetype(top) * stride + x;
    for (int y = top; y <= end; ++y, p += stride)
        *p = colour;
}

// The curve of many bins decimated to the picture's pixel columns: each column is the span from its
// bins' lowest to their highest point, joined to the next column's first point (the same picture as
// the full polyline), written straight into the pixels: per-column painter calls cost more than
// the drawing.
void PlotColumns(QImage& layer, const std::vector<int>& ys, int w, QRgb colour) {
    const std::size_t m = ys.size();
    std::size_t i = 0;
    int previous = -1;
    for (int x = 0; x < w && x < layer.width() && i < m; ++x) {
        // The bins of column x are those with i * w / m == x: i below ceil((x + 1) * m / w).
        const std::size_t end =
            std::min(m, std::size_t((std::uint64_t(x + 1) * m + std::uint64_t(w) - 1) / std::uint64_t(w)));
        if (end <= i)
            continue;
        const auto [lo, hi] =
            std::minmax_element(ys.begin() + std::ptrdiff_t(i), ys.begin() + std::ptrdiff_t(end));
        FillColumn(layer, x, *lo, *hi, colour);
        if (previous >= 0) {
            // A one-column step of a line: its first half stays in the previous column.
            const int middle = (previous + ys[i]) / 2;
            FillColumn(layer, x - 1, previous, middle, colour);
            FillColumn(layer, x, middle, ys[i], colour);
        }
        previous = ys[end - 1];
        i = end;
    }
}

// log10 of a count of 2 or more, else 0; the common small counts come from a table made once.
float Log10OfCount(std::uint32_t count) {
    static const std::vector<float> table = [] {
        std::vector<float> t(65536, 0.0f);
        for (std::size_t i = 2; i < t.size(); ++i)
            t[i] = std::log10(float(i));
        return t;
    }();
    return count < table.size() ? table[count] : std::log10(float(count));
}

} // namespace

CHistogramCtrl::CHistogramCtrl(QWidget* parent) : QWidget(parent), axisFont_(HistogramAxisFont()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    bandHeight_ = QFontMetrics(axisFont_, this).height() + HistogramScaled(4, this);
}

void CHistogramCtrl::SetChannels(std::vector<std::uint32_t> red, std::vector<std::uint32_t> green,
                                 std::vector<std::uint32_t> blue) {
    channels_[0] = std::move(red);
    channels_[1] = std::move(green);
    channels_[2] = std::move(blue);
    update();
}

void CHistogramCtrl::Clear() {
    for (auto& c : channels_)
        c.clear();
    update();
}

void CHistogramCtrl::SetLinear(bool linear) {
    linear_ = linear;
    update();
}

void CHistogramCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter);
}

void CHistogramCtrl::Draw(QPainter& painter) const {
    const int bottom = height() - bandHeight_;
    if (bottom <= 0)
        return;
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QColor text = palette().color(QPalette::WindowText);
    const int w = width(), h = bottom;
    const std::size_t n = channels_[0].size();
    if (n > 0 && w > HistogramScaled(100, this)) {
        painter.setFont(axisFont_);
        painter.setPen(text);
        const int tick = HistogramScaled(4, this);
        const QRect band(2, bottom + tick, w - 4, bandHeight_ - tick);
        for (std::uint32_t t : HistogramBinTicks(n)) {
            const int x = int(std::uint64_t(w) * t / n);
            painter.drawLine(x, bottom, x, bottom + tick);
            painter.drawText(QRect(x - 100, band.top(), 200, band.height()), Qt::AlignHCenter | Qt::AlignTop,
                             QString::number(t));
        }
        painter.drawText(band, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0"));
        painter.drawText(band, Qt::AlignRight | Qt::AlignTop, QString::number(n - 1));
    }
    if (n > 0 && w >= HistogramScaled(16, this)) {
        const QColor colours[3] = {channels_[1].empty() ? text : QColor(255, 0, 0), QColor(0, 255, 0),
                                   QColor(0, 0, 255)};
        std::vector<int> ys;
        std::vector<float> logs;
        QImage columns; // the decimated curves, laid over the graph at once
        for (int c = 0; c < 3 && !channels_[c].empty(); ++c) {
            const auto& counts = channels_[c];
            const std::size_t m = counts.size();
            ys.resize(m);
            if (linear_) {
                const std::uint32_t top = *std::max_element(counts.begin(), counts.end());
                if (top == 0)
                    continue;
                const double scale = double(h) / double(top); // a multiply, not a division, per bin
                for (std::size_t i = 0; i < m; ++i)
                    ys[i] = bottom - int(double(counts[i]) * scale) - 1;
            } else {
                logs.resize(m);
                float top = 0;
                for (std::size_t i = 0; i < m; ++i) {
                    logs[i] = Log10OfCount(counts[i]);
                    top = std::max(top, logs[i]);
                }
                if (!(top > 0))
                    continue;
                for (std::size_t i = 0; i < m; ++i)
                    ys[i] = int(float(bottom) - float(h) * logs[i] / top - 1.0f);
            }
            if (Decimated(m, w)) {
                if (columns.isNull()) {
                    columns = QImage(w, bottom, QImage::Format_ARGB32_Premultiplied);
                    columns.fill(Qt::transparent);
                }
                PlotColumns(columns, ys, w, colours[c].rgb());
                continue;
            }
            painter.setPen(QPen(colours[c], 0)); // cosmetic: the fast one-pixel path
            DrawCurve(painter, ys, w);
        }
        if (!columns.isNull())
            painter.drawImage(0, 0, columns);
    }
    painter.setPen(text);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, w, h).adjusted(0, 0, -1, 0));
}
