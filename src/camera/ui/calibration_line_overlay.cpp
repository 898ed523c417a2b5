#include "camera/ui/calibration_line_overlay.h"

#include "camera/calibration_end_lines.h"
#include "platform/app_settings.h"
#include "platform/win32_math.h"
#include "view/ui/scope_view_support.h"

#include <QPainter>

namespace {

constexpr int kHandleHalfSize = 5; // at 96 dots per inch
constexpr int kLabelHalfWidth = 400;
constexpr int kLabelHeight = 80;

QPoint Shown(QPointF p, ZoomRatio zoom) {
    return {MulDiv(int(p.x()), zoom.num, zoom.den), MulDiv(int(p.y()), zoom.num, zoom.den)};
}

} // namespace

std::shared_ptr<CalibrationLineOverlay> CalibrationLineOverlay::Install(CScopeView& view) {
    auto overlay = std::make_shared<CalibrationLineOverlay>();
    overlay->SetEndLines(Settings().endPoint == 1);
    view.SetOverlay(ViewOverlay::CalibrationLine, overlay);
    return overlay;
}

void CalibrationLineOverlay::Remove(CScopeView& view) {
    view.SetOverlay(ViewOverlay::CalibrationLine, nullptr);
}

void CalibrationLineOverlay::Show(QPointF first, QPointF second) {
    shown_ = true;
    first_ = first;
    second_ = second;
}

void CalibrationLineOverlay::Hide() {
    shown_ = false;
}

bool CalibrationLineOverlay::HasSomethingToDraw(const CScopeView&) const {
    return shown_;
}

void CalibrationLineOverlay::Draw(QPainter& painter, const CScopeView& view) {
    if (!shown_)
        return;
    const ZoomRatio zoom = view.Zooming().Zoom();
    const QPoint a = Shown(first_, zoom), b = Shown(second_, zoom);
    const QRect picture(QPoint(0, 0), view.GetImageRect().size());
    const QColor red(255, 0, 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(red, 1));
    painter.drawLine(a, b);
    if (endLines_) {
        painter.setPen(QPen(red, 1, Qt::DotLine));
        for (const QLine& line : CalibrationEndLines(a, b, picture))
            painter.drawLine(line);
    } else {
        const int s = ScaleForDpi(&view, kHandleHalfSize);
        for (QPoint end : {a, b})
            painter.drawRect(QRect(end.x() - s, end.y() - s, 2 * s, 2 * s));
    }
    if (!text_.isEmpty()) {
        const QPoint middle = (a + b) / 2;
        const int half = ScaleForDpi(&view, kLabelHalfWidth), height = ScaleForDpi(&view, kLabelHeight);
        painter.setPen(red);
        painter.drawText(QRect(middle.x() - half, middle.y() - height, 2 * half, height),
                         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text_);
    }
    painter.restore();
}
