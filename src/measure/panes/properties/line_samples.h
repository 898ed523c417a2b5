#pragma once
// The samples the line-style and arrow lists draw for their values: a horizontal line in one of
// the five pen styles, or a line with one of the six arrow ends at its right.

class QPainter;
class QRect;
class QColor;

// Pen style 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, on a filled background.
void DrawLineStyleSample(QPainter& painter, const QRect& rect, int style, const QColor& line,
                         const QColor& background);
// End 0 plain, 1 open arrowhead, 2 filled arrowhead, 3 bar, 4 open arrowhead and bar, 5 filled
// arrowhead and bar.
void DrawArrowSample(QPainter& painter, const QRect& rect, int end, const QColor& line,
                     const QColor& background);
// The end an arrow list's option shows: option + 1 for the arrow object (style 1), else the option.
inline int ArrowEndOfOption(int style, int option) {
    return style == 1 ? option + 1 : option;
}
