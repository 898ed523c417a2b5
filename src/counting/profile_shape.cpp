/*
 * Turns the one selected measurement object into the ordered pixels of its profile, by bringing
 * its geometry to a vertex list for WalkProfilePath. Whatever rules a profile out ends in an empty
 * walk, for which SampleProfile gives no samples.
 */
#include "counting/profile_shape.h"

#include "counting/profile_sampling.h"
#include "counting/profile_walk.h"
#include "measure/model/layer_set.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/shape.h"

std::vector<QPoint> SelectedProfileWalk(const LayerSet& layers) {
    // The size test also makes the call of front() below valid.
    if (!layers.currentLayer() || layers.selection().selected.size() != 1)
        return {};
    ShapeGeometry geometry;
    // The first selected object is the current item (the selection holds exactly one).
    const Shape* shape = layers.selection().selected.front();
    shape->GetGeometry(geometry);
    if (!IsProfileShapeKind(geometry.kind))
        return {};
    std::vector<QPoint> vertices;
    // A line is read from its two end points, the other kinds from their point list.
    if (geometry.kind == ObjectKind::Line) {
        vertices = {QPoint(geometry.x1, geometry.y1), QPoint(geometry.x2, geometry.y2)};
    } else {
        vertices.reserve(geometry.points.size());
        for (const POINT& p : geometry.points)
            vertices.emplace_back(p.x, p.y);
    }
    return WalkProfilePath(vertices, IsClosedProfileShapeKind(geometry.kind));
}
