/*
 * Builds the measurement defaults in Options() and the column layout, lays the values stored under
 * the module key over them, and writes them back on request. InitMeasureModule fixes the order:
 * screen resolution, caption texts, built-in defaults, then the key and its stored values, since
 * the later stages use what the earlier ones left. One table, kGroups, drives the per-kind styles,
 * so defaults, reading and writing go through the same rows and flags. Measure() holds the shared
 * key and columns; while no key is open, loading and saving return at once and the defaults stand.
 */
#include "measure/model/measure_manager.h"
#include "measure/model/custom_results.h"

#include "config/app_identity.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/unit_file.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/object_kind.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

// The extern declaration in the included header gives this const array external linkage; without
// it the array would be local to this translation unit.
const char kMeasureClipboardFormat[] = "{B939DD61-0BE0-45aa-8801-4B731FD1F92C}";

// Built on the first call and shared from then on, so its construction does not depend on the
// order in which other static objects are initialised.
MeasureManager& Measure() {
    static MeasureManager manager;
    return manager;
}

namespace {

// ---- the per-kind groups ----

enum Values : unsigned {
    // In a GroupSpec this flag stands for the whole pen, but ReadPen and WritePen take it as the
    // style part alone. Their callers therefore add kPenColor and kPenWidth when a row has it.
    kPen = 1,      // colour, style and width
    kPenColor = 2, // colour only
    kPenWidth = 4, // width only (with kPenColor: the arrow)
    kBrush = 8,
    kLabel = 16,
    kLabelPos = 32,
    kAuxPen = 64,
    kPointLen = 128,
    kArrowPair = 256, // "_arrow1" and "_arrow2", 0..5
    kArrowOne = 512,  // "_arrow", 0..arrowMax
    // Modifies kArrowOne on reading: the stored number is cut to its low byte and then limited
    // from above, instead of being clamped as a signed number.
    kArrowLowByte = 1024,
};

// One row ties a slot in the options (`group`) to its stored keys (`prefix`). `values` decides
// which keys are read and written, so a flag added to a row takes effect in both directions.
struct GroupSpec {
    StyleGroup group;
    const char* prefix;
    int kind;
    unsigned values;
    // COLORREF holds red in the lowest byte and blue in the third, so 0x0000FF is red, not blue.
    COLORREF color;
    COLORREF auxColor;
    int label;
    // Upper limit for both arrow forms. A row with an arrow flag needs it above 0, or every arrow
    // read from the key becomes 0.
    int arrowMax;
};

// Rows are identified by `group`, not by `kind`: Angle and Angle4P share one object kind, as do
// Line and Line3P, yet keep separate styles and keys. The Arrow row can carry NoKind because it
// has no kLabel, so its kind is not passed to the label rule.
constexpr GroupSpec kGroups[] = {
    {StyleGroup::Point, settings::kPointPrefix, ObjectKind::Point, kPenColor | kPointLen | kLabel, 0xFF3E00,
     0, 1, 0},
    {StyleGroup::Angle, settings::kAnglePrefix, ObjectKind::Angle, kPen | kLabel, 0x00FFFF, 0, 8, 0},
    {StyleGroup::Angle4P, settings::kAngle4PointPrefix, ObjectKind::Angle,
     kPen | kLabel | kArrowOne | kArrowLowByte, 0x00FFFF, 0, 8, 2},
    {StyleGroup::Arc, settings::kArcPrefix, ObjectKind::Arc, kPen | kLabel, 0x00FFD2, 0, 2, 0},
    {StyleGroup::Annulus, settings::kAnnulusPrefix, ObjectKind::Annulus, kPen | kBrush | kLabel, 0x00C0C0, 0,
     7, 0},
    {StyleGroup::TwoCircle, settings::kTwoCirclePrefix, ObjectKind::TwoCircles, kPen | kBrush | kLabel,
     0x00C026, 0, 4, 0},
    {StyleGroup::ProfileDegree, settings::kProfileDegreePrefix, ObjectKind::ProfileDegree, kPen | kLabel,
     0x605078, 0, 20, 0},
    {StyleGroup::FlatnessRatio, settings::kFlatnessRatioPrefix, ObjectKind::FlatnessRatio, kPen | kLabel,
     0x60C060, 0, 22, 0},
    {StyleGroup::CircleHollowness, settings::kCircleHollownessPrefix, ObjectKind::CircleHollowness,
     kPen | kLabel, 0x6078FF, 0, 21, 0},
    {StyleGroup::PolyHollowness, settings::kPolyHollownessPrefix, ObjectKind::PolygonHollowness,
     kPen | kLabel, 0x5050C0, 0, 21, 0},
    {StyleGroup::Parallel, settings::kParallelPrefix, ObjectKind::Parallel, kAuxPen | kPen | kLabel, 0xC000FF,
     0xC000FF, 4, 0},
    {StyleGroup::Parallel4, settings::kParallel4Prefix, ObjectKind::FourPointParallel,
     kAuxPen | kPen | kLabel, 0x800080, 0x800080, 4, 0},
    {StyleGroup::Vertical, settings::kVerticalPrefix, ObjectKind::Vertical, kAuxPen | kPen | kLabel, 0x008000,
     0x008000, 2, 0},
    {StyleGroup::Rectangle, settings::kRectanglePrefix, ObjectKind::Rectangle, kPen | kBrush | kLabel,
     0x805000, 0, 9, 0},
    {StyleGroup::Ellipse, settings::kEllipsePrefix, ObjectKind::Ellipse, kPen | kBrush | kLabel, 0x0042FF, 0,
     5, 0},
    {StyleGroup::Circle, settings::kCirclePrefix, ObjectKind::Circle, kPen | kBrush | kLabel, 0x00C0C0, 0, 7,
     0},
    {StyleGroup::Line, settings::kLinePrefix, ObjectKind::Line, kPen | kArrowPair | kLabel | kLabelPos,
     0x0000FF, 0, 2, 5},
    {StyleGroup::Line3P, settings::kLine3PointPrefix, ObjectKind::Line, kPen | kArrowOne | kLabel, 0x0000FF,
     0, 2, 2},
    {StyleGroup::Arrow, settings::kArrowPrefix, ObjectKind::NoKind, kPenWidth | kPenColor | kArrowOne,
     0x0000FF, 0, 0, 1},
    {StyleGroup::Poly, settings::kPolyPrefix, ObjectKind::Polygon, kPen | kBrush | kLabel, 0x508000, 0, 9, 0},
    {StyleGroup::Curve1, settings::kCurve1Prefix, ObjectKind::RandomCurve, kPen | kLabel, 0x508000, 0, 2, 0},
    {StyleGroup::Curve2, settings::kCurve2Prefix, ObjectKind::MultipointCurve, kPen | kLabel | kLabelPos,
     0x508000, 0, 16, 0},
    {StyleGroup::LineMulti, settings::kLineMultiPrefix, ObjectKind::MultiSegmentLine,
     kPen | kLabel | kLabelPos, 0x508000, 0, 13, 0},
};

// Fills the style fields whatever the row's flags say, so values a group does not store are still
// defined. ReadGroup later replaces just those that the flags select and the key contains.
KindStyle DefaultStyle(const GroupSpec& g) {
    KindStyle s;
    s.pen = LOGPEN{0, {0, 0}, g.color};
    s.auxPenOn = true;
    s.auxPen = LOGPEN{2, {0, 0}, g.auxColor};
    s.brushOn = false;
    s.brushColor = 0xC0C0C0;
    s.label = std::uint8_t(g.label);
    s.labelPos = 0;
    s.arrow1 = s.arrow2 = 0;
    s.pointLength = 8;
    return s;
}

// Turns a stored label number into one the kind accepts: low byte first, then at most 23, then the
// kind's own clamp. A stored 0x1FF gives 255, then 23, before ClampLabelType sees it.
std::uint8_t LabelRule(std::uint32_t stored, int kind) {
    int v = int(stored & 0xFF);
    if (v > 23)
        v = 23;
    // For these two kinds 2 is replaced by 16 before the clamp, so a stored 2 ends up as the type
    // their rows in kGroups use or closely neighbour, and ClampLabelType judges 16 rather than 2.
    if ((kind == ObjectKind::MultipointCurve || kind == ObjectKind::MultiSegmentLine) && v == 2)
        v = 16;
    return std::uint8_t(ClampLabelType(v, kind));
}

// The three keys of a pen: the kind's main pen or its auxiliary one.
struct PenKeys {
    settings::IntKey color;
    settings::IntKey style;
    settings::IntKey width;
};
constexpr PenKeys kMainPenKeys{settings::kPenColor, settings::kPenStyle, settings::kPenWidth};
constexpr PenKeys kAuxPenKeys{settings::kAuxPenColor, settings::kAuxPenStyle, settings::kAuxPenWidth};

// Overwrites just the requested parts, and of those just the ones found in the key; the rest of
// `out` keeps its value. The caller must therefore pass a pen that already holds its defaults.
void ReadPen(const Profile& p, const char* prefix, const PenKeys& pen, LOGPEN& out, unsigned parts) {
    const QString kind = QString::fromLatin1(prefix);
    if (parts & kPenColor)
        out.lopnColor =
            COLORREF(settings::Find(p, settings::Of(pen.color, kind)).value_or(int(out.lopnColor)));
    if (parts & kPen) {
        if (auto v = settings::Find(p, settings::Of(pen.style, kind)))
            out.lopnStyle = UINT(*v);
    }
    if (parts & kPenWidth) {
        if (auto v = settings::Find(p, settings::Of(pen.width, kind)))
            out.lopnWidth.x = *v;
    }
}

// Lays the stored values of one group over `s`, which must hold the defaults on entry. Limits are
// applied here, on reading; WriteGroup stores the fields as they are.
void ReadGroup(const Profile& p, const GroupSpec& g, KindStyle& s) {
    const QString kind = QString::fromLatin1(g.prefix);
    if (g.values & kAuxPen) {
        if (auto v = settings::Find(p, settings::Of(settings::kAuxPenOn, kind)))
            s.auxPenOn = *v;
        ReadPen(p, g.prefix, kAuxPenKeys, s.auxPen, kPen | kPenColor | kPenWidth);
    }
    // A full pen is widened to its three parts. Otherwise the row's own colour and width flags
    // pass through, so Point reads just a colour and Arrow a colour and a width, leaving the style
    // at its default.
    if (g.values & kPen)
        ReadPen(p, g.prefix, kMainPenKeys, s.pen, kPen | kPenColor | kPenWidth);
    else
        ReadPen(p, g.prefix, kMainPenKeys, s.pen, g.values & (kPenColor | kPenWidth));
    // This key takes no prefix, unlike the others here. A second row with kPointLen would read and
    // overwrite the same stored value.
    if (g.values & kPointLen)
        s.pointLength = settings::Find(p, settings::kMeasurePointLength).value_or(s.pointLength);
    if (g.values & kBrush) {
        if (auto v = settings::Find(p, settings::Of(settings::kBrushOn, kind)))
            s.brushOn = *v;
        s.brushColor = COLORREF(
            settings::Find(p, settings::Of(settings::kBrushColor, kind)).value_or(int(s.brushColor)));
    }
    if (g.values & kArrowPair) {
        if (auto v = settings::Find(p, settings::Of(settings::kFirstArrow, kind)))
            s.arrow1 = std::clamp(*v, 0, g.arrowMax);
        if (auto v = settings::Find(p, settings::Of(settings::kSecondArrow, kind)))
            s.arrow2 = std::clamp(*v, 0, g.arrowMax);
    }
    if (g.values & kArrowOne) {
        if (auto v = settings::Find(p, settings::Of(settings::kArrow, kind))) {
            // The two branches differ for negative numbers: with a limit of 2, a stored -1 becomes
            // 255 and then 2 here, but 0 in the clamp below.
            if (g.values & kArrowLowByte)
                s.arrow1 = std::min<int>(*v & 0xFF, g.arrowMax);
            else
                s.arrow1 = std::clamp(*v, 0, g.arrowMax);
        }
    }
    if (g.values & kLabel) {
        if (auto v = settings::Find(p, settings::Of(settings::kLabel, kind)))
            s.label = LabelRule(std::uint32_t(*v), g.kind);
    }
    if (g.values & kLabelPos) {
        if (auto v = settings::Find(p, settings::Of(settings::kLabelPosition, kind))) {
            // Positions are 0 and 1. Other bytes fall back to 0 instead of being clamped, so a
            // stored 5 gives 0, and 257 gives 1 because just the low byte counts.
            const std::uint8_t b = std::uint8_t(*v & 0xFF);
            s.labelPos = b >= 2 ? 0 : b;
        }
    }
}

void WritePen(Profile& p, const char* prefix, const PenKeys& pen, const LOGPEN& l, unsigned parts) {
    const QString kind = QString::fromLatin1(prefix);
    if (parts & kPenWidth)
        settings::Put(p, settings::Of(pen.width, kind), int(l.lopnWidth.x));
    if (parts & kPenColor)
        settings::Put(p, settings::Of(pen.color, kind), int(l.lopnColor));
    if (parts & kPen)
        settings::Put(p, settings::Of(pen.style, kind), int(l.lopnStyle));
}

// Must select keys by the same flags as ReadGroup, or a value would be saved and not read back, or
// read and not saved.
void WriteGroup(Profile& p, const GroupSpec& g, const KindStyle& s) {
    const QString kind = QString::fromLatin1(g.prefix);
    if (g.values & kAuxPen) {
        settings::Put(p, settings::Of(settings::kAuxPenOn, kind), s.auxPenOn);
        WritePen(p, g.prefix, kAuxPenKeys, s.auxPen, kPen | kPenColor | kPenWidth);
    }
    WritePen(p, g.prefix, kMainPenKeys, s.pen,
             (g.values & kPen) ? (kPen | kPenColor | kPenWidth) : (g.values & (kPenColor | kPenWidth)));
    if (g.values & kPointLen)
        settings::Put(p, settings::kMeasurePointLength, s.pointLength);
    if (g.values & kBrush) {
        settings::Put(p, settings::Of(settings::kBrushOn, kind), s.brushOn);
        settings::Put(p, settings::Of(settings::kBrushColor, kind), int(s.brushColor));
    }
    if (g.values & kArrowPair) {
        settings::Put(p, settings::Of(settings::kFirstArrow, kind), s.arrow1);
        settings::Put(p, settings::Of(settings::kSecondArrow, kind), s.arrow2);
    }
    if (g.values & kArrowOne)
        settings::Put(p, settings::Of(settings::kArrow, kind), s.arrow1);
    if (g.values & kLabel)
        settings::Put(p, settings::Of(settings::kLabel, kind), s.label);
    if (g.values & kLabelPos)
        settings::Put(p, settings::Of(settings::kLabelPosition, kind), s.labelPos);
}

QFont MenuFont() {
    return QGuiApplication::font();
}

int MenuFontPixelHeight() {
    const QFontMetrics m(MenuFont());
    return std::max(1, m.height());
}

// A Qt font is sized either in points or in pixels, and pointSizeF() is not positive for the pixel
// case. That case converts by the vertical resolution, so Options().dpiY must be set first: 16
// pixels at 96 dpi are 12 points.
int MenuFontPoints() {
    const QFont f = MenuFont();
    if (f.pointSizeF() > 0)
        return int(std::lround(f.pointSizeF()));
    return std::max(1, MulDiv(f.pixelSize(), 72, Options().dpiY));
}

// Fills the captions indexed by label type. The null slots have no text of their own: 14, 15, 18
// and 19 are joined from other captions after the loop, because they need the translated parts.
void TranslateLabelCaptions() {
    static const char* keys[24] = {"ids_none",
                                   "ids_coordinates",
                                   "ids_sheet5",
                                   "ids_perimeter",
                                   "ids_sheet9",
                                   "ids_labelaxis",
                                   "ids_radius",
                                   "ids_sheet3",
                                   "ids_angle",
                                   "ids_sheet4",
                                   "ids_labelwidthheight",
                                   "ids_name",
                                   "ids_ecce",
                                   "ids_seglength",
                                   nullptr,
                                   nullptr,
                                   "ids_ttllength",
                                   "ids_avglength",
                                   nullptr,
                                   nullptr,
                                   "ids_pdegree",
                                   "ids_hollowness",
                                   "ids_fratio",
                                   "ids_meanintensity"};
    auto& c = Options().labelCaptions;
    for (int i = 0; i < 24; ++i)
        if (keys[i])
            c[std::size_t(i)] = lngx_string(keys[i]);
    auto join = [](const QString& a, const QString& b) { return QStringLiteral("%1+%2").arg(a, b); };
    c[14] = join(c[9], c[3]);
    c[15] = join(c[16], c[13]);
    c[18] = join(c[17], c[13]);
    c[19] = join(c[16], c[17]);
}

} // namespace

