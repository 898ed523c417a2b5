#pragma once
// The surface plot's control: it holds the image's surface model and the view's settings, and draws
// them with OpenGL through a child canvas where the display gives a compatibility context. Elsewhere
// (the offscreen platform) it paints the same scene itself: the height field projected with the
// view's transform and painted back to front into a picture of its own (filled polygons by
// scanlines, the rest with QPainter), with the three rulers when shown.

#include "counting/surface_model.h"

#include <QWidget>

class QImage;
class SurfaceGlCanvas;

class C3DSurface final : public QWidget {
    Q_OBJECT
public:
    C3DSurface(const PackedDib& image, QWidget* parent = nullptr);

    SurfaceSettings& settings() { return settings_; }
    const SurfaceModel& model() const { return model_; }
    // Every setting back to its default; repaints.
    void ResetView();
    // Draws the settings' scene again (after the dialog changed them).
    void Repaint();
    // The OpenGL canvas; null where the control paints itself.
    SurfaceGlCanvas* canvas() const { return canvas_; }
    // Draws the scene with QPainter into a painter over a rectangle of the given size.
    void Render(QPainter& painter, QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF Project(const QMatrix4x4& m, const QVector3D& p, const SurfaceViewport& v, float* depth) const;
    void RenderInto(QImage& picture) const;
    void DrawRulers(QPainter& painter, const QMatrix4x4& m, const SurfaceViewport& v) const;

    SurfaceModel model_;
    SurfaceSettings settings_;
    SurfaceGlCanvas* canvas_ = nullptr;
};
