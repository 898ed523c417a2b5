#pragma once
// The part of the measurement module's state that the objects read: default styles of every object
// kind, the general options, the label font and captions, and the screen-scaled sizes of handles and
// hit tests. The module's start-up fills it and writes it back at exit; objects only read it.

#include "platform/win32_math.h"
#include "platform/win32_types.h"

#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct LOGPEN {
    UINT lopnStyle = 0; // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    POINT lopnWidth = {0, 0};
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    std::uintptr_t lbHatch = 0;
};


// Default style of one object kind; fields a kind does not use keep their defaults.
struct KindStyle {
    LOGPEN pen;
    bool auxPenOn = true;
    LOGPEN auxPen;
    bool brushOn = false;
    COLORREF brushColor = 0xC0C0C0;
    std::uint8_t label = 0;
    std::uint8_t labelPos = 0;
    int arrow1 = 0;
    int arrow2 = 0;
    int pointLength = 8;
};

enum class StyleGroup {
    Point,
    Angle,
    Angle4P,
    Arc,
    Annulus,
    TwoCircle,
    ProfileDegree,
    FlatnessRatio,
    CircleHollowness,
    PolyHollowness,
    Parallel,
    Parallel4,
    Vertical,
    Rectangle,
    Ellipse,
    Circle,
    Line,
    Line3P,
    Arrow,
    Poly,
    Curve1,
    Curve2,
    LineMulti,
    Count
};

struct ScaleBarDefaults {
    int penStyle = 0;
    int widthPercent = 100;
    COLORREF penColor = 0x0000FF;
    int rotate = 0;
    int fontWeight = 0;
    int fontSizePercent = 100;
    COLORREF textColor = 0x0000FF;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 1;
};

struct TextFontSpec {
    int height = -24; // negative: character height in pixels
    int weight = 400;
    std::uint8_t italic = 0;
    QString face;
};

struct TextDefaults {
    bool penOn = false;
    LOGPEN pen{0, {0, 0}, 0x800000};
    bool brushOn = false;
    LOGBRUSH brush{0, 0xC0C0C0, 0};
    TextFontSpec font;
    COLORREF color = 0x0000FF;
    int format = 1;
};

struct MeasureOptions {
    std::array<KindStyle, std::size_t(StyleGroup::Count)> styles{};
    ScaleBarDefaults scaleBar;
    TextDefaults text;

    int decimals = 2;
    bool showAllAngle = false;
    bool drawSizeUnit = true;
    int labelFontSize = 9;
    COLORREF labelColor = 0x0000FF;
    bool labelName = true;
    bool autoName = true;
    int cursorMode = 0;
    bool hideMoving = false;
    bool showSubobj = true;
    bool autoHilight = true;

    QString labelFace; // the label font's face (the system menu font's at start-up)
    QFont labelFont;   // rebuilt by CreateLabelFonts
    std::array<QString, 24> labelCaptions;
    QChar decimalSeparator = QLatin1Char('.');

    int dpiX = 96;
    int dpiY = 96;
    int handleHalfSize = 3; // view pixels at the screen DPI
    double hitSize = 3.2;   // view pixels at the screen DPI

    KindStyle& style(StyleGroup g) { return styles[std::size_t(g)]; }
    const KindStyle& style(StyleGroup g) const { return styles[std::size_t(g)]; }
    // Recomputes the handle half-size and hit size from the DPI.
    void ScaleToDpi(int x, int y);
};

MeasureOptions& Options();

class Shape;
// What the drawing tools tell the objects about their work in progress (the tools come later):
// whether a shape is a tool's unfinished shape, and whether the select tool is dragging the
// selection, a handle or a part.
struct ToolState {
    std::function<bool(const Shape*)> isToolShape;
    std::function<bool()> isSelectDragging;
    std::function<bool()> isCompositeDrawing;
    // Told when a shape is destroyed, so that no tool keeps drawing a deleted shape.
    std::function<void(const Shape*)> forgetToolShape;
};
ToolState& Tools();

// Label types allowed for an ObjectKind, the first being its default; empty for text, scale bar,
// kind 4 and kinds outside 0..23.
const std::vector<int>& GetAllowedLabelTypes(int objectKind);
// Keeps 0; replaces a label type the kind does not allow by the kind's first (0 when none).
int ClampLabelType(int labelType, int objectKind);