// Rebuilds Options().labelFont from the label size and vertical resolution; call it after either
// changes. The stored labelFace serves just when the application font names no family.
void CreateLabelFonts() {
    MeasureOptions& o = Options();
    QString face = QGuiApplication::font().family();
    if (face.isEmpty())
        face = o.labelFace;
    QFont font(face);
    // Points become pixels, rounded to nearest: 11 points at 96 dpi give 14.67, so 15. At least 1
    // is kept because Qt requires a positive pixel size.
    font.setPixelSize(std::max(1, MulDiv(o.labelFontSize, o.dpiY, 72)));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    o.labelFont = font;
}

// Loads the units and user lists, then sets the options to their built-in values. It resets what
// LoadMeasureSettings reads, so it has to run before it, and calling it later would drop the
// user's settings from memory.
void LoadMeasureFiles() {
    LoadLengthUnits();
    LoadCustomObjectTypes();
    LoadCustomColumns();
    LoadCustomRows();
    LoadCustomCalculations();
    LoadColumnPresets();
    InstallCustomResultRows();

    MeasureOptions& o = Options();
    // Set before FillBuiltInObjectDefaults, which copies this face into the text defaults.
    o.labelFace = MenuFont().family();
    FillBuiltInObjectDefaults(o);
    o.decimals = 2;
    o.showAllAngle = false;
    o.drawSizeUnit = true;
    // A quarter larger than the menu font, in integer arithmetic: 9 points give 1125 / 100, so 11.
    o.labelFontSize = std::clamp(MenuFontPoints() * 125 / 100, 4, 144);
    o.labelColor = 0x0000FF;
    o.labelName = true;
    o.autoName = true;
    o.cursorMode = 0;
    o.hideMoving = false;
    o.showSubobj = true;
    o.autoHilight = true;
    CreateLabelFonts();
    // Comes after the custom columns and rows are loaded, since the default layout is built from
    // the lists in MeasureLists().
    BuildDefaultColumnLayout(Measure().columns, MeasureLists(), o.dpiX);
}

