/*
 * Draws the surface by handing the model and settings it refers to, but does not own, to the
 * renderer. ready_ ties the steps together: it is set once the renderer has initialised, and
 * painting and releasing do nothing without it. SurfaceGlAvailable probes with the same format the
 * canvas asks for, using a throwaway context.
 */
#include "counting/ui/surface_gl_canvas.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>

SurfaceGlCanvas::SurfaceGlCanvas(const SurfaceModel& model, const SurfaceSettings& settings, QWidget* parent)
    : QOpenGLWidget(parent), model_(model), settings_(settings) {
    setFormat(SurfaceGlFormat());
    setAttribute(Qt::WA_TransparentForMouseEvents); // the dialog turns, pans and zooms
}

SurfaceGlCanvas::~SurfaceGlCanvas() {
    ReleaseBuffers();
}

void SurfaceGlCanvas::initializeGL() {
    ready_ = renderer_.Initialize();
    // A new context (the canvas moved to another window) gets new buffers: the old ones go with theirs.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &SurfaceGlCanvas::ReleaseBuffers,
            Qt::UniqueConnection);
}

void SurfaceGlCanvas::ReleaseBuffers() {
    if (!ready_)
        return;
    // The destructor and the context's signal both come here outside paintGL, so the context has
    // to be made current by hand before names are deleted in it.
    makeCurrent();
    renderer_.Release();
    doneCurrent();
    ready_ = false;
}

void SurfaceGlCanvas::paintGL() {
    if (ready_)
        renderer_.Render(model_, settings_, size() * devicePixelRatio());
}

QSurfaceFormat SurfaceGlFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    return format;
}

bool SurfaceGlAvailable() {
    static const bool available = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform == u"offscreen" || platform == u"minimal")
            return false;
        QOpenGLContext context;
        context.setFormat(SurfaceGlFormat());
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!context.makeCurrent(&surface))
            return false;
        // A driver may grant another profile than the one requested, and a core one lacks the
        // fixed pipeline the renderer draws with.
        const bool compatible = context.format().profile() != QSurfaceFormat::CoreProfile;
        context.doneCurrent();
        return compatible;
    }();
    return available;
}
