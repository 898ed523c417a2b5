#pragma once
// The surface plot's drawing: the image's height field in lines, quads or triangles, projected with
// the view's transform and painted back to front, with the three rulers when shown. It draws into a
// picture of its own (filled polygons by scanlines, the rest with QPainter), so it draws on every
// platform, with or without an OpenGL context.

#include "counting/surface_model.h"

#include <QWidget>

class QImage;

class C3DSurface final : public QWidget {
    Q_OBJECT
public:
    C3DSurface(const PackedDib& image, QWidget* parent = nullptr);

    SurfaceSettings& settings() { return settings_; }
    const SurfaceModel& model() const { return model_; }
    // Every setting back to its default; repaints.
    void ResetView();
    // Draws the scene into a painter over a rectangle of the given size.
    void Render(QPainter& painter, QSize size) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF Project(const QMatrix4x4& m, const QVector3D& p, const SurfaceViewport& v, float* depth) const;
    void RenderInto(QImage& picture) const;
    void DrawRulers(QPainter& painter, const QMatrix4x4& m, const SurfaceViewport& v) const;

    SurfaceModel model_;
    SurfaceSettings settings_;
};