void FillBuiltInObjectDefaults(MeasureOptions& o) {
    for (const GroupSpec& g : kGroups)
        o.style(g.group) = DefaultStyle(g);
    o.scaleBar = ScaleBarDefaults{};
    o.text = TextDefaults{};
    // A negative height follows the Windows LOGFONT convention: it means character height rather
    // than cell height. A menu font 16 pixels high gives -32.
    o.text.font.height = -2 * MenuFontPixelHeight();
    o.text.font.face = o.labelFace;
}

// Overlays the options with the stored values. Where Find yields nothing, the current option is
// kept, so the built-in defaults must already be in place.
void LoadMeasureSettings() {
    MeasureManager& m = Measure();
    if (!m.key)
        return;
    const Profile& p = *m.key;
    MeasureOptions& o = Options();
    o.hideMoving = settings::Get(p, settings::kMeasureHideMoving);
    o.showSubobj = settings::Get(p, settings::kMeasureShowSubobjects);
    for (const GroupSpec& g : kGroups)
        ReadGroup(p, g, o.style(g.group));

    ScaleBarDefaults& sb = o.scaleBar;
    // Not a stored value: the pen style is reset here, and SaveMeasureSettings writes no key for
    // it.
    sb.penStyle = 0;
    sb.widthPercent = settings::Find(p, settings::kScaleBarWidthPercent).value_or(sb.widthPercent);
    sb.penColor = COLORREF(settings::Find(p, settings::kScaleBarPenColor).value_or(int(sb.penColor)));
    sb.fontSizePercent = settings::Find(p, settings::kScaleBarFontSizePercent).value_or(sb.fontSizePercent);
    sb.textColor = COLORREF(settings::Find(p, settings::kScaleBarTextColor).value_or(int(sb.textColor)));
    sb.bkColor = COLORREF(settings::Find(p, settings::kScaleBarBackColor).value_or(int(sb.bkColor)));
    sb.bkMode = settings::Find(p, settings::kScaleBarBackMode).value_or(sb.bkMode);
    sb.fontWeight = settings::Find(p, settings::kScaleBarFontWeight).value_or(sb.fontWeight);
    sb.rotate = settings::Find(p, settings::kScaleBarRotation).value_or(sb.rotate);

    TextDefaults& t = o.text;
    t.penOn = settings::Find(p, settings::kTextPenOn).value_or(t.penOn);
    ReadPen(p, settings::kTextPrefix, kMainPenKeys, t.pen, kPen | kPenColor | kPenWidth);
    t.brushOn = settings::Find(p, settings::kTextBrushOn).value_or(t.brushOn);
    t.brush.lbColor = COLORREF(settings::Find(p, settings::kTextBrushColor).value_or(int(t.brush.lbColor)));
    if (auto h = settings::Find(p, settings::kTextFontHeight)) {
        // The magnitude is limited to 4..144, and out-of-range values come out negative: 0 gives
        // -4 and 200 gives -144, while 20 and -20 pass with their sign. Widening to long long lets
        // the magnitude of the lowest int be represented.
        const long long mag = std::llabs(*h);
        t.font.height = mag < 4 ? -4 : (mag > 144 ? -144 : *h);
    }
    // Just normal (400) and bold (700) are accepted; another stored weight, such as 600, becomes
    // normal.
    if (auto w = settings::Find(p, settings::kTextFontWeight))
        t.font.weight = (*w == 400 || *w == 700) ? *w : 400;
    if (auto italic = settings::Find(p, settings::kTextFontItalic))
        t.font.italic = std::uint8_t(*italic & 0xFF);
    const QString face = settings::Get(p, settings::kTextFontFace);
    // 31 characters is what a Windows LOGFONT face name holds beside its terminator; saving cuts
    // to the same length. An empty face falls back to the menu font's family.
    t.font.face = face.isEmpty() ? o.labelFace : CutText(face, 31);
    t.color = COLORREF(settings::Find(p, settings::kTextColor).value_or(int(t.color)));
    t.format = settings::Find(p, settings::kTextFormat).value_or(t.format);

    o.autoHilight = settings::Get(p, settings::kMeasureAutoHighlight);
    o.decimals = settings::Find(p, settings::kMeasureDecimals).value_or(o.decimals);
    o.showAllAngle = settings::Get(p, settings::kMeasureShowAllAngles);
    o.drawSizeUnit = settings::Get(p, settings::kMeasureDrawSizeUnit);
    o.labelFontSize = settings::Find(p, settings::kMeasureLabelFontSize).value_or(o.labelFontSize);
    // Needed here because the label size has just been read; the font made by LoadMeasureFiles
    // still has the default size.
    CreateLabelFonts();
    o.labelColor = COLORREF(settings::Find(p, settings::kMeasureLabelColor).value_or(int(o.labelColor)));
    o.labelName = settings::Get(p, settings::kMeasureLabelName);
    o.autoName = settings::Get(p, settings::kMeasureAutoName);
    o.cursorMode = settings::Find(p, settings::kMeasureCursor).value_or(o.cursorMode);

    // Loading works on a copy, so a layout that fails to load part-way leaves the current columns
    // untouched.
    MeasureColumnTable copy = m.columns;
    if (LoadColumnLayout(copy, p, MeasureLists(), o.dpiX))
        m.columns = copy;
    // Runs whether or not a stored layout was taken, so both cases get their captions from the
    // present lists.
    UpdateColumnCaptions(m.columns, MeasureLists());
}

