#pragma once
// The image view's own cursors, drawn once: the pipette (tip at the left) for reading pixels and
// picking colours, the pen of split lines, and the manual-counting cursors for adding and deleting
// marks.

#include <QCursor>

const QCursor& PipetteCursor();
// A pen with its point at the lower left, hot spot (11, 20).
const QCursor& PenCursor();
// A small target: a square with eight ticks round it, hot spot at its centre (16, 16).
const QCursor& CountAddCursor();
// A small hollow square, hot spot at its centre (16, 16).
const QCursor& CountDeleteCursor();
