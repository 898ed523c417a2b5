#pragma once
// Draws manual-count marks, each in its category's colour and shape, with the running numbers when
// asked; on the view (the painter's origin at the picture's top-left) and into an exported image.

#include "counting/manual_count_marks.h"

#include <QRect>

class QPainter;

struct MarkDrawing {
    MarkZoom zoom;
    int fontWeight = 400; // 400 normal, 700 bold, 900 heavy
    int percent = 100;    // mark and number size
    bool numbering = false;
    int dpiX = 96;
    int dpiY = 96;
};

void DrawManualMarks(QPainter& painter, const std::vector<CountCategory>& categories, const MarkDrawing& how);
// One mark shape filling the box (the shape list of the add dialog draws its items with this too).
void DrawMarkShape(QPainter& painter, int shape, const QRect& box);
// 400, 700 or 900 for the export's weight choices 0, 1, 2.
int ExportFontWeight(int choice);