// Mirrors LoadMeasureSettings: a new option needs a line in both. Without an open key nothing is
// written.
void SaveMeasureSettings() {
    MeasureManager& m = Measure();
    if (!m.key)
        return;
    Profile& p = *m.key;
    const MeasureOptions& o = Options();
    for (const GroupSpec& g : kGroups)
        WriteGroup(p, g, o.style(g.group));
    const ScaleBarDefaults& sb = o.scaleBar;
    settings::Put(p, settings::kScaleBarWidthPercent, sb.widthPercent);
    settings::Put(p, settings::kScaleBarPenColor, int(sb.penColor));
    settings::Put(p, settings::kScaleBarFontSizePercent, sb.fontSizePercent);
    settings::Put(p, settings::kScaleBarTextColor, int(sb.textColor));
    settings::Put(p, settings::kScaleBarBackColor, int(sb.bkColor));
    settings::Put(p, settings::kScaleBarBackMode, sb.bkMode);
    settings::Put(p, settings::kScaleBarFontWeight, sb.fontWeight);
    settings::Put(p, settings::kScaleBarRotation, sb.rotate);
    const TextDefaults& t = o.text;
    settings::Put(p, settings::kTextPenOn, t.penOn);
    WritePen(p, settings::kTextPrefix, kMainPenKeys, t.pen, kPen | kPenColor | kPenWidth);
    settings::Put(p, settings::kTextBrushOn, t.brushOn);
    settings::Put(p, settings::kTextBrushColor, int(t.brush.lbColor));
    settings::Put(p, settings::kTextFontHeight, t.font.height);
    settings::Put(p, settings::kTextFontWeight, t.font.weight);
    settings::Put(p, settings::kTextFontItalic, t.font.italic);
    settings::Put(p, settings::kTextFontFace, CutText(t.font.face, 31));
    settings::Put(p, settings::kTextColor, int(t.color));
    settings::Put(p, settings::kTextFormat, t.format);
    settings::Put(p, settings::kMeasureAutoHighlight, o.autoHilight);
    settings::Put(p, settings::kMeasureDecimals, o.decimals);
    settings::Put(p, settings::kMeasureShowAllAngles, o.showAllAngle);
    settings::Put(p, settings::kMeasureDrawSizeUnit, o.drawSizeUnit);
    settings::Put(p, settings::kMeasureLabelFontSize, o.labelFontSize);
    settings::Put(p, settings::kMeasureLabelColor, int(o.labelColor));
    settings::Put(p, settings::kMeasureLabelName, o.labelName);
    settings::Put(p, settings::kMeasureAutoName, o.autoName);
    settings::Put(p, settings::kMeasureCursor, o.cursorMode);
    SaveColumnLayout(m.columns, p, MeasureLists());
    // Comes last, after the column layout, so that the sync covers all values put above.
    p.Sync();
}

