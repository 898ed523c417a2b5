/*
 * Puts the global measurement state back to its defaults, draws the objects through the real
 * drawing tools and makes their layer set active before each test, then clears the global parts
 * again.
 */
#pragma once
// A layer set with objects drawn by the drawing tools: a line, a rectangle and a line whose names
// carry commas, quotes, a line break, "<", "&" and non-ASCII letters.

#include "measure/model/drawing_tools.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/model/user_lists.h"
#include "measure/objects/shape_factory.h"

#include <QObject>

#include <gtest/gtest.h>

class MeasureLayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Options() = MeasureOptions{};
        LayerHooks() = LayerSetHooks{};
        BuildDefaultColumnLayout(Measure().columns, MeasureLists(), 96);
        set.SetImageRect({0, 0, 400, 300});
        set.AddLayer(nullptr);
        tools.InstallObjectHooks();
        Draw(DT_LINE, {10, 20}, {50, 20}, QStringLiteral("Line, \"one\""));
        Draw(DT_RECT2, {100, 100}, {130, 140}, QStringLiteral("Zelle <a> & b\nzwei"));
        Draw(DT_LINE, {0, 0}, {30, 40}, QStringLiteral("Größe µm"));
        SetActiveLayerSet(&set);
    }
    void TearDown() override {
        SetActiveLayerSet(nullptr);
        LayerHooks() = LayerSetHooks{};
        Tools() = ToolState{};
    }
    // The first press starts the object, the move puts its end at b and the second press finishes
    // it. Pressing one pixel further on does not shift the end: the line drawn to (30, 40)
    // measures exactly 50.
    void Draw(int drawType, POINT a, POINT b, const QString& name) {
        tools.SetDrawType(drawType);
        tools.LButtonDown(set, a, 0);
        tools.MouseMove(set, b, 0, false);
        tools.LButtonDown(set, {b.x + 1, b.y + 1}, 0);
        set.currentLayer()->shapes().back()->SetName(name);
    }
    // Here i must be below the number of shapes; the layer keeps ownership.
    Shape* At(int i) { return std::next(set.currentLayer()->shapes().begin(), i)->get(); }

    QObject view;
    LayerSet set{&view, {}};
    DrawingTools tools;
};
