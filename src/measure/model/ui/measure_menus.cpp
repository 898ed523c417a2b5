/*
 * Lists the menu entries of the measurement tools in one constant table and hands it out as a
 * view. A row with a command id is an entry to click; a row with id 0 opens a submenu and carries
 * that submenu's name last. Other rows name it as their parent: "mnu_measure_angle" is opened at
 * 90 among the shapes and has its own rows at 10 and 20. These strings are the only link between
 * the rows, so a renamed submenu must be renamed in both places. Nesting goes further under
 * "mnu_layer", through "mnu_arrangement" to "mnu_zorder".
 */
#include "measure/model/ui/measure_menus.h"

#include "platform/command_ids.h"

namespace {

using G = MenuGroup;

// The drawing tools are commands the image windows take; the custom shapes' submenu joins the tools
// once the main window stands (HookCustomObjectMenu).
constexpr MenuEntry kMeasureMenus[] = {
    {kMenuBar, G::BarMeasure, 0, 0, MenuShown::Microscope, "mnu_measure"},
    {kMenuBar, G::BarUnits, 0, 0, MenuShown::Microscope, "mnu_units"},

    {"mnu_measure", G::MeasureSelect, 10, cmd::ID_MEASURE_OBJECT_SELECT},
    {"mnu_measure", G::MeasureShapes, 10, cmd::ID_MEASURE_POINT},
    {"mnu_measure", G::MeasureShapes, 20, cmd::ID_MEASURE_LINE},
    {"mnu_measure", G::MeasureShapes, 30, cmd::ID_MEASURE_LINE_HORIZONTAL},
    {"mnu_measure", G::MeasureShapes, 40, cmd::ID_MEASURE_LINE_VERTICAL},
    {"mnu_measure", G::MeasureShapes, 50, cmd::ID_MEASURE_LINE_MULTIPOINT},
    {"mnu_measure", G::MeasureShapes, 60, cmd::ID_MEASURE_ARBITRARY_LINE},
    {"mnu_measure", G::MeasureShapes, 70, cmd::ID_MEASURE_LINE3P_HORIZONTAL},
    {"mnu_measure", G::MeasureShapes, 80, cmd::ID_MEASURE_LINE3P_VERTICAL},
    {"mnu_measure", G::MeasureShapes, 90, 0, MenuShown::Always, "mnu_measure_angle"},
    {"mnu_measure", G::MeasureShapes, 100, cmd::ID_MEASURE_PARALLEL},
    {"mnu_measure", G::MeasureShapes, 110, cmd::ID_MEASURE_TWO_PARALLELS},
    {"mnu_measure", G::MeasureShapes, 120, 0, MenuShown::Always, "mnu_measure_vertical"},
    {"mnu_measure", G::MeasureShapes, 130, 0, MenuShown::Always, "mnu_measure_rectangle"},
    {"mnu_measure", G::MeasureShapes, 140, 0, MenuShown::Always, "mnu_measure_ellipse"},
    {"mnu_measure", G::MeasureShapes, 150, 0, MenuShown::Always, "mnu_measure_circle"},
    {"mnu_measure", G::MeasureShapes, 160, 0, MenuShown::Always, "mnu_measure_annulus"},
    {"mnu_measure", G::MeasureShapes, 170, 0, MenuShown::Always, "mnu_measure_twocircles"},
    {"mnu_measure", G::MeasureShapes, 180, cmd::ID_MEASURE_ARC},
    {"mnu_measure", G::MeasureShapes, 190, cmd::ID_MEASURE_TEXT},
    {"mnu_measure", G::MeasureShapes, 200, cmd::ID_MEASURE_POLYGON},
    {"mnu_measure", G::MeasureShapes, 210, cmd::ID_MEASURE_CURVE_RANDOM},
    {"mnu_measure", G::MeasureShapes, 220, cmd::ID_MEASURE_CURVE_MULTIPOINT},
    {"mnu_measure", G::MeasureShapes, 230, 0, MenuShown::Always, "mnu_measure_extras"},
    {"mnu_measure", G::MeasureShapes, 240, cmd::ID_MEASURE_ARROW},
    {"mnu_measure", G::MeasureShapes, 250, cmd::ID_MEASURE_SCALE_BAR},
    {"mnu_measure_angle", G::MeasureShapeVariants, 10, cmd::ID_MEASURE_ANGLE_3},
    {"mnu_measure_angle", G::MeasureShapeVariants, 20, cmd::ID_MEASURE_ANGLE_4},
    {"mnu_measure_vertical", G::MeasureShapeVariants, 10, cmd::ID_MEASURE_VERTICAL_4},
    {"mnu_measure_vertical", G::MeasureShapeVariants, 20, cmd::ID_MEASURE_VERTICAL_3},
    {"mnu_measure_rectangle", G::MeasureShapeVariants, 10, cmd::ID_MEASURE_RECTANGLE_2},
    {"mnu_measure_rectangle", G::MeasureShapeVariants, 20, cmd::ID_MEASURE_RECTANGLE_3},
    {"mnu_measure_ellipse", G::MeasureShapeVariants, 10, cmd::ID_MEASURE_ELLIPSE_2},
    {"mnu_measure_ellipse", G::MeasureShapeVariants, 20, cmd::ID_MEASURE_ELLIPSE_5},
    {"mnu_measure_circle", G::MeasureShapeVariants, 10, cmd::ID_MEASURE_CIRCLE_CENTRE},
    {"mnu_measure_circle", G::MeasureShapeVariants, 20, cmd::ID_MEASURE_CIRCLE_2},
    {"mnu_measure_circle", G::MeasureShapeVariants, 30, cmd::ID_MEASURE_CIRCLE_3},
    {"mnu_measure_annulus", G::MeasureShapeVariants, 10, cmd::ID_MEASURE_ANNULUS_CENTRE},
    {"mnu_measure_annulus", G::MeasureShapeVariants, 20, cmd::ID_MEASURE_ANNULUS_3},
    {"mnu_measure_twocircles", G::MeasureShapeVariants, 10, cmd::ID_MEASURE_TWO_CIRCLES_CENTRE},
    {"mnu_measure_twocircles", G::MeasureShapeVariants, 20, cmd::ID_MEASURE_TWO_CIRCLES_3},
    {"mnu_measure_extras", G::MeasureShapeVariants, 10, cmd::ID_MEASURE_PROFILE_DEGREE},
    {"mnu_measure_extras", G::MeasureShapeVariants, 20, cmd::ID_MEASURE_FLATNESS_RATIO},
    {"mnu_measure_extras", G::MeasureShapeVariants, 30, cmd::ID_MEASURE_CIRCLE_HOLLOWNESS},
    {"mnu_measure_extras", G::MeasureShapeVariants, 40, cmd::ID_MEASURE_POLYGON_HOLLOWNESS},
    {"mnu_measure", G::MeasureCalibrate, 20, cmd::ID_MEASURE_OPTIONS},

    {"mnu_units", G::Units, 20, cmd::ID_CUSTOMIZE_UNITS},
    {"mnu_units", G::Units, 30, cmd::ID_ANGLE_UNIT},

    {"mnu_layer", G::LayerArrangement, 10, 0, MenuShown::Always, "mnu_arrangement"},
    {"mnu_arrangement", G::Arrangement, 10, 0, MenuShown::Always, "mnu_zorder"},
    {"mnu_zorder", G::ZOrder, 10, cmd::ID_ZORDER_TOP},
    {"mnu_zorder", G::ZOrder, 20, cmd::ID_ZORDER_BOTTOM},
    {"mnu_zorder", G::ZOrder, 30, cmd::ID_ZORDER_UP},
    {"mnu_zorder", G::ZOrder, 40, cmd::ID_ZORDER_DOWN},
};

} // namespace

// The span points straight at the constant table, which lives as long as the program, so a caller
// may keep it and nothing is copied. Its length follows the array: a new row needs no count
// changed here. The entries are const and cannot be altered through the span. "mnu_measure" and
// "mnu_units" are placed on the menu bar by rows of this table, but "mnu_layer" is only named as a
// parent, so that menu has to be set up elsewhere.
std::span<const MenuEntry> MeasureMenuTable() {
    return kMeasureMenus;
}
