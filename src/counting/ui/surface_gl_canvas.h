#pragma once
// The surface plot's OpenGL drawing area: a compatibility-profile QOpenGLWidget over the surface's
// model and settings (owned by the surface control) that draws them with SurfaceGlRenderer. Made only
// where a context can be made (SurfaceGlAvailable); the surface control paints with QPainter elsewhere.

#include "counting/ui/surface_gl_renderer.h"

#include <QOpenGLWidget>
#include <QSurfaceFormat>

class SurfaceGlCanvas final : public QOpenGLWidget {
    Q_OBJECT
public:
    SurfaceGlCanvas(const SurfaceModel& model, const SurfaceSettings& settings, QWidget* parent);
    ~SurfaceGlCanvas() override;

    const SurfaceGlRenderer& renderer() const { return renderer_; }
    bool ready() const { return ready_; }

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    // Frees the renderer's buffers and textures in their context.
    void ReleaseBuffers();

    const SurfaceModel& model_;
    const SurfaceSettings& settings_;
    SurfaceGlRenderer renderer_;
    bool ready_ = false;
};

// Whether this display can give the surface a compatibility context (never on the offscreen and
// minimal platforms, where a QOpenGLWidget cannot live). Asked once.
bool SurfaceGlAvailable();
// The context format the surface asks for: compatibility profile with a depth buffer.
QSurfaceFormat SurfaceGlFormat();
