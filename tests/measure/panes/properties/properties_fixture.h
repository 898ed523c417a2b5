/*
 * Gives the property tests a layer to fill, a way to select shapes and a log of the events sent
 * meanwhile. The helpers put shapes and groups straight into the current layer of the set and hand
 * back access to the stored object, so a test can change it later. Selecting broadcasts the
 * change, which listening panes need in order to refresh. Event codes pile up in one list from
 * SetUp on, so a test that counts them clears the list just before the step it watches.
 */
#pragma once
// The measurement layer fixture with polygons made point by point, composite groups and a record
// of the application callback's codes.

#include "../measure_fixture.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"

#include <cmath>
#include <numbers>

class PropertiesFixture : public MeasureLayerFixture {
protected:
    void SetUp() override {
        MeasureLayerFixture::SetUp();
        application_ = QObject::connect(
            &TheMeasureEvents(), &MeasureEvents::forApplication,
            [this](MeasureEvent code, QObject*, const void*) { codes.push_back(int(code)); });
    }
    void TearDown() override {
        // The connected lambda writes to codes through this, so it is cut off before the base
        // class takes its objects down.
        QObject::disconnect(application_);
        MeasureLayerFixture::TearDown();
    }
    // A closed polygon of `edges` vertices on a circle, added to the current layer.
    Poly* AddPolygon(int edges, POINT centre = {200, 150}, int radius = 100) {
        std::vector<POINT> points;
        for (int i = 0; i < edges; ++i) {
            // Vertices are spaced evenly from angle 0: with 4 edges, radius 100 and centre (200,
            // 150) they are (300, 150), (200, 250), (100, 150) and (200, 50).
            const double a = 2 * std::numbers::pi * i / edges;
            points.push_back({LONG(centre.x + std::lround(radius * std::cos(a))),
                              LONG(centre.y + std::lround(radius * std::sin(a)))});
        }
        auto poly = std::make_unique<Poly>(ObjectKind::Polygon, points.front());
        poly->SetPoints(points);
        poly->complete = true;
        // The address is taken before the move, which leaves poly empty; the layer owns the shape
        // from then on.
        Poly* raw = poly.get();
        set.currentLayer()->AddShape(std::move(poly));
        return raw;
    }
    ShapeGroup& AddComposite(std::vector<Shape*> members, const QString& name) {
        ShapeGroup group;
        group.typeGuid = "type-1";
        group.complete = true;
        group.members = std::move(members);
        group.name = name;
        set.currentLayer()->groups().push_back(group);
        // Refers to the copy inside the layer, not to the local group, so changes made by a test
        // reach the stored one.
        return set.currentLayer()->groups().back();
    }
    void SelectOnly(std::initializer_list<Shape*> shapes) {
        set.selection().selected.assign(shapes.begin(), shapes.end());
        BroadcastMeasureEvent(&set, MeasureEvent::SelectionChanged, nullptr);
    }
    int CountCode(MeasureEvent code) const { return int(std::count(codes.begin(), codes.end(), int(code))); }

    std::vector<int> codes;
    QMetaObject::Connection application_;
};
