#include "measure/model/measure_manager.h"

#include "config/app_identity.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/unit_file.h"
#include "measure/objects/measure_options.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

const char kMeasureClipboardFormat[] = "{B939DD61-0BE0-45aa-8801-4B731FD1F92C}";
const char kMeasureSettingsSection[] = "layerdll";

MeasureManager& Measure() {
    static MeasureManager manager;
    return manager;
}

namespace {

QString Section() {
    return QString::fromLatin1(kMeasureSettingsSection);
}

// A stored DWORD, or none when it is absent or not a number.
std::optional<std::uint32_t> Dword(const Profile& p, const QString& name) {
    if (!p.HasKey(Section(), name))
        return std::nullopt;
    const int sentinel = int(0x7FFFFFF3);
    const int a = p.GetInt(Section(), name, sentinel);
    if (a == sentinel && p.GetInt(Section(), name, sentinel - 1) == sentinel - 1)
        return std::nullopt;
    return std::uint32_t(a);
}

std::uint32_t DwordOr(const Profile& p, const QString& name, std::uint32_t def) {
    return Dword(p, name).value_or(def);
}

QString Name(const char* prefix, const char* suffix) {
    return QString::fromLatin1(prefix) + QString::fromLatin1(suffix);
}

// ---- the per-kind groups ----

enum Values : unsigned {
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
    kArrowLowByte = 1024,
};

struct GroupSpec {
    StyleGroup group;
    const char* prefix;
    int kind;
    unsigned values;
    COLORREF color;
    COLORREF auxColor;
    int label;
    int arrowMax;
};

constexpr GroupSpec kGroups[] = {
    {StyleGroup::Point, "POINT_", 0, kPenColor | kPointLen | kLabel, 0xFF3E00, 0, 1, 0},
    {StyleGroup::Angle, "ANGLE_", 1, kPen | kLabel, 0x00FFFF, 0, 8, 0},
    {StyleGroup::Angle4P, "ANGLE4P_", 1, kPen | kLabel | kArrowOne | kArrowLowByte, 0x00FFFF, 0, 8, 2},
    {StyleGroup::Arc, "ARC_", 11, kPen | kLabel, 0x00FFD2, 0, 2, 0},
    {StyleGroup::Annulus, "ANNULUS_", 12, kPen | kBrush | kLabel, 0x00C0C0, 0, 7, 0},
    {StyleGroup::TwoCircle, "TWOCIRCLE_", 13, kPen | kBrush | kLabel, 0x00C026, 0, 4, 0},
    {StyleGroup::ProfileDegree, "PROFILEDEGREE_", 20, kPen | kLabel, 0x605078, 0, 20, 0},
    {StyleGroup::FlatnessRatio, "FLATNESSRATIO_", 23, kPen | kLabel, 0x60C060, 0, 22, 0},
    {StyleGroup::CircleHollowness, "CIRCLEHOLLOWNESS_", 21, kPen | kLabel, 0x6078FF, 0, 21, 0},
    {StyleGroup::PolyHollowness, "POLYHOLLOWNESS_", 22, kPen | kLabel, 0x5050C0, 0, 21, 0},
    {StyleGroup::Parallel, "PARALLEL_", 8, kAuxPen | kPen | kLabel, 0xC000FF, 0xC000FF, 4, 0},
    {StyleGroup::Parallel4, "PARALLEL4_", 14, kAuxPen | kPen | kLabel, 0x800080, 0x800080, 4, 0},
    {StyleGroup::Vertical, "VERTICAL_", 9, kAuxPen | kPen | kLabel, 0x008000, 0x008000, 2, 0},
    {StyleGroup::Rectangle, "RECTANGLE_", 3, kPen | kBrush | kLabel, 0x805000, 0, 9, 0},
    {StyleGroup::Ellipse, "ELLIPSE_", 5, kPen | kBrush | kLabel, 0x0042FF, 0, 5, 0},
    {StyleGroup::Circle, "CIRCLE_", 10, kPen | kBrush | kLabel, 0x00C0C0, 0, 7, 0},
    {StyleGroup::Line, "LINE_", 2, kPen | kArrowPair | kLabel | kLabelPos, 0x0000FF, 0, 2, 5},
    {StyleGroup::Line3P, "LINE3P_", 2, kPen | kArrowOne | kLabel, 0x0000FF, 0, 2, 2},
    {StyleGroup::Arrow, "ARROW_", -1, kPenWidth | kPenColor | kArrowOne, 0x0000FF, 0, 0, 1},
    {StyleGroup::Poly, "POLY_", 6, kPen | kBrush | kLabel, 0x508000, 0, 9, 0},
    {StyleGroup::Curve1, "CURVE1_", 16, kPen | kLabel, 0x508000, 0, 2, 0},
    {StyleGroup::Curve2, "CURVE2_", 17, kPen | kLabel | kLabelPos, 0x508000, 0, 16, 0},
    {StyleGroup::LineMulti, "LINEMULTI_", 19, kPen | kLabel | kLabelPos, 0x508000, 0, 13, 0},
};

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

int PenStyleRule(std::uint32_t v, int def) {
    return v <= 4 ? int(v) : def;
}
int PenWidthRule(std::uint32_t v) {
    return v <= 8 ? int(v) : 0;
}

std::uint8_t LabelRule(std::uint32_t stored, int kind) {
    int v = int(stored & 0xFF);
    if (v > 23)
        v = 23;
    if ((kind == 17 || kind == 19) && v == 2)
        v = 16;
    return std::uint8_t(ClampLabelType(v, kind));
}

int ClampSigned(std::uint32_t v, int lo, int hi) {
    return std::clamp(int(std::int32_t(v)), lo, hi);
}

void ReadPen(const Profile& p, const char* prefix, const char* pen, LOGPEN& out, int defStyle,
             unsigned parts) {
    const QString base = Name(prefix, pen);
    if (parts & kPenColor)
        out.lopnColor = DwordOr(p, base + QStringLiteral(".lopnColor"), out.lopnColor);
    if (parts & kPen) {
        if (auto v = Dword(p, base + QStringLiteral(".lopnStyle")))
            out.lopnStyle = UINT(PenStyleRule(*v, defStyle));
    }
    if (parts & kPenWidth) {
        if (auto v = Dword(p, base + QStringLiteral(".lopnWidth.x")))
            out.lopnWidth.x = PenWidthRule(*v);
    }
}

void ReadGroup(const Profile& p, const GroupSpec& g, KindStyle& s) {
    const char* px = g.prefix;
    if (g.values & kAuxPen) {
        if (auto v = Dword(p, Name(px, "blogpenx")))
            s.auxPenOn = *v != 0;
        ReadPen(p, px, "logpenx", s.auxPen, 2, kPen | kPenColor | kPenWidth);
    }
    if (g.values & kPen)
        ReadPen(p, px, "logpen", s.pen, 0, kPen | kPenColor | kPenWidth);
    else
        ReadPen(p, px, "logpen", s.pen, 0, g.values & (kPenColor | kPenWidth));
    if (g.values & kPointLen)
        s.pointLength = int(DwordOr(p, QStringLiteral("POINT_len"), std::uint32_t(s.pointLength)));
    if (g.values & kBrush) {
        if (auto v = Dword(p, Name(px, "bBrush")))
            s.brushOn = *v != 0;
        s.brushColor = DwordOr(p, Name(px, "logbrush.lbColor"), s.brushColor);
    }
    if (g.values & kArrowPair) {
        if (auto v = Dword(p, Name(px, "arrow1")))
            s.arrow1 = ClampSigned(*v, 0, g.arrowMax);
        if (auto v = Dword(p, Name(px, "arrow2")))
            s.arrow2 = ClampSigned(*v, 0, g.arrowMax);
    }
    if (g.values & kArrowOne) {
        if (auto v = Dword(p, Name(px, "arrow"))) {
            if (g.values & kArrowLowByte)
                s.arrow1 = std::min<int>(int(*v & 0xFF), g.arrowMax);
            else
                s.arrow1 = ClampSigned(*v, 0, g.arrowMax);
        }
    }
    if (g.values & kLabel) {
        if (auto v = Dword(p, Name(px, "label")))
            s.label = LabelRule(*v, g.kind);
    }
    if (g.values & kLabelPos) {
        if (auto v = Dword(p, Name(px, "labelpos"))) {
            const std::uint8_t b = std::uint8_t(*v & 0xFF);
            s.labelPos = b >= 2 ? 0 : b;
        }
    }
}

void WriteDword(Profile& p, const QString& name, std::uint32_t v) {
    p.WriteInt(Section(), name, int(v));
}

void WritePen(Profile& p, const char* prefix, const char* pen, const LOGPEN& l, unsigned parts) {
    const QString base = Name(prefix, pen);
    if (parts & kPenWidth)
        WriteDword(p, base + QStringLiteral(".lopnWidth.x"), std::uint32_t(l.lopnWidth.x));
    if (parts & kPenColor)
        WriteDword(p, base + QStringLiteral(".lopnColor"), l.lopnColor);
    if (parts & kPen)
        WriteDword(p, base + QStringLiteral(".lopnStyle"), l.lopnStyle);
}

void WriteGroup(Profile& p, const GroupSpec& g, const KindStyle& s) {
    const char* px = g.prefix;
    if (g.values & kAuxPen) {
        WriteDword(p, Name(px, "blogpenx"), s.auxPenOn ? 1 : 0);
        WritePen(p, px, "logpenx", s.auxPen, kPen | kPenColor | kPenWidth);
    }
    WritePen(p, px, "logpen", s.pen,
             (g.values & kPen) ? (kPen | kPenColor | kPenWidth) : (g.values & (kPenColor | kPenWidth)));
    if (g.values & kPointLen)
        WriteDword(p, QStringLiteral("POINT_len"), std::uint32_t(s.pointLength));
    if (g.values & kBrush) {
        WriteDword(p, Name(px, "bBrush"), s.brushOn ? 1 : 0);
        WriteDword(p, Name(px, "logbrush.lbColor"), s.brushColor);
    }
    if (g.values & kArrowPair) {
        WriteDword(p, Name(px, "arrow1"), std::uint32_t(s.arrow1));
        WriteDword(p, Name(px, "arrow2"), std::uint32_t(s.arrow2));
    }
    if (g.values & kArrowOne)
        WriteDword(p, Name(px, "arrow"), std::uint32_t(s.arrow1));
    if (g.values & kLabel)
        WriteDword(p, Name(px, "label"), s.label);
    if (g.values & kLabelPos)
        WriteDword(p, Name(px, "labelpos"), s.labelPos);
}

QFont MenuFont() {
    return QGuiApplication::font();
}

int MenuFontPixelHeight() {
    const QFontMetrics m(MenuFont());
    return std::max(1, m.height());
}

int MenuFontPoints() {
    const QFont f = MenuFont();
    if (f.pointSizeF() > 0)
        return int(std::lround(f.pointSizeF()));
    return std::max(1, MulDiv(f.pixelSize(), 72, Options().dpiY));
}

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

void CreateLabelFonts() {
    MeasureOptions& o = Options();
    QString face = QGuiApplication::font().family();
    if (face.isEmpty())
        face = o.labelFace;
    QFont font(face);
    font.setPixelSize(std::max(1, MulDiv(o.labelFontSize, o.dpiY, 72)));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    o.labelFont = font;
}

void LoadMeasureFiles() {
    LoadLengthUnits();
    LoadCustomObjectTypes();
    LoadCustomColumns();
    LoadCustomRows();
    LoadCustomCalculations();
    LoadColumnPresets();

    MeasureOptions& o = Options();
    o.labelFace = MenuFont().family();
    for (const GroupSpec& g : kGroups)
        o.style(g.group) = DefaultStyle(g);
    o.scaleBar = ScaleBarDefaults{};
    o.text = TextDefaults{};
    o.text.font.height = -2 * MenuFontPixelHeight();
    o.text.font.face = o.labelFace;
    o.decimals = 2;
    o.showAllAngle = false;
    o.drawSizeUnit = true;
    o.labelFontSize = std::clamp(MenuFontPoints() * 125 / 100, 4, 144);
    o.labelColor = 0x0000FF;
    o.labelName = true;
    o.autoName = true;
    o.cursorMode = 0;
    o.hideMoving = false;
    o.showSubobj = true;
    o.autoHilight = true;
    CreateLabelFonts();
    BuildDefaultColumnLayout(Measure().columns, MeasureLists(), o.dpiX);
}

void LoadMeasureSettings() {
    MeasureManager& m = Measure();
    if (!m.key)
        return;
    const Profile& p = *m.key;
    MeasureOptions& o = Options();
    o.hideMoving = DwordOr(p, QStringLiteral("HideMoving"), 0) != 0;
    o.showSubobj = DwordOr(p, QStringLiteral("ShowSubobj"), 1) != 0;
    for (const GroupSpec& g : kGroups)
        ReadGroup(p, g, o.style(g.group));

    ScaleBarDefaults& sb = o.scaleBar;
    sb.penStyle = 0;
    if (auto v = Dword(p, QStringLiteral("SCALEBAR_logpen.lopnWidth.x.Percent"))) {
        const int w = int(std::int32_t(*v));
        sb.widthPercent = (w >= 25 && w <= 400) ? w : 100;
    }
    sb.penColor = DwordOr(p, QStringLiteral("SCALEBAR_logpen.lopnColor"), sb.penColor);
    if (auto v = Dword(p, QStringLiteral("SCALEBAR_fontsizePercent")))
        sb.fontSizePercent = int(std::clamp<std::uint32_t>(*v, 25, 400));
    sb.textColor = DwordOr(p, QStringLiteral("SCALEBAR_color"), sb.textColor);
    sb.bkColor = DwordOr(p, QStringLiteral("SCALEBAR_bkcolor"), sb.bkColor);
    sb.bkMode = int(DwordOr(p, QStringLiteral("SCALEBAR_bkmode"), std::uint32_t(sb.bkMode)));
    if (auto v = Dword(p, QStringLiteral("SCALEBAR_fnWeight")))
        sb.fontWeight = int(std::min<std::uint32_t>(*v, 2));
    if (auto v = Dword(p, QStringLiteral("SCALEBAR_rotate")))
        sb.rotate = ClampSigned(*v, 0, 3);

    TextDefaults& t = o.text;
    if (auto v = Dword(p, QStringLiteral("TEXT_bPen")))
        t.penOn = *v != 0;
    ReadPen(p, "TEXT_", "logpen", t.pen, 0, kPen | kPenColor | kPenWidth);
    if (auto v = Dword(p, QStringLiteral("TEXT_bBrush")))
        t.brushOn = *v != 0;
    t.brush.lbColor = DwordOr(p, QStringLiteral("TEXT_logbrush.lbColor"), t.brush.lbColor);
    if (auto v = Dword(p, QStringLiteral("TEXT_logfont.lfHeight"))) {
        const long long h = std::int32_t(*v);
        const long long mag = h < 0 ? -h : h;
        t.font.height = mag < 4 ? -4 : (mag > 144 ? -144 : int(h));
    }
    if (auto v = Dword(p, QStringLiteral("TEXT_logfont.lfWeight")))
        t.font.weight = (*v == 400 || *v == 700) ? int(*v) : 400;
    if (auto v = Dword(p, QStringLiteral("TEXT_logfont.lfItalic")))
        t.font.italic = std::uint8_t(*v & 0xFF);
    const QString face = p.GetString(Section(), QStringLiteral("TEXT_logfont.lfFaceName"));
    t.font.face = face.isEmpty() ? o.labelFace : CutText(face, 31);
    t.color = DwordOr(p, QStringLiteral("TEXT_color"), t.color);
    if (auto v = Dword(p, QStringLiteral("TEXT_format")))
        t.format = *v <= 2 ? int(*v) : 1;

    o.autoHilight = DwordOr(p, QStringLiteral("AutoHilight"), 1) != 0;
    if (auto v = Dword(p, QStringLiteral("Decimal")))
        o.decimals = ClampSigned(*v, 0, 6);
    o.showAllAngle = DwordOr(p, QStringLiteral("ShowAllAngle"), 0) != 0;
    o.drawSizeUnit = DwordOr(p, QStringLiteral("DrawSize_Unit"), 1) != 0;
    if (auto v = Dword(p, QStringLiteral("Label_FontSize")))
        o.labelFontSize = ClampSigned(*v, 4, 144);
    CreateLabelFonts();
    o.labelColor = DwordOr(p, QStringLiteral("Label_Color"), o.labelColor);
    o.labelName = DwordOr(p, QStringLiteral("Label_Name"), 1) != 0;
    o.autoName = DwordOr(p, QStringLiteral("Auto_Name"), 1) != 0;
    if (auto v = Dword(p, QStringLiteral("Cursor")))
        o.cursorMode = ClampSigned(*v, 0, 3);

    MeasureColumnTable copy = m.columns;
    if (LoadColumnLayout(copy, p, Section(), MeasureLists(), o.dpiX))
        m.columns = copy;
    UpdateColumnCaptions(m.columns, MeasureLists());
}

void SaveMeasureSettings() {
    MeasureManager& m = Measure();
    if (!m.key)
        return;
    Profile& p = *m.key;
    const MeasureOptions& o = Options();
    for (const GroupSpec& g : kGroups)
        WriteGroup(p, g, o.style(g.group));
    const ScaleBarDefaults& sb = o.scaleBar;
    WriteDword(p, QStringLiteral("SCALEBAR_logpen.lopnWidth.x.Percent"), std::uint32_t(sb.widthPercent));
    WriteDword(p, QStringLiteral("SCALEBAR_logpen.lopnColor"), sb.penColor);
    WriteDword(p, QStringLiteral("SCALEBAR_fontsizePercent"), std::uint32_t(sb.fontSizePercent));
    WriteDword(p, QStringLiteral("SCALEBAR_color"), sb.textColor);
    WriteDword(p, QStringLiteral("SCALEBAR_bkcolor"), sb.bkColor);
    WriteDword(p, QStringLiteral("SCALEBAR_bkmode"), std::uint32_t(sb.bkMode));
    WriteDword(p, QStringLiteral("SCALEBAR_fnWeight"), std::uint32_t(sb.fontWeight));
    WriteDword(p, QStringLiteral("SCALEBAR_rotate"), std::uint32_t(sb.rotate));
    const TextDefaults& t = o.text;
    WriteDword(p, QStringLiteral("TEXT_bPen"), t.penOn ? 1 : 0);
    WritePen(p, "TEXT_", "logpen", t.pen, kPen | kPenColor | kPenWidth);
    WriteDword(p, QStringLiteral("TEXT_bBrush"), t.brushOn ? 1 : 0);
    WriteDword(p, QStringLiteral("TEXT_logbrush.lbColor"), t.brush.lbColor);
    WriteDword(p, QStringLiteral("TEXT_logfont.lfHeight"), std::uint32_t(t.font.height));
    WriteDword(p, QStringLiteral("TEXT_logfont.lfWeight"), std::uint32_t(t.font.weight));
    WriteDword(p, QStringLiteral("TEXT_logfont.lfItalic"), t.font.italic);
    p.WriteString(Section(), QStringLiteral("TEXT_logfont.lfFaceName"), CutText(t.font.face, 31));
    WriteDword(p, QStringLiteral("TEXT_color"), t.color);
    WriteDword(p, QStringLiteral("TEXT_format"), std::uint32_t(t.format));
    WriteDword(p, QStringLiteral("AutoHilight"), o.autoHilight ? 1 : 0);
    WriteDword(p, QStringLiteral("Decimal"), std::uint32_t(o.decimals));
    WriteDword(p, QStringLiteral("ShowAllAngle"), o.showAllAngle ? 1 : 0);
    WriteDword(p, QStringLiteral("DrawSize_Unit"), o.drawSizeUnit ? 1 : 0);
    WriteDword(p, QStringLiteral("Label_FontSize"), std::uint32_t(o.labelFontSize));
    WriteDword(p, QStringLiteral("Label_Color"), o.labelColor);
    WriteDword(p, QStringLiteral("Label_Name"), o.labelName ? 1 : 0);
    WriteDword(p, QStringLiteral("Auto_Name"), o.autoName ? 1 : 0);
    WriteDword(p, QStringLiteral("Cursor"), std::uint32_t(o.cursorMode));
    SaveColumnLayout(m.columns, p, Section(), MeasureLists());
    p.Sync();
}

bool InitMeasureModule(const QString& keyPath) {
    MeasureOptions& o = Options();
    int dpiX = 96, dpiY = 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        dpiX = int(std::lround(screen->logicalDotsPerInchX()));
        dpiY = int(std::lround(screen->logicalDotsPerInchY()));
    }
    o.ScaleToDpi(dpiX, dpiY);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%f", 1.0);
    o.decimalSeparator = QLatin1Char(buf[1]);
    TranslateLabelCaptions();
    LoadMeasureFiles();

