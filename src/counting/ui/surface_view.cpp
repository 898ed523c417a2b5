/*
 * Shows the surface in one of two ways, chosen once in the constructor: a child OpenGL canvas that
 * reads this control's model and settings, or painting here. In the second case paintEvent goes
 * through Render to RenderInto, which projects the primitives, sorts them by depth and paints them
 * over the rulers. Changed settings show only after Repaint, which updates whichever widget does
 * the drawing.
 */
#include "counting/ui/surface_view.h"

#include "counting/polygon_scan_fill.h"
#include "counting/surface_rulers.h"
#include "counting/ui/surface_gl_canvas.h"

#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The largest viewport the drawing takes; a wider one is clamped with its centre and scale kept.
constexpr int kViewportLimit = 8192;

// Each channel 0..1 to 0..255, rounded half up (no library call: it runs for every polygon).
QRgb ToColour(const QVector3D& c) {
    // For example 0.5 gives 128 and 1.0 gives 255.5, cut to 255; the clamp catches channels that
    // fall outside 0..1.
    const auto channel = [](float v) { return std::clamp(int(v * 255.0f + 0.5f), 0, 255); };
    return qRgb(channel(c.x()), channel(c.y()), channel(c.z()));
}

const QColor kBandGrey = QColor::fromRgbF(kSurfaceBandGrey, kSurfaceBandGrey, kSurfaceBandGrey);
const QColor kTickGrey = QColor::fromRgbF(kSurfaceTickGrey, kSurfaceTickGrey, kSurfaceTickGrey);

} // namespace

C3DSurface::C3DSurface(const PackedDib& image, QWidget* parent) : QWidget(parent), model_(image) {
    // Qt no longer clears the background before a paint, so Render has to cover the whole area,
    // even when there is no model to show.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    if (SurfaceGlAvailable()) {
        // The canvas keeps references to model_ and settings_, so later changes are made in place
        // and need no handing over, just a repaint.
        canvas_ = new SurfaceGlCanvas(model_, settings_, this);
        canvas_->setObjectName(QStringLiteral("surfaceCanvas"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(canvas_);
    }
    ResetView();
}

void C3DSurface::ResetView() {
    settings_ = model_.Defaults();
    Repaint();
}

void C3DSurface::Repaint() {
    if (canvas_)
        canvas_->update();
    else
        update();
}

QPointF C3DSurface::Project(const QMatrix4x4& m, const QVector3D& p, const SurfaceViewport& v,
                            float* depth) const {
    const QVector3D n = m.map(p);
    if (depth)
        *depth = n.z();
    // View coordinates run from -1 to 1 with y upwards, while the widget's y runs downwards, hence
    // the flip. In a viewport at 0 and 800 wide, x = 0 lands on 400 and x = 0.5 on 600.
    return QPointF(v.x + (n.x() + 1.0) * 0.5 * v.width, v.y + (1.0 - n.y()) * 0.5 * v.height);
}

void C3DSurface::paintEvent(QPaintEvent*) {
    if (canvas_)
        return; // the canvas covers the control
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
    // The correction goes into a copy, because applying it to settings_ would compound the scale
    // on every repaint.
    SurfaceSettings s = settings_;
    s.scale *= v.scaleCorrection;
    const QMatrix4x4 m = model_.Transform(s);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // There is no depth buffer here, so the rulers come first and the surface covers them wherever
    // the two overlap.
    if (s.axes)
        DrawRulers(painter, m, v);

    // Depth by the painter's order: the farthest primitive first (larger view z lies farther).
    const std::vector<SurfacePrimitive> primitives = model_.Build(s);
    struct Projected {
        float depth;
        std::size_t index;
    };
    std::vector<Projected> order(primitives.size());
    // Each primitive gets four slots whatever its count, so the points of primitive i start at i *
    // 4 and the sort below need only move small depth and index pairs.
    std::vector<QPointF> points(primitives.size() * 4);
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < primitives[i].count; ++k) {
            float depth = 0;
            points[i * 4 + std::size_t(k)] = Project(m, primitives[i].points[k], v, &depth);
            sum += depth;
        }
        // The mean depth of the corners stands for the whole primitive: depths 0.2 and 0.4 sort as
        // 0.3. The max keeps a primitive without points from dividing by zero.
        order[i] = {sum / float(std::max(1, primitives[i].count)), i};
    }
    std::sort(order.begin(), order.end(),
              [](const Projected& a, const Projected& b) { return a.depth > b.depth; });
    for (const Projected& p : order) {
        const SurfacePrimitive& primitive = primitives[p.index];
        QVector3D colour;
        for (int k = 0; k < primitive.count; ++k)
            colour += primitive.colours[k];
        // One flat colour, the mean of the corner colours, is used for the whole primitive.
        const QRgb rgb = ToColour(colour / float(primitive.count));
        const QPointF* at = &points[p.index * 4];
        // Two points make a line whatever the fill setting; larger primitives are outlined when
        // filling is off.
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
    painter.setFont(QFont(painter.font().family(), 8));
    for (const SurfaceRuler& ruler : SurfaceRulers(model_.width(), model_.height(), settings_.tilt)) {
        // The ruler's own frame applies first and the view's transform after it, so the order of
        // the product matters.
        const QMatrix4x4 t = m * ruler.frame;
        QPointF band[4];
        for (int i = 0; i < 4; ++i)
            band[i] = Project(t, ruler.band[std::size_t(i)], v, nullptr);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBandGrey);
        painter.drawPolygon(band, 4);
        painter.setPen(QPen(kTickGrey, 1));
        for (const auto& tick : ruler.ticks)
            painter.drawLine(Project(t, tick[0], v, nullptr), Project(t, tick[1], v, nullptr));
        painter.setPen(kBandGrey);
        for (const SurfaceRulerLabel& label : ruler.labels)
            painter.drawText(Project(t, label.at, v, nullptr), QString::fromStdString(label.text));
    }
}
