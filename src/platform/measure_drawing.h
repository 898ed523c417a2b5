#pragma once
// The measurement tools' drawing, a service the measurement tools offer through the module host:
// the window an object is being drawn in (null when none), and the end of every half-drawn shape
// before a new child window appears.

class QWidget;

class MeasureDrawing {
public:
    virtual ~MeasureDrawing() = default;
    virtual QWidget* DrawingWindow() = 0;
    virtual void CancelToolShapes() = 0;
};