    MeasureManager& m = Measure();
    m.clipboardMimeType =
        QStringLiteral("application/x-scope-%1").arg(QLatin1String(kMeasureClipboardFormat));

    QString path = keyPath;
    if (path.isEmpty()) {
        QString company = Identity().companyName;
        QString product = Identity().productName;
        if (company.isEmpty())
            company = QCoreApplication::organizationName();
        if (product.isEmpty())
            product = QCoreApplication::applicationName();
        if (company.isEmpty() || product.isEmpty())
            return false;
        path = Profile::ModulePath(company, product, QStringLiteral("layerdll"));
    }
    m.key = std::make_unique<Profile>(path);
    LoadMeasureSettings();
    return true;
}

void RedrawAllLayerSets() {
    for (LayerSet* set : AllLayerSets())
        set->RepaintView();
}

void ApplyDecimals(int decimals) {
    const int d = std::clamp(decimals, 0, 6);
    if (d == Options().decimals)
        return;
    Options().decimals = d;
    BroadcastMeasureEvent(nullptr, MeasureEvent::DecimalsChanged, nullptr);
}

void ApplyLabelFontSize(int points) {
    const int s = std::clamp(points, 4, 144);
    if (s == Options().labelFontSize)
        return;
    Options().labelFontSize = s;
    CreateLabelFonts();
}
