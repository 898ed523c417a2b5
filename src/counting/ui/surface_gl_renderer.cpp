#include "counting/ui/surface_gl_renderer.h"

#include "counting/surface_rulers.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>

#include <algorithm>

#include <malloc.h>

namespace {

// Freed memory the process keeps for reuse before it gives the heap's top back to the system, and
// the size from which blocks are mapped of their own (the largest the library would come to by
// itself, which setting the first stops it doing).
constexpr int kKeptFreeHeap = 64 << 20;
constexpr int kOwnMappingFrom = 32 << 20;

// A label character white on black, cropped to its ink; the quads stretch it to the table's size.
QImage GlyphImage(char c) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(48);
    font.setWeight(QFont::Medium);
    const QString text(QChar::fromLatin1(c));
    const QRect ink = QFontMetrics(font).tightBoundingRect(text);
    QImage image(std::max(1, ink.width()), std::max(1, ink.height()), QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(-ink.left(), -ink.top(), text);
    return image;
}

} // namespace

SurfaceGlRenderer::~SurfaceGlRenderer() = default;

bool SurfaceGlRenderer::Initialize() {
    // Mesa's software rasteriser allocates and frees tens of megabytes on every frame; by default
    // the C library hands the freed top of the heap back at once, and every page of it faults in
    // again on the next frame (half of a frame's time at step 10). Freed memory is kept for reuse
    // up to this much instead.
    mallopt(M_TRIM_THRESHOLD, kKeptFreeHeap);
    mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return false;
    gl_ = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context);
    if (!gl_ || !gl_->initializeOpenGLFunctions()) {
        gl_ = nullptr;
        return false;
    }
    GLint dims[2] = {0, 0};
    gl_->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    maxViewport_ = std::min(dims[0], dims[1]);
    gl_->glGenBuffers(3, buffers_);
    BuildGlyphTextures();
    return true;
}

void SurfaceGlRenderer::Release() {
    if (!gl_)
        return;
    gl_->glDeleteBuffers(3, buffers_);
    for (const auto& [c, name] : glyphs_) {
        const GLuint texture = name;
        gl_->glDeleteTextures(1, &texture);
    }
    glyphs_.clear();
    hasGeometry_ = hasColours_ = false;
    gl_ = nullptr;
}

unsigned SurfaceGlRenderer::GlyphTexture(char c) const {
    const auto found = glyphs_.find(c);
    return found == glyphs_.end() ? 0 : found->second;
}

void SurfaceGlRenderer::BuildGlyphTextures() {
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4); // a QImage's rows are padded to 4 bytes
    for (const char* c = kSurfaceGlyphs; *c; ++c) {
        const QImage image = GlyphImage(*c);
        GLuint name = 0;
        gl_->glGenTextures(1, &name);
        gl_->glBindTexture(GL_TEXTURE_2D, name);
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, image.width(), image.height(), 0, GL_LUMINANCE,
                          GL_UNSIGNED_BYTE, image.constBits());
        glyphs_[*c] = name;
    }
    gl_->glBindTexture(GL_TEXTURE_2D, 0);
}

void SurfaceGlRenderer::UploadMesh(const SurfaceModel& model, const SurfaceSettings& s,
                                   SurfaceGridSteps drawn) {
    if (meshModel_ != &model)
        hasGeometry_ = hasColours_ = false;
    meshModel_ = &model;
    SurfaceSettings grid = s;
    grid.columnStep = drawn.column;
    grid.rowStep = drawn.row;
    if (!hasGeometry_ || !(geometryKey_ == GeometryKeyOf(grid))) {
        const SurfaceGeometry g = BuildSurfaceGeometry(model, grid);
        gl_->glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        gl_->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.positions.size() * sizeof(float)), g.positions.data(),
                          GL_STATIC_DRAW);
        gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[2]);
        gl_->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.indices.size() * sizeof(std::uint32_t)),
                          g.indices.data(), GL_STATIC_DRAW);
        indexCount_ = g.indices.size();
        primitive_ = g.kind;
        geometryKey_ = GeometryKeyOf(grid);
        hasGeometry_ = true;
        hasColours_ = false; // the grid changed: so did the points the colours belong to
        ++geometryBuilds_;
    }
    if (!hasColours_ || !(colourKey_ == ColourKeyOf(grid))) {
        const std::vector<std::uint8_t> colours = BuildSurfaceColours(model, grid);
        gl_->glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
        gl_->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(colours.size()), colours.data(), GL_STATIC_DRAW);
        colourKey_ = ColourKeyOf(grid);
        hasColours_ = true;
        ++colourBuilds_;
    }
}