// When no path can be formed it returns false with the built-in defaults already loaded and no key
// open, so the options hold usable values but SaveMeasureSettings does nothing.
bool InitMeasureModule(const QString& keyPath) {
    MeasureOptions& o = Options();
    int dpiX = 96, dpiY = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpiX = int(std::lround(screen->logicalDotsPerInchX()));
        dpiY = int(std::lround(screen->logicalDotsPerInchY()));
    }
    // Precedes the loading below, which turns points into pixels and lays out columns by these
    // resolutions.
    o.ScaleToDpi(dpiX, dpiY);
    char buf[32];
    // Lets the C runtime show its own decimal separator: "%f" prints 1.0 as "1.000000" or
    // "1,000000" according to the locale, so the separator is the second character.
    std::snprintf(buf, sizeof buf, "%f", 1.0);
    o.decimalSeparator = QLatin1Char(buf[1]);
    TranslateLabelCaptions();
    LoadMeasureFiles();

    MeasureManager& m = Measure();
    m.clipboardMimeType =
        QStringLiteral("application/x-scope-%1").arg(QLatin1String(kMeasureClipboardFormat));

    QString path = keyPath;
    // The company and product from Identity() come first, each replaced separately by Qt's
    // organization or application name when empty. Both are needed to build the path.
    if (path.isEmpty()) {
        QString company = Identity().companyName;
        QString product = Identity().productName;
        if (company.isEmpty())
            company = QCoreApplication::organizationName();
        if (product.isEmpty())
            product = QCoreApplication::applicationName();
        if (company.isEmpty() || product.isEmpty())
            return false;
        path = Profile::ModulePath(company, product, QString::fromLatin1(settings::kMeasureModule));
    }
    // The key must be assigned before the load, which reads through Measure().key and returns at
    // once when it is null.
    m.key = std::make_unique<Profile>(path);
    LoadMeasureSettings();
    return true;
}

void RedrawAllLayerSets() {
    for (LayerSet* set : AllLayerSets())
        set->RepaintView();
}

// Compares after clamping, so asking for 9 while 6 is set changes nothing and sends no event. A
// real change is stored before the broadcast, so listeners see the new value.
void ApplyDecimals(int decimals) {
    const int d = std::clamp(decimals, 0, 6);
    if (d == Options().decimals)
        return;
    Options().decimals = d;
    BroadcastMeasureEvent(nullptr, MeasureEvent::DecimalsChanged, nullptr);
}

// Rebuilds the label font when the clamped size differs. Unlike ApplyDecimals it broadcasts no
// event, and it requests no repaint itself.
void ApplyLabelFontSize(int points) {
    const int s = std::clamp(points, 4, 144);
    if (s == Options().labelFontSize)
        return;
    Options().labelFontSize = s;
    CreateLabelFonts();
}
