#include "counting/surface_detail.h"

#include <algorithm>
#include <cmath>

namespace {

// Screen pixels one model unit along `axis` takes: the transform has no perspective, so the
// direction's length on the viewport is the same everywhere.
double PixelsPerUnit(const QMatrix4x4& transform, const QVector3D& axis, int vw, int vh) {
    const QVector3D d = transform.mapVector(axis);
    return std::hypot(double(d.x()) * vw / 2, double(d.y()) * vh / 2);
}

int Multiple(double pixelsPerUnit, int step) {
    if (!(pixelsPerUnit > 0) || step <= 0)
        return 1;
    return std::max(1, int(1.0 / (pixelsPerUnit * step)));
}

} // namespace

SurfaceGridSteps SurfaceDetailSteps(const SurfaceModel& model, const SurfaceSettings& s, int vw, int vh) {
    SurfaceGridSteps steps{s.columnStep, s.rowStep};
    if (s.lighting || model.width() <= 0 || model.height() <= 0 || vw <= 0 || vh <= 0)
        return steps;
    const QMatrix4x4 transform = model.Transform(s);
    // The more widely drawn direction decides for both, so that neither direction's cells grow
    // past a pixel, whatever the turn and tilt.
    const double pixels = std::max(PixelsPerUnit(transform, QVector3D(1, 0, 0), vw, vh),
                                   PixelsPerUnit(transform, QVector3D(0, 0, 1), vw, vh));
    steps.column *= Multiple(pixels, s.columnStep);
    steps.row *= Multiple(pixels, s.rowStep);
    return steps;
}
