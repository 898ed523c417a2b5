#pragma once
// The image view's own cursors, drawn once: the pipette (tip at the left) for reading pixels.

#include <QCursor>

const QCursor& PipetteCursor();
