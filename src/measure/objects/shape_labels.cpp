// ShapeDrawing: the name label: its anchor codes and placement around the anchor, its layout for hit
// tests and its drawing (with the separate value annotations of classes that have them).

#include "measure/objects/shape.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>

int ShapeDrawing::GetLabelAnchor(QPoint*) const {
    return 0;
}

// Codes 1..9: the anchor at the text's top left, top right, top centre, bottom left, bottom right,
// bottom centre, left middle, right middle and centre. The rectangles end one pixel short, as
// window rectangles exclude their right and bottom edges.
QRect ShapeDrawing::PlaceLabel(QPoint a, int code, QSize s) {
    const int w = s.width(), h = s.height();
    const int ax = a.x(), ay = a.y();
    switch (code) {
    case 1:
        return QRect(QPoint(ax, ay), QPoint(ax + w, ay + h) - QPoint(1, 1));
    case 2:
        return QRect(QPoint(ax - w, ay), QPoint(ax, ay + h) - QPoint(1, 1));
    case 3:
        return QRect(QPoint(ax - w / 2, ay), QPoint(ax + w / 2, ay + h) - QPoint(1, 1));
    case 4:
        return QRect(QPoint(ax, ay - h), QPoint(ax + w, ay) - QPoint(1, 1));
    case 5:
        return QRect(QPoint(ax - w, ay - h), QPoint(ax, ay) - QPoint(1, 1));
    case 6:
        return QRect(QPoint(ax - w / 2, ay - h), QPoint(ax + w / 2, ay) - QPoint(1, 1));
    case 7:
        return QRect(QPoint(ax, ay - h / 2), QPoint(ax + w, ay + h / 2) - QPoint(1, 1));
    case 8:
        return QRect(QPoint(ax - w, ay - h / 2), QPoint(ax, ay + h / 2) - QPoint(1, 1));
    case 9:
        return QRect(QPoint(ax - w / 2, ay - h / 2), QPoint(ax + w / 2, ay + h / 2) - QPoint(1, 1));
    default:
        return QRect();
    }
}

int ShapeDrawing::AlignmentOf(int code) {
    int h = Qt::AlignLeft;
    if (code == 2 || code == 5 || code == 8)
        h = Qt::AlignRight;
    else if (code == 3 || code == 6 || code == 9)
        h = Qt::AlignHCenter;
    int v = Qt::AlignTop;
    if (code >= 4 && code <= 6)
        v = Qt::AlignBottom;
    else if (code >= 7)
        v = Qt::AlignVCenter;
    return h | v;
}

const QFont& ShapeDrawing::LabelFont() const {
    const Shape& shape = figure();
    if (shape.layer && shape.layer->ExportFont())
        return *shape.layer->ExportFont();
    return Options().labelFont;
}

namespace {

// The text of the name label: the single label, or the name alone beside separate annotations.
bool NameLabelText(const ShapeDrawing& s, QString* text) {
    if (s.HasSingleLabel()) {
        if (!((Options().labelName && s.IsNameShown()) || s.IsValueShown()))
            return false;
        return s.BuildLabelText(text);
    }
    if (!(Options().labelName && s.IsNameShown()))
        return false;
    return s.figure().GetDisplayName(text);
}

} // namespace

// Label hit tests read the rectangles laid out here, in window coordinates, without drawing.
void ShapeDrawing::LayoutLabels(const QFontMetrics& metrics) {
    Shape& shape = figure();
    shape.labelRect = QRect();
    ResetValueLabelRects();
    QString text;
    if (NameLabelText(*this, &text)) {
        QPoint anchor;
        const int code = GetLabelAnchor(&anchor);
        if (code != 0) {
            const QSize size = metrics.size(Qt::TextSingleLine, text);
            if (size.width() >= 1) {
                const ViewMapping m = shape.Mapping();
                shape.labelRect = PlaceLabel(anchor, code, size).translated(m.originX, m.originY);
            }
        }
    }
    // Annotations lay themselves out without a painter.
    if (!HasSingleLabel() && IsValueShown()) {
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&scratch);
        p.setFont(LabelFont());
        DrawValueLabels(p, true, false);
    }
}

void ShapeDrawing::DrawLabel(QPainter& painter, bool exportMode) {
    QString text;
    if (NameLabelText(*this, &text)) {
        QPoint anchor;
        const int code = GetLabelAnchor(&anchor);
        if (code != 0) {
            painter.save();
            painter.setFont(LabelFont());
            const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
            if (size.width() >= 1)
                DrawLabelBox(painter, PlaceLabel(anchor, code, size), code, text, exportMode);
            painter.restore();
        }
    }
    if (!HasSingleLabel() && IsValueShown())
        DrawValueLabels(painter, false, exportMode);
}

void ShapeDrawing::DrawLabelBox(QPainter& painter, const QRect& box, int code, const QString& text,
                                bool exportMode) const {
    const COLORREF c = Options().labelColor;
    painter.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    painter.drawText(box, AlignmentOf(code) | Qt::TextSingleLine, text);
    // The frame marks the selection on the screen only; a picture never shows it.
    if (figure().IsSelected() && !exportMode) {
        painter.setPen(QPen(QColor(0, 0, 255), 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
}

void ShapeDrawing::DrawValueLabels(QPainter&, bool, bool) {}

void ShapeDrawing::ResetValueLabelRects() {
    figure().valueLabelRect[0] = figure().valueLabelRect[1] = QRect();
}
