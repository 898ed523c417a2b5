/*
 * Paints the marks of all categories through a caller's painter, which may belong to a screen view
 * or an exported image. DrawManualMarks works out sizes once per category, then places each mark
 * by zoom and hands its box to DrawMarkShape, which relies on the pen and brush already being set.
 * The zoom moves marks but does not resize them.
 */
#include "counting/manual_count_drawing.h"

#include "platform/win32_math.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>

void DrawMarkShape(QPainter& painter, int shape, const QRect& box) {
    // The far edges come from width and height because QRect::right() and bottom() lie one pixel
    // short of left + width and top + height.
    const int left = box.left(), top = box.top(), right = box.left() + box.width(),
              bottom = box.top() + box.height();
    const int mx = (left + right) / 2, my = (top + bottom) / 2;
    switch (MarkShape(shape)) {
    case MarkShape::Square:
        painter.fillRect(QRect(left, top, right - left, bottom - top), painter.brush());
        return;
    case MarkShape::TriangleUp:
        painter.drawPolygon(QPolygon({{mx, top}, {left, bottom}, {right, bottom}}));
        return;
    case MarkShape::TriangleDown:
        painter.drawPolygon(QPolygon({{mx, bottom}, {left, top}, {right, top}}));
        return;
    case MarkShape::TriangleRight:
        painter.drawPolygon(QPolygon({{left, top}, {left, bottom}, {right, my}}));
        return;
    case MarkShape::TriangleLeft:
        painter.drawPolygon(QPolygon({{right, bottom}, {right, top}, {left, my}}));
        return;
    case MarkShape::Diamond:
        painter.drawPolygon(QPolygon({{left, my}, {mx, top}, {right, my}, {mx, bottom}}));
        return;
    // Circle and every value without a case of its own end up here.
    default:
        painter.drawEllipse(QRect(left, top, right - left, bottom - top));
        return;
    }
}

int ExportFontWeight(int choice) {
    return choice <= 0 ? 400 : choice == 1 ? 700 : 900;
}

void DrawManualMarks(QPainter& painter, const std::vector<CountCategory>& categories,
                     const MarkDrawing& how) {
    painter.save();
    QFont font = QGuiApplication::font();
    font.setWeight(QFont::Weight(how.fontWeight));
    for (const CountCategory& category : categories) {
        if (category.marks.empty())
            continue;
        // The colour is stored as 0x00BBGGRR, so red is the lowest byte: 0x0000FF is pure red.
        const QColor colour(int(category.colour & 0xFF), int(category.colour >> 8 & 0xFF),
                            int(category.colour >> 16 & 0xFF));
        const int r = MarkHalfWidth(category.size, how.percent, how.dpiX);
        // The number's height is size + 5 points, scaled by percent and turned into pixels at 72
        // points per inch: size 3 at 100 percent and 96 dpi gives 8 * 96 / 72, rounded to 11.
        const int h = MulDiv(MulDiv(category.size + 5, how.percent, 100), how.dpiY, 72);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(colour);
        if (how.numbering) {
            // A small percent can round the height to 0, and QFont accepts only pixel sizes above
            // 0.
            font.setPixelSize(std::max(1, h));
            painter.setFont(font);
        }
        for (std::size_t k = 0; k < category.marks.size(); ++k) {
            const QPoint c = MarkViewPoint(category.marks[k], how.zoom);
            DrawMarkShape(painter, category.shape, QRect(c.x() - r, c.y() - r, 2 * r, 2 * r));
            // The text box starts one half-width beyond the mark's right edge and reaches equally
            // far above and below its centre, so vertical centring lines the number up with the
            // mark.
            if (how.numbering)
                painter.drawText(QRect(c.x() + 2 * r, c.y() - r - h, 32 * h, 2 * (r + h)),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 QString::number(k + 1));
        }
    }
    painter.restore();
}
