#pragma once
// The live focus-stacking window's inset on screen: the live frame painted in its corner and, while
// the user drags it, the outline of the corner it would drop into. It takes the mouse and keys of the
// window's drawing area for the drag (everything else goes on to the image view's tools). The corner
// comes from the profile when the run starts and goes back to it when the run ends.

#include "composite/live_edf_inset.h"

#include <QObject>

class QImage;
class QMouseEvent;
class QPainter;
class QWidget;

class LiveEdfInsetView final : public QObject {
    Q_OBJECT
public:
    // Watches `view`, which outlives it.
    explicit LiveEdfInsetView(QWidget& view);

    EdfInsetCorner Corner() const { return drag_.Corner(); }
    bool Dragging() const { return drag_.Dragging(); }
    // The inset's place in the window; empty once the run ended.
    QRect Rect() const;

    // Draws `liveFrame` (scaled) into the inset, and the drop target while dragging.
    void Paint(QPainter& painter, const QImage& liveFrame) const;
    // The run ended: a drag in progress is cancelled, the inset goes and its corner is stored.
    void EndRun();
    // The preferences changed the inset's size.
    void SizeSettingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EdfInsetLayout Layout() const;
    bool OnPress(const QMouseEvent& event);
    bool OnMove(const QMouseEvent& event);
    void FinishDrag(bool drop);

    QWidget& view_;
    EdfInsetDrag drag_;
    QSize liveFrame_;
    int percent_;
    bool live_ = true;
    bool hovering_ = false; // the pointer is over the inset and shows it can be moved
};