void SurfaceGlRenderer::Render(const SurfaceModel& model, const SurfaceSettings& settings, QSize pixels) {
    if (!gl_)
        return;
    gl_->glClearColor(1, 1, 1, 1);
    gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (model.width() <= 0 || pixels.isEmpty())
        return;
    // The view volume spans 8192 pixels across, centred; past the library's limit it is clamped
    // with its centre and the pixels a model unit takes kept.
    const SurfaceViewport v =
        SurfaceViewportFor(pixels.width(), pixels.height(), model.width(), model.height(), maxViewport_);
    gl_->glViewport(v.x, pixels.height() - v.y - v.height, v.width, v.height);
    SurfaceSettings s = settings;
    s.scale *= v.scaleCorrection;
    drawnSteps_ = detailFollowsViewport_ ? SurfaceDetailSteps(model, s, v.width, v.height)
                                         : SurfaceGridSteps{s.columnStep, s.rowStep};
    gl_->glMatrixMode(GL_PROJECTION);
    gl_->glLoadIdentity();
    gl_->glMatrixMode(GL_MODELVIEW);
    gl_->glLoadMatrixf(model.Transform(s).constData());
    gl_->glEnable(GL_DEPTH_TEST);
    gl_->glDepthFunc(GL_LESS);
    if (s.axes)
        DrawRulers(model, s);
    UploadMesh(model, s, drawnSteps_);
    DrawMesh(s);
    gl_->glDisable(GL_DEPTH_TEST);
}

void SurfaceGlRenderer::DrawMesh(const SurfaceSettings& s) {
    gl_->glLineWidth(1);
    gl_->glPolygonMode(GL_FRONT_AND_BACK, s.filled ? GL_FILL : GL_LINE);
    gl_->glEnableClientState(GL_VERTEX_ARRAY);
    gl_->glEnableClientState(GL_COLOR_ARRAY);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    gl_->glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, buffers_[1]);
    gl_->glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[2]);
    const GLenum primitive = primitive_ == SurfacePrimitiveKind::Lines   ? GL_LINES
                             : primitive_ == SurfacePrimitiveKind::Quads ? GL_QUADS
                                                                         : GL_TRIANGLE_STRIP;
    gl_->glDrawElements(primitive, GLsizei(indexCount_), GL_UNSIGNED_INT, nullptr);
    gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl_->glDisableClientState(GL_COLOR_ARRAY);
    gl_->glDisableClientState(GL_VERTEX_ARRAY);
    gl_->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void SurfaceGlRenderer::DrawRulers(const SurfaceModel& model, const SurfaceSettings& s) {
    gl_->glEnable(GL_LINE_SMOOTH);
    gl_->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl_->glEnable(GL_BLEND);
    gl_->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const auto vertex = [this](const QVector3D& p) { gl_->glVertex3f(p.x(), p.y(), p.z()); };
    for (const SurfaceRuler& ruler : SurfaceRulers(model.width(), model.height(), s.tilt)) {
        gl_->glPushMatrix();
        gl_->glMultMatrixf(ruler.frame.constData());
        gl_->glColor3f(kSurfaceBandGrey, kSurfaceBandGrey, kSurfaceBandGrey);
        gl_->glBegin(GL_QUADS);
        for (const QVector3D& corner : ruler.band)
            vertex(corner);
        gl_->glEnd();
        gl_->glLineWidth(3);
        gl_->glColor3f(kSurfaceTickGrey, kSurfaceTickGrey, kSurfaceTickGrey);
        gl_->glBegin(GL_LINES);
        for (const auto& tick : ruler.ticks) {
            vertex(tick[0]);
            vertex(tick[1]);
        }
        gl_->glEnd();
        // Labels: the texture's light ink adds the grey, its black leaves what lies behind.
        gl_->glEnable(GL_TEXTURE_2D);
        gl_->glBlendFunc(GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR);
        gl_->glColor3f(kSurfaceBandGrey, kSurfaceBandGrey, kSurfaceBandGrey);
        for (const SurfaceRulerLabel& label : ruler.labels)
            for (const SurfaceGlyphQuad& q : LayOutSurfaceLabel(label)) {
                gl_->glBindTexture(GL_TEXTURE_2D, GlyphTexture(q.c));
                gl_->glBegin(GL_QUADS);
                gl_->glTexCoord2f(0, 0);
                gl_->glVertex3f(q.x0, q.y1, q.z);
                gl_->glTexCoord2f(0, 1);
                gl_->glVertex3f(q.x0, q.y0, q.z);
                gl_->glTexCoord2f(1, 1);
                gl_->glVertex3f(q.x1, q.y0, q.z);
                gl_->glTexCoord2f(1, 0);
                gl_->glVertex3f(q.x1, q.y1, q.z);
                gl_->glEnd();
            }
        gl_->glBindTexture(GL_TEXTURE_2D, 0);
        gl_->glDisable(GL_TEXTURE_2D);
        gl_->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl_->glPopMatrix();
    }
    gl_->glLineWidth(1);
    gl_->glDisable(GL_LINE_SMOOTH);
    gl_->glDisable(GL_BLEND);
}
