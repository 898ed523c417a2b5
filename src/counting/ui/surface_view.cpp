#include "counting/ui/surface_view.h"

#include "counting/polygon_scan_fill.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The largest viewport the drawing takes; a wider one is clamped with its centre and scale kept.
constexpr int kViewportLimit = 8192;

// Each channel 0..1 to 0..255, rounded half up (no library call: it runs for every polygon).
QRgb ToColour(const QVector3D& c) {
    const auto channel = [](float v) { return std::clamp(int(v * 255.0f + 0.5f), 0, 255); };
    return qRgb(channel(c.x()), channel(c.y()), channel(c.z()));
}

const QColor kBandGrey = QColor::fromRgbF(0.46875f, 0.46875f, 0.46875f);
const QColor kTickGrey = QColor::fromRgbF(0.90625f, 0.90625f, 0.90625f);

} // namespace

C3DSurface::C3DSurface(const PackedDib& image, QWidget* parent) : QWidget(parent), model_(image) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    ResetView();
}

void C3DSurface::ResetView() {
    settings_ = model_.Defaults();
    update();
}

QPointF C3DSurface::Project(const QMatrix4x4& m, const QVector3D& p, const SurfaceViewport& v,
                            float* depth) const {
    const QVector3D n = m.map(p);
    if (depth)
        *depth = n.z();
    return QPointF(v.x + (n.x() + 1.0) * 0.5 * v.width, v.y + (1.0 - n.y()) * 0.5 * v.height);
}

void C3DSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, size());
}

void C3DSurface::Render(QPainter& target, QSize size) const {
    if (model_.width() <= 0 || size.isEmpty()) {
        target.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        return;
    }
    // The scene is drawn into a picture of its own: filled polygons go straight into its pixels.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    RenderInto(picture);
    target.drawImage(0, 0, picture);
}

void C3DSurface::RenderInto(QImage& picture) const {
    QPainter painter(&picture);
    const QSize size = picture.size();
    const SurfaceViewport v =
        SurfaceViewportFor(size.width(), size.height(), model_.width(), model_.height(), kViewportLimit);
    SurfaceSettings s = settings_;
    s.scale *= v.scaleCorrection;
    const QMatrix4x4 m = model_.Transform(s);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (s.axes)
        DrawRulers(painter, m, v);

    // Depth by the painter's order: the farthest primitive first (larger view z lies farther).
    const std::vector<SurfacePrimitive> primitives = model_.Build(s);
    struct Projected {
        float depth;
        std::size_t index;
    };
    std::vector<Projected> order(primitives.size());
    std::vector<QPointF> points(primitives.size() * 4);
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < primitives[i].count; ++k) {
            float depth = 0;
            points[i * 4 + std::size_t(k)] = Project(m, primitives[i].points[k], v, &depth);
            sum += depth;
        }
        order[i] = {sum / float(std::max(1, primitives[i].count)), i};
    }
    std::sort(order.begin(), order.end(),
              [](const Projected& a, const Projected& b) { return a.depth > b.depth; });
    for (const Projected& p : order) {
        const SurfacePrimitive& primitive = primitives[p.index];
        QVector3D colour;
        for (int k = 0; k < primitive.count; ++k)
            colour += primitive.colours[k];
        const QRgb rgb = ToColour(colour / float(primitive.count));
        const QPointF* at = &points[p.index * 4];
        if (primitive.count == 2 || !s.filled) {
            painter.setPen(QPen(QColor::fromRgb(rgb), 1));
            painter.setBrush(Qt::NoBrush);
            if (primitive.count == 2)
                painter.drawLine(at[0], at[1]);
            else
                painter.drawPolygon(at, primitive.count);
        } else {
            ScanFillPolygon(picture, at, primitive.count, rgb);
        }
    }
}

void C3DSurface::DrawRulers(QPainter& painter, const QMatrix4x4& m, const SurfaceViewport& v) const {
    const int w = model_.width(), h = model_.height();
    const int step = SurfaceRulerStep(w, h);
    const float lean = SurfaceRulerLean(settings_.tilt);
    painter.setFont(QFont(painter.font().family(), 8));
    const auto band = [&](const QMatrix4x4& t, float length, float depth) {
        const QPointF corners[4] = {Project(t, {0, 0, 0}, v, nullptr), Project(t, {length, 0, 0}, v, nullptr),
                                    Project(t, {length, depth, 0}, v, nullptr),
                                    Project(t, {0, depth, 0}, v, nullptr)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBandGrey);
        painter.drawPolygon(corners, 4);
    };
    const auto tick = [&](const QMatrix4x4& t, float x, float y1) {
        painter.setPen(QPen(kTickGrey, 1));
        painter.drawLine(Project(t, {x, 0, 0}, v, nullptr), Project(t, {x, y1, 0}, v, nullptr));
    };
    const auto text = [&](const QMatrix4x4& t, const QVector3D& at, const QString& label) {
        painter.setPen(kBandGrey);
        painter.drawText(Project(t, at, v, nullptr), label);
    };
    const auto lengthRuler = [&](QMatrix4x4 t, int length, const QString& letter) {
        t.rotate(lean, 1, 0, 0);
        band(t, float(length), -14);
        const SurfaceTicks ticks = SurfaceRulerTicks(length, step);
        for (int x : ticks.major)
            tick(t, float(x), -14);
        for (int x : ticks.half)
            tick(t, float(x), -7);
        for (int x : ticks.minor)
            tick(t, float(x), -3);
        text(t, {float(step) * 0.3f, -30, 0}, letter);
        for (int x : ticks.labels)
            text(t, {float(x), -30, 0}, QString::number(x));
    };
    QMatrix4x4 far = m;
    far.translate(0, 0, float(-h));
    lengthRuler(far, w, QStringLiteral("X"));
    QMatrix4x4 z = far;
    z.translate(float(w), 0, 0);
    z.rotate(-90, 0, 1, 0);
    lengthRuler(z, h, QStringLiteral("Z"));
    QMatrix4x4 y = far;
    y.rotate(90, 0, 0, 1);
    y.rotate(20, 1, 0, 0);
    const float quarter = float(std::max(step / 4, 1));
    band(y, 255, quarter);
    for (int level = 0; level < 255; level += 5) {
        const float length = level % 50 == 0 ? quarter : level % 25 == 0 ? quarter / 2 : quarter / 4;
        tick(y, float(level), length);
    }
    text(y, {0, 2 * quarter + 2, 0}, QStringLiteral("Y"));
    text(y, {100, 2 * quarter + 2, 0}, QStringLiteral("100"));
    text(y, {200, 2 * quarter + 2, 0}, QStringLiteral("200"));
}
