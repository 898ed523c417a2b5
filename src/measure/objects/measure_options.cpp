/*
 * Keeps the one shared set of options and of tool hooks, sizes handles and hit tests for the
 * screen, and decides which label types an object kind may carry. Options and Tools hand out
 * references to statics built on the first call, so a change made through one caller is seen by
 * the next. Label checks read a fixed table indexed by object kind.
 */
#include "measure/objects/measure_options.h"

#include "measure/objects/object_kind.h"

// A DPI of 0 or less falls back to 96. Both sizes follow the horizontal DPI alone: at 192 the
// handle half-size is 6 and the hit size 6.4.
void MeasureOptions::ScaleToDpi(int x, int y) {
    dpiX = x > 0 ? x : 96;
    dpiY = y > 0 ? y : 96;
    handleHalfSize = MulDiv(3, dpiX, 96);
    hitSize = 3.2 * dpiX / 96.0;
}

MeasureOptions& Options() {
    static MeasureOptions options;
    return options;
}

ToolState& Tools() {
    static ToolState state;
    return state;
}

const std::vector<int>& GetAllowedLabelTypes(int kind) {
    static const std::vector<int> none;
    // A row's position is its kind number, so kinds without labels keep an empty row to hold the
    // later ones in place. Rows are not sorted, because the first entry is the default.
    static const std::array<std::vector<int>, ObjectKind::Count> table = {{
        {1, 11},                      // 0 point
        {8, 11},                      // 1 angle
        {2, 11},                      // 2 line
        {9, 3, 10, 11, 14, 23},       // 3 rectangle
        {},                           // 4
        {9, 3, 5, 11, 12, 14, 23},    // 5 ellipse
        {9, 3, 11, 14, 23},           // 6 polygon
        {},                           // 7 text
        {4, 11},                      // 8 parallel
        {2, 11},                      // 9 vertical
        {9, 3, 7, 6, 11, 14, 23},     // 10 circle
        {2, 7, 6, 8, 11},             // 11 arc
        {9, 3, 7, 6, 11, 14, 23},     // 12 annulus
        {4, 11, 23},                  // 13 two circles
        {4, 11, 23},                  // 14 four-point parallel
        {},                           // 15 scale bar
        {2, 11},                      // 16 random curve
        {16, 13, 15, 17, 18, 19, 11}, // 17 multipoint curve
        {11},                         // 18 arrow
        {16, 13, 15, 17, 18, 19, 11}, // 19 multi-segment line
        {20, 11},                     // 20 profile degree
        {21, 11},                     // 21 circle hollowness
        {21, 11},                     // 22 polygon hollowness
        {22, 11},                     // 23 flatness ratio
    }};
    // Tested before the cast, since NoKind (-1) would become a huge index.
    if (kind < 0 || kind >= ObjectKind::Count)
        return none;
    return table[std::size_t(kind)];
}

int ClampLabelType(int labelType, int kind) {
    // No row lists 0, so it must pass before the search. Label type 5 stays 5 for an ellipse but
    // becomes 9 for a rectangle.
    if (labelType == 0)
        return 0;
    const auto& allowed = GetAllowedLabelTypes(kind);
    for (int t : allowed)
        if (t == labelType)
            return labelType;
    return allowed.empty() ? 0 : allowed.front();
}
