#include "measure/objects/shape.h"

#include "config/display_helpers.h"
#include "image/packed_dib.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <climits>
#include <cmath>

int CommonRecordSize(int version) {
    if (version < 4)
        return 60;
    if (version < 11)
        return 197;
    return 198;
}

void ShapeGeometry::Clear() {
    points.clear();
    innerPoints.clear();
    name.clear();
}

Shape::Shape(int storedKind) : storedKind_(storedKind) {}

Shape::Shape(int storedKind, RECT r) : bounds(r), storedKind_(storedKind) {}

Shape::~Shape() {
    if (Tools().forgetToolShape)
        Tools().forgetToolShape(this);
}

void Shape::SetName(const QString& name) {
    name_ = CutText(name, kShapeNameUnits - 1);
}

void Shape::CopyFrom(const Shape& o) {
    ReleaseData();
    meanIntensity = o.meanIntensity;
    secondMeanIntensity = o.secondMeanIntensity;
    complete = o.complete;
    bounds = o.bounds;
    layer = o.layer;
    storedKind_ = o.storedKind_;
    frameFlag = o.frameFlag;
    pen = o.pen;
    fillFlag = o.fillFlag;
    brush = o.brush;
    labelOffset = o.labelOffset;
    labelType = o.labelType;
    labelPosition = o.labelPosition;
    name_ = o.name_;
    labelRect = QRect();
}

Shape* Shape::Clone(ShapeOwner* target) const {
    std::unique_ptr<Shape> copy = CloneShape();
    Shape* raw = copy.get();
    if (target) {
        target->AddShape(std::move(copy));
        return raw;
    }
    return copy.release();
}

// ---- services ----

double Shape::GetUnitScale() const {
    return UnitScaleFor(layer ? layer->Calibration() : 0.0);
}

bool Shape::IsCalibrated() const {
    return IsCalibration(layer ? layer->Calibration() : 0.0);
}

bool Shape::IsSelected() const {
    return layer && layer->IsShapeSelected(this);
}

void Shape::RedrawView() {
    if (layer)
        layer->RepaintView();
}

void Shape::Invalidate() {
    if (!layer)
        return;
    if (layer->IsVisible())
        layer->RepaintView();
    layer->CallChangeCallback();
}

void Shape::NotifyEvent(MeasureEvent code) {
    const std::int32_t index = layer ? layer->IndexOfShape(this) : -1;
    ShapeChangeInfo info{0, 1, layer ? layer->LayerIndex() : -1, 0, &index};
    if (layer)
        layer->BroadcastShapeEvent(code, info);
}

void Shape::NotifyChanged(bool rowOnly) {
    if (!layer)
        return;
    const std::int32_t index = layer->IndexOfShape(this);
    ShapeChangeInfo info{rowOnly ? 1u : 0u, 1, layer->LayerIndex(), 0, &index};
    layer->NotifyShapeChanged(this, info);
}

ViewMapping Shape::Mapping() const {
    return layer ? layer->Mapping() : ViewMapping{};
}

double Shape::ZoomRatio() const {
    const ViewMapping m = Mapping();
    return m.r2 ? double(m.r1) / double(m.r2) : 1.0;
}

QPoint Shape::ImageToView(PointD p) const {
    const double z = ZoomRatio();
    return QPoint(int(std::lround(p.x * z)), int(std::lround(p.y * z)));
}

// ---- hit tests ----

bool BoxContains(RECT r, POINT p, double minExtent, int penHalf) {
    double l = std::min(r.left, r.right) - penHalf;
    double rr = std::max(r.left, r.right) + penHalf;
    double t = std::min(r.top, r.bottom) - penHalf;
    double b = std::max(r.top, r.bottom) + penHalf;
    if (rr - l < minExtent) {
        const double grow = (minExtent - (rr - l)) / 2;
        l -= grow;
        rr += grow;
    }
    if (b - t < minExtent) {
        const double grow = (minExtent - (b - t)) / 2;
        t -= grow;
        b += grow;
    }
    return p.x >= l && p.x <= rr && p.y >= t && p.y <= b;
}

bool Shape::BoxHit(RECT r, POINT p, bool withPen) const {
    const int penHalf = withPen ? int(pen.lopnWidth.x) / 2 : 0;
    return BoxContains(r, p, Options().hitSize / ZoomRatio(), penHalf);
}

bool Shape::SegmentHit(PointD a, PointD b, POINT p) const {
    const RECT box{LONG(std::floor(std::min(a.x, b.x))), LONG(std::floor(std::min(a.y, b.y))),
                   LONG(std::ceil(std::max(a.x, b.x))), LONG(std::ceil(std::max(a.y, b.y)))};
    if (!BoxHit(box, p))
        return false;
    const double dx = b.x - a.x;
    const double dy = a.y - b.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return false;
    const double cross = dy * (p.x - a.x) + dx * (p.y - a.y);
    const double hit = Options().hitSize / ZoomRatio();
    const double half = pen.lopnWidth.x / 2;
    return cross * cross / len2 <= std::max(hit * hit, half * half);
}

bool Shape::HitTest(POINT p) const {
    return BoxHit(bounds, p);
}

bool Shape::IsInRect(RECT r) const {
    const LONG l = std::min(bounds.left, bounds.right), rr = std::max(bounds.left, bounds.right);
    const LONG t = std::min(bounds.top, bounds.bottom), b = std::max(bounds.top, bounds.bottom);
    const LONG L = std::min(r.left, r.right), R = std::max(r.left, r.right);
    const LONG T = std::min(r.top, r.bottom), B = std::max(r.top, r.bottom);
    return l >= L && rr <= R && t >= T && b <= B;
}

bool Shape::HitTestLabel(QPoint client, int* which) const {
    if (labelRect.isEmpty())
        return false;
    // Win32 rectangles exclude their right and bottom edges.
    const QRect& r = labelRect;
    if (client.x() >= r.left() && client.x() < r.left() + r.width() && client.y() >= r.top() &&
        client.y() < r.top() + r.height()) {
        if (which)
            *which = 0;
        return true;
    }
    return false;
}

static bool IsRectEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// The offset clamp against a limit rectangle; false when nothing of the offset remains. In 64 bits,
// as records may carry coordinates anywhere in the 32-bit range.
static bool ClampAgainst(RECT R, RECT I, POINT* off) {
    if (R.left > R.right)
        std::swap(R.left, R.right);
    if (R.top > R.bottom)
        std::swap(R.top, R.bottom);
    RECT U = R;
    if (!IsRectEmpty(I)) {
        U.left = std::min(R.left, I.left);
        U.top = std::min(R.top, I.top);
        U.right = std::max(R.right, I.right);
        U.bottom = std::max(R.bottom, I.bottom);
    }
    auto clampAxis = [](LONG& d, long long ul, long long ur, long long rl, long long rr) {
        long long v = d;
        const long long lo = std::max(ul - rl, ul - rr);
        if (v < lo)
            v = lo;
        else
            v = std::min({v, ur - rr, ur - rl});
        d = LONG(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    };
    clampAxis(off->x, U.left, U.right, R.left, R.right);
    clampAxis(off->y, U.top, U.bottom, R.top, R.bottom);
    return off->x != 0 || off->y != 0;
}

bool ClampLabelOffset(RECT label, RECT limit, POINT* offset) {
    return ClampAgainst(label, limit, offset);
}

bool Shape::ClampOffset(POINT* offset) const {
    return ClampAgainst(bounds, layer ? layer->ImageRect() : RECT{0, 0, 0, 0}, offset);
}

// ---- handles ----

PointD Shape::GetHandlePoint(int i) const {
    const double l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
    const double cx = l + (r - l) / 2, cy = t + (b - t) / 2;
    switch (i) {
    case 2:
        return {cx, t};
    case 3:
        return {r, t};
    case 4:
        return {r, cy};
    case 5:
        return {r, b};
    case 6:
        return {cx, b};
    case 7:
        return {l, b};
    case 8:
        return {l, cy};
    default:
        return {l, t};
    }
}

void Shape::GetHandleRect(int i, PointD* tl, PointD* br) const {
    const PointD p = GetHandlePoint(i);
    const double h = Options().handleHalfSize / ZoomRatio();
    *tl = {p.x - h, p.y - h};
    *br = {p.x + h, p.y + h};
}

int Shape::HitTestHandle(POINT p, bool handlesShown) const {
    if (!handlesShown) {
        const LONG l = std::min(bounds.left, bounds.right), r = std::max(bounds.left, bounds.right);
        const LONG t = std::min(bounds.top, bounds.bottom), b = std::max(bounds.top, bounds.bottom);
        return (p.x >= l && p.x <= r && p.y >= t && p.y <= b) ? 1 : 0;
    }
    for (int i = 1; i <= GetHandleCount(); ++i) {
        PointD tl, br;
        GetHandleRect(i, &tl, &br);
        if (p.x >= tl.x && p.x <= br.x && p.y >= tl.y && p.y <= br.y)
            return i;
    }
    return 0;
}

Qt::CursorShape Shape::GetHandleCursor(int i) const {
    switch (i) {
    case 1:
    case 5:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    case 4:
    case 8:
        return Qt::SizeHorCursor;
    default:
        return Qt::SizeAllCursor;
    }
}

static bool RowOnlyFor(unsigned flags) {
    return (flags & (kMoveFlagEndDrag | kMoveFlagKeyboard)) == 0;
}

void Shape::Move(POINT offset, unsigned flags) {
    if (offset.x == 0 && offset.y == 0)
        return;
    if (!ClampOffset(&offset))
        return;
    Invalidate();
    bounds.left += offset.x;
    bounds.right += offset.x;
    bounds.top += offset.y;
    bounds.bottom += offset.y;
    Invalidate();
    NotifyChanged(RowOnlyFor(flags));
}

void Shape::MoveHandle(int i, POINT p, unsigned flags) {
    const RECT img = layer ? layer->ImageRect() : RECT{0, 0, 0, 0};
    p.x = std::max(std::min(p.x, img.right), img.left);
    p.y = std::max(std::min(p.y, img.bottom), img.top);
    RECT r = bounds;
    switch (i) {
    case 2:
        r.top = p.y;
        break;
    case 3:
        r.right = p.x;
        r.top = p.y;
        break;
    case 4:
        r.right = p.x;
        break;
    case 5:
        r.right = p.x;
        r.bottom = p.y;
        break;
    case 6:
        r.bottom = p.y;
        break;
    case 7:
        r.left = p.x;
        r.bottom = p.y;
        break;
    case 8:
        r.left = p.x;
        break;
    default:
        r.left = p.x;
        r.top = p.y;
        break;
    }
    const bool same =
        r.left == bounds.left && r.top == bounds.top && r.right == bounds.right && r.bottom == bounds.bottom;
    if (!same) {
        Invalidate();
        bounds = r;
        Invalidate();
    }
    NotifyChanged(RowOnlyFor(flags));
}

void Shape::MoveLabel(POINT offset, int which) {
    if (which != 0 || labelRect.isEmpty())
        return;
    const ViewMapping m = Mapping();
    const double z = ZoomRatio();
    const RECT img = layer ? layer->ImageRect() : RECT{0, 0, 0, 0};
    const RECT limit{LONG(img.left * z) + m.originX, LONG(img.top * z) + m.originY,
                     LONG(img.right * z) + m.originX, LONG(img.bottom * z) + m.originY};
    const RECT label{labelRect.left(), labelRect.top(), labelRect.left() + labelRect.width(),
                     labelRect.top() + labelRect.height()};
    if (!ClampAgainst(label, limit, &offset))
        return;
    Invalidate();
    labelOffset.x += offset.x;
    labelOffset.y += offset.y;
    Invalidate();
}

bool Shape::SetCoordinate(int i, POINT p) {
    RECT r = bounds;
    if (i == 0) {
        r.left = p.x;
        r.top = p.y;
    } else if (i == 1) {
        r.right = p.x;
        r.bottom = p.y;
    } else {
        return false;
    }
    if (r.left == bounds.left && r.top == bounds.top && r.right == bounds.right && r.bottom == bounds.bottom)
        return false;
    Invalidate();
    bounds = r;
    Invalidate();
    NotifyChanged(false);
    return true;
}

void Shape::Translate(int dx, int dy) {
    bounds.left -= dx;
    bounds.right -= dx;
    bounds.top -= dy;
    bounds.bottom -= dy;
}

void Shape::GetGeometry(ShapeGeometry& out) const {
    GetDisplayName(&out.name);
}

// ---- record ----

bool Shape::Serialize(ByteWriter& out, int ox, int oy) const {
    out.U32(GetSerializedSize());
    out.I32(storedKind_);
    out.I32(bounds.left - ox);
    out.I32(bounds.top - oy);
    out.I32(bounds.right - ox);
    out.I32(bounds.bottom - oy);
    out.I32(frameFlag);
    out.I32(std::int32_t(pen.lopnStyle));
    out.I32(pen.lopnWidth.x);
    out.I32(pen.lopnWidth.y);
    out.U32(pen.lopnColor);
    out.I32(fillFlag);
    out.U32(brush.lbStyle);
    out.U32(brush.lbColor);
    out.U32(std::uint32_t(brush.lbHatch));
    out.U8(labelType);
    out.I32(labelOffset.x);
    out.I32(labelOffset.y);
    out.Utf16Field(name_, kShapeNameUnits);
    out.U8(labelPosition);
    return true;
}

bool Shape::Deserialize(ByteReader& in, std::uint32_t, int version) {
    ReleaseData();
    if (version < kRecordVersionMin || version > kRecordVersion) {
        in.Fail();
        return false;
    }
    RECT r{};
    std::int32_t frame = 0, style = 0, fill = 0;
    LOGPEN p;
    std::uint32_t bStyle = 0, bColor = 0, hatch = 0;
    in.I32(&r.left);
    in.I32(&r.top);
    in.I32(&r.right);
    in.I32(&r.bottom);
    in.I32(&frame);
    in.I32(&style);
    in.I32(&p.lopnWidth.x);
    in.I32(&p.lopnWidth.y);
    in.U32(&p.lopnColor);
    in.I32(&fill);
    in.U32(&bStyle);
    in.U32(&bColor);
    in.U32(&hatch);
    std::uint8_t lType = labelType, lPos = labelPosition;
    POINT lOff = labelOffset;
    QString nm = name_;
    if (version >= 4) {
        in.U8(&lType);
        in.I32(&lOff.x);
        in.I32(&lOff.y);
        in.Utf16Field(&nm, kShapeNameUnits);
    }
    if (version >= 11)
        in.U8(&lPos);
    if (!in.ok())
        return false;
    // Take the fields only once the whole common part was there.
    bounds = r;
    frameFlag = frame;
    p.lopnStyle = UINT(style);
    pen = p;
    fillFlag = fill;
    brush = LOGBRUSH{bStyle, bColor, hatch};
    labelType = lType;
    labelOffset = lOff;
    SetName(nm);
    labelPosition = lPos;
    complete = true;
    return true;
}

// ---- names and labels ----

int Shape::GetAutoNameIndex() const {
    switch (GetObjectKind()) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
    case 19:
        return 3;
    case 3:
        return 4;
    case 5:
        return 5;
    case 6:
        return 6;
    case 8:
    case 14:
        return 7;
    case 9:
        return 8;
    case 10:
        return 9;
    case 11:
        return 10;
    case 12:
        return 11;
    case 13:
        return 12;
    case 16:
    case 17:
        return 13;
    case 20:
        return 14;
    case 21:
        return 15;
    case 22:
        return 16;
    case 23:
        return 17;
    default:
        return 0;
    }
}

static const char* AutoNamePrefix(int index) {
    static const char* prefixes[] = {"",  "Pt", "A",  "L",  "R",  "E",  "Py", "P",  "V",
                                     "C", "Ar", "An", "Tc", "Cv", "Pd", "Ch", "Ph", "Fr"};
    return (index >= 0 && index < 18) ? prefixes[index] : "";
}

bool Shape::GetDisplayName(QString* out) const {
    if (!name_.isEmpty()) {
        *out = name_;
        return true;
    }
    const int index = GetAutoNameIndex();
    if (!Options().autoName || index == 0) {
        out->clear();
        return false;
    }
    int n = 1;
    if (layer) {
        for (const Shape* s : layer->ShapesInOrder()) {
            if (s == this)
                break;
            if (s->GetAutoNameIndex() == index)
                ++n;
        }
    }
    *out = QStringLiteral("%1%2").arg(QLatin1String(AutoNamePrefix(index))).arg(n);
    return true;
}

bool Shape::IsNameShown() const {
    if (GetObjectKind() == 7 || labelType == 0)
        return false;
    if (!Options().hideMoving)
        return true;
    const ToolState& tools = Tools();
    if (tools.isToolShape && tools.isToolShape(this))
        return false;
    if (tools.isSelectDragging && tools.isSelectDragging() && IsSelected())
        return false;
    return true;
}

bool Shape::GetValueText(QString* text) const {
    text->clear();
    return false;
}

bool Shape::BuildLabelText(QString* text) const {
    text->clear();
    if (Options().labelName) {
        if (labelType == 11) {
            GetDisplayName(text);
            return !text->isEmpty();
        }
        if (IsNameShown())
            GetDisplayName(text);
    }
    QString value;
    if (IsValueShown() && GetValueText(&value) && !value.isEmpty()) {
        if (!text->isEmpty())
            *text += QLatin1Char('=');
        *text += value;
    }
    return !text->isEmpty();
}

int Shape::GetLabelAnchor(QPoint*) const {
    return 0;
}

QRect Shape::PlaceLabel(QPoint a, int code, QSize s) {
    const int w = s.width(), h = s.height();
    const int ax = a.x(), ay = a.y();
    switch (code) {
    case 1:
        return QRect(QPoint(ax, ay), QPoint(ax + w, ay + h) - QPoint(1, 1));
    case 2:
        return QRect(QPoint(ax - w, ay), QPoint(ax, ay + h) - QPoint(1, 1));
    case 3:
        return QRect(QPoint(ax - w / 2, ay), QPoint(ax + w / 2, ay + h) - QPoint(1, 1));
    case 4:
        return QRect(QPoint(ax, ay - h), QPoint(ax + w, ay) - QPoint(1, 1));
    case 5:
        return QRect(QPoint(ax - w, ay - h), QPoint(ax, ay) - QPoint(1, 1));
    case 6:
        return QRect(QPoint(ax - w / 2, ay - h), QPoint(ax + w / 2, ay) - QPoint(1, 1));
    case 7:
        return QRect(QPoint(ax, ay - h / 2), QPoint(ax + w, ay + h / 2) - QPoint(1, 1));
    case 8:
        return QRect(QPoint(ax - w, ay - h / 2), QPoint(ax, ay + h / 2) - QPoint(1, 1));
    case 9:
        return QRect(QPoint(ax - w / 2, ay - h / 2), QPoint(ax + w / 2, ay + h / 2) - QPoint(1, 1));
    default:
        return QRect();
    }
}

int Shape::AlignmentOf(int code) {
    int h = Qt::AlignLeft;
    if (code == 2 || code == 5 || code == 8)
        h = Qt::AlignRight;
    else if (code == 3 || code == 6 || code == 9)
        h = Qt::AlignHCenter;
    int v = Qt::AlignTop;
    if (code >= 4 && code <= 6)
        v = Qt::AlignBottom;
    else if (code >= 7)
        v = Qt::AlignVCenter;
    return h | v;
}

static const QFont& LabelFontFor(const ShapeOwner* layer) {
    if (layer && layer->ExportFont())
        return *layer->ExportFont();
    return Options().labelFont;
}

// The text of the name label: the single label, or the name alone beside separate annotations.
static bool NameLabelText(const Shape& s, QString* text) {
    if (s.HasSingleLabel()) {
        if (!((Options().labelName && s.IsNameShown()) || s.IsValueShown()))
            return false;
        return s.BuildLabelText(text);
    }
    if (!(Options().labelName && s.IsNameShown()))
        return false;
    return s.GetDisplayName(text);
}

void Shape::LayoutLabels(const QFontMetrics& metrics) {
    labelRect = QRect();
    ResetValueLabelRects();
    QString text;
    if (NameLabelText(*this, &text)) {
        QPoint anchor;
        const int code = GetLabelAnchor(&anchor);
        if (code != 0) {
            const QSize size = metrics.size(Qt::TextSingleLine, text);
            if (size.width() >= 1) {
                const ViewMapping m = Mapping();
                labelRect = PlaceLabel(anchor, code, size).translated(m.originX, m.originY);
            }
        }
    }
    // Annotations lay themselves out without a painter.
    if (!HasSingleLabel() && IsValueShown()) {
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&scratch);
        p.setFont(LabelFontFor(layer));
        DrawValueLabels(p, true, false);
    }
}

void Shape::DrawLabel(QPainter& painter, bool exportMode) {
    QString text;
    if (NameLabelText(*this, &text)) {
        QPoint anchor;
        const int code = GetLabelAnchor(&anchor);
        if (code != 0) {
            painter.save();
            painter.setFont(LabelFontFor(layer));
            const QSize size = painter.fontMetrics().size(Qt::TextSingleLine, text);
            if (size.width() >= 1) {
                const QRect r = PlaceLabel(anchor, code, size);
                const COLORREF c = Options().labelColor;
                painter.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
                painter.drawText(r, AlignmentOf(code) | Qt::TextSingleLine, text);
                if (IsSelected() && !exportMode) {
                    QPen frame(QColor(0, 0, 255));
                    frame.setStyle(Qt::DotLine);
                    frame.setWidth(0);
                    painter.setPen(frame);
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(r);
                }
            }
            painter.restore();
        }
    }
    if (!HasSingleLabel() && IsValueShown())
        DrawValueLabels(painter, false, exportMode);
}

void Shape::DrawValueLabels(QPainter&, bool, bool) {}

void Shape::DrawHandles(QPainter& painter) const {
    const int h = Options().handleHalfSize;
    const double z = ZoomRatio();
    std::vector<QPoint> drawn;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    for (int i = 1; i <= GetHandleCount(); ++i) {
        const PointD p = GetHandlePoint(i);
        const QPoint v(int(p.x * z), int(p.y * z));
        // Inverting twice would erase the mark.
        if (std::find(drawn.begin(), drawn.end(), v) != drawn.end())
            continue;
        drawn.push_back(v);
        // The stroked outline covers x - h .. x + h, as the filled-less square (x - h, y - h,
        // x + h + 1, y + h + 1) does.
        painter.drawRect(QRect(v.x() - h, v.y() - h, 2 * h, 2 * h));
    }
    painter.restore();
}

// ---- pens ----

double Shape::GetZoomedPenWidth() const {
    if (pen.lopnWidth.x <= 0)
        return 1.0;
    return std::max(1.0, pen.lopnWidth.x * ZoomRatio());
}

QPen Shape::CreateZoomedPen() const {
    const ViewMapping m = Mapping();
    const int width = MulDiv(pen.lopnWidth.x, m.r1, m.r2 ? m.r2 : 1);
    const COLORREF c = pen.lopnColor;
    QPen p(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    p.setStyle(PenStyleFromGdi(int(pen.lopnStyle)));
    if (width > 1) {
        p.setWidth(width);
        p.setCapStyle(Qt::FlatCap);
    } else {
        p.setWidth(0);
    }
    return p;
}

// ---- shared statistics ----

static std::vector<double> Collect(int n, const std::function<bool(int, double*)>& get) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        double x = 0;
        if (get(i, &x))
            v.push_back(x);
    }
    return v;
}

bool Shape::GetMeanSegmentLength(double* v) const {
    return MeanOf(Collect(GetSegmentCount(), [this](int i, double* x) { return GetSegmentLength(i, x); }), v);
}

bool Shape::GetMeanVertexAngle(double* v) const {
    return MeanOf(Collect(GetVertexAngleCount(), [this](int i, double* x) { return GetVertexAngle(i, x); }),
                  v);
}

bool Shape::GetSegmentLengthDeviation(double* v) const {
    return SampleDeviationOf(
        Collect(GetSegmentCount(), [this](int i, double* x) { return GetSegmentLength(i, x); }), v);
}

bool Shape::GetVertexAngleDeviation(double* v) const {
    return SampleDeviationOf(
        Collect(GetVertexAngleCount(), [this](int i, double* x) { return GetVertexAngle(i, x); }), v);
}

// ---- formatters ----

static bool Put(QString* t, const QString& s) {
    *t = s;
    return true;
}

static bool None(QString* t) {
    t->clear();
    return false;
}

bool Shape::FormatPairOrSingle(bool hasPair, double a, double b, bool hasSingle, double single,
                               QString* t) const {
    if (hasPair)
        return Put(t, FormatPair(a, b));
    if (hasSingle)
        return Put(t, FormatSingle(single));
    return None(t);
}

bool Shape::FormatArea(QString* t) const {
    double a = 0, b = 0, s = 0;
    const bool pair = GetAreaPair(&a, &b);
    const bool single = !pair && GetArea(&s);
    return FormatPairOrSingle(pair, a, b, single, s, t);
}

bool Shape::FormatFirstArea(QString* t) const {
    double a = 0, b = 0;
    if (GetAreaPair(&a, &b) || GetArea(&a))
        return Put(t, FormatSingle(a));
    return None(t);
}

bool Shape::FormatSecondArea(QString* t) const {
    double a = 0, b = 0;
    if (GetAreaPair(&a, &b))
        return Put(t, FormatSingle(b));
    return None(t);
}

bool Shape::FormatLength(QString* t) const {
    double a = 0, b = 0;
    if (!GetLength(&a))
        return None(t);
    if (GetSecondLength(&b))
        return Put(t, FormatPair(a, b));
    return Put(t, FormatSingle(a));
}

bool Shape::FormatAngle(QString* t) const {
    const double f = AngleUnitFactor(CurrentAngleUnit());
    double a = 0, b = 0;
    if (!GetAngle(&a))
        return None(t);
    if (GetSecondAngle(&b))
        return Put(t, FormatPair(a * f, b * f));
    return Put(t, FormatSingle(a * f));
}

bool Shape::FormatEndPoint1(QString* t) const {
    PointD p;
    return GetEndPoint1(&p) ? Put(t, FormatPoint(p.x, p.y)) : None(t);
}

bool Shape::FormatEndPoint2(QString* t) const {
    PointD p;
    return GetEndPoint2(&p) ? Put(t, FormatPoint(p.x, p.y)) : None(t);
}

bool Shape::FormatCenter(QString* t) const {
    PointD p;
    return GetCenter(&p) ? Put(t, FormatPoint(p.x, p.y)) : None(t);
}

bool Shape::FormatRadius(QString* t) const {
    double a = 0, b = 0, s = 0;
    const bool pair = GetRadiusPair(&a, &b);
    const bool single = !pair && GetRadius(&s);
    return FormatPairOrSingle(pair, a, b, single, s, t);
}

bool Shape::FormatDiameter(QString* t) const {
    double a = 0, b = 0, s = 0;
    const bool pair = GetRadiusPair(&a, &b);
    const bool single = !pair && GetRadius(&s);
    return FormatPairOrSingle(pair, 2 * a, 2 * b, single, 2 * s, t);
}

bool Shape::FormatFirstRadius(QString* t) const {
    double a = 0, b = 0;
    if (GetRadiusPair(&a, &b) || GetRadius(&a))
        return Put(t, FormatSingle(a));
    return None(t);
}

bool Shape::FormatSecondRadius(QString* t) const {
    double a = 0, b = 0;
    return GetRadiusPair(&a, &b) ? Put(t, FormatSingle(b)) : None(t);
}

bool Shape::FormatFirstDiameter(QString* t) const {
    double a = 0, b = 0;
    if (GetRadiusPair(&a, &b) || GetRadius(&a))
        return Put(t, FormatSingle(2 * a));
    return None(t);
}

bool Shape::FormatSecondDiameter(QString* t) const {
    double a = 0, b = 0;
    return GetRadiusPair(&a, &b) ? Put(t, FormatSingle(2 * b)) : None(t);
}

bool Shape::FormatDistance(QString* t) const {
    double v = 0;
    return GetDistance(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool Shape::FormatWidth(QString* t) const {
    double v = 0;
    return GetWidth(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool Shape::FormatHeight(QString* t) const {
    double v = 0;
    return GetHeight(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool Shape::FormatEccentricity(QString* t) const {
    double v = 0;
    return GetEccentricity(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool Shape::FormatMeanSegmentLength(QString* t) const {
    double v = 0;
    return GetMeanSegmentLength(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool Shape::FormatMeanVertexAngle(QString* t) const {
    double v = 0;
    return GetMeanVertexAngle(&v) ? Put(t, FormatSingle(v * AngleUnitFactor(CurrentAngleUnit()))) : None(t);
}

bool Shape::FormatLengthDeviation(QString* t) const {
    double v = 0;
    return GetSegmentLengthDeviation(&v) ? Put(t, FormatSingle(v)) : None(t);
}

bool Shape::FormatAngleDeviation(QString* t) const {
    double v = 0;
    return GetVertexAngleDeviation(&v) ? Put(t, FormatSingle(v * AngleUnitFactor(CurrentAngleUnit())))
                                       : None(t);
}

static bool PutRatio(QString* t, double v) {
    return std::isfinite(v) ? Put(t, FormatSingle(v)) : None(t);
}

bool Shape::FormatHollowness(QString* t) const {
    const int k = GetObjectKind();
    double a = 0, b = 0;
    if ((k != 21 && k != 22) || !GetAreaPair(&a, &b))
        return None(t);
    return PutRatio(t, std::min(a, b) * 100 / std::max(a, b));
}

bool Shape::FormatProfileDegree(QString* t) const {
    double a = 0, b = 0;
    if (GetObjectKind() != 20 || !GetLength(&a) || !GetSecondLength(&b))
        return None(t);
    return PutRatio(t, (std::max(a, b) - std::min(a, b)) * 100 / std::max(a, b));
}

bool Shape::FormatFlatnessRatio(QString* t) const {
    double a = 0, b = 0;
    if (GetObjectKind() != 23 || !GetLength(&a) || !GetSecondLength(&b))
        return None(t);
    return PutRatio(t, a / b);
}

bool Shape::FormatEdgeCount(QString* t) const {
    if (GetObjectKind() != 6)
        return None(t);
    return Put(t, QString::number(unsigned(GetSegmentCount())));
}

bool Shape::FormatSegmentCount(QString* t) const {
    const int k = GetObjectKind();
    if (k != 17 && k != 19)
        return None(t);
    return Put(t, QString::number(unsigned(GetSegmentCount())));
}

bool Shape::FormatTotalLength(QString* t) const {
    const int k = GetObjectKind();
    if (k != 16 && k != 17 && k != 19)
        return None(t);
    return FormatLength(t);
}

bool Shape::FormatPerimeter(QString* t) const {
    switch (GetObjectKind()) {
    case 3:
    case 5:
    case 6:
    case 13:
    case 21:
    case 22:
        return FormatLength(t);
    default:
        return None(t);
    }
}

bool Shape::FormatMeanIntensity(QString* t, bool useCache) {
    if (useCache && meanIntensity >= 0) {
        if (secondMeanIntensity >= 0)
            return Put(t, FormatPair(meanIntensity, secondMeanIntensity));
        return Put(t, FormatSingle(meanIntensity));
    }
    double first = 0;
    if (!GetMeanIntensity(&first))
        return None(t);
    meanIntensity = first;
    double second = 0;
    if (GetSecondMeanIntensity(&second)) {
        secondMeanIntensity = second;
        return Put(t, FormatPair(first, second));
    }
    return Put(t, FormatSingle(first));
}

bool Shape::FormatColumn(int code, QString* t, bool useCache) {
    switch (code) {
    case 1:
        return GetDisplayName(t);
    case 2:
        return FormatCenter(t);
    case 3:
        return FormatDiameter(t);
    case 4:
        return FormatArea(t);
    case 5:
        return FormatLength(t);
    case 6:
        return FormatAngle(t);
    case 7:
        return FormatEndPoint1(t);
    case 8:
        return FormatEndPoint2(t);
    case 9:
        return FormatDistance(t);
    case 10:
        return FormatWidth(t);
    case 11:
        return FormatHeight(t);
    case 12:
        return FormatEccentricity(t);
    case 13:
        return FormatMeanVertexAngle(t);
    case 14:
        return FormatMeanSegmentLength(t);
    case 15:
        return FormatLengthDeviation(t) || FormatAngleDeviation(t);
    case 16:
        return FormatRadius(t);
    case 17:
        return FormatHollowness(t);
    case 18:
        return FormatProfileDegree(t);
    case 19:
        return FormatFlatnessRatio(t);
    case 20:
        return FormatPerimeter(t);
    case 21:
        return FormatTotalLength(t);
    case 22:
        return FormatSegmentCount(t);
    case 23:
        return FormatEdgeCount(t);
    case 24:
        if (!layer || !layer->Image())
            return None(t);
        return FormatMeanIntensity(t, useCache);
    default:
        return None(t);
    }
}

// ---- row builders ----

static QString OrNA(bool ok, const QString& text) {
    return ok ? text : QStringLiteral("NA");
}
static QString Tr(const char* key) {
    return lngx_string(key);
}

void Shape::AddLengthRow(MeasureResults& r, const QString& caption) const {
    QString t;
    const bool ok = FormatLength(&t);
    r.AddRow(caption, OrNA(ok, t), 0);
}

void Shape::AddAreaRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatArea(&t);
    r.AddRow(Tr("ids_sheet4"), OrNA(ok, t), 1);
}

void Shape::AddAngleRows(MeasureResults& r) const {
    if (!Options().showAllAngle) {
        QString t;
        const bool ok = FormatAngle(&t);
        r.AddRow(Tr("ids_angle"), OrNA(ok, t), 2);
        return;
    }
    double a = 0, b = 0;
    const bool has = GetAngle(&a);
    const bool pair = has && GetSecondAngle(&b);
    static const char* keys[3] = {"ids_angle0", "ids_angle1", "ids_angle2"};
    for (int u = 0; u < 3; ++u) {
        const double f = AngleUnitFactor(u);
        const QString caption = QStringLiteral("%1 (%2)").arg(Tr("ids_angle"), Tr(keys[u]));
        QString value = QStringLiteral("NA");
        if (has)
            value = pair ? FormatPair(a * f, b * f) : FormatSingle(a * f);
        r.AddRow(caption, value, 2);
    }
}

void Shape::AddWidthRow(MeasureResults& r) const {
    const int w = std::abs(bounds.right - bounds.left);
    r.AddRow(Tr("ids_width"), IsCalibrated() ? FormatSingle(w / GetUnitScale()) : QString::number(w), 4);
}

void Shape::AddHeightRow(MeasureResults& r) const {
    const int h = std::abs(bounds.bottom - bounds.top);
    r.AddRow(Tr("ids_height"), IsCalibrated() ? FormatSingle(h / GetUnitScale()) : QString::number(h), 5);
}

void Shape::AddPixelPointRow(MeasureResults& r, const QString& caption, POINT p) const {
    if (!IsCalibrated()) {
        r.AddRow(caption, QStringLiteral("(%1, %2)").arg(p.x).arg(p.y), 12);
        return;
    }
    const double s = GetUnitScale();
    r.AddRow(caption, FormatPoint(p.x / s, p.y / s), 12);
}

void Shape::AddPointRow(MeasureResults& r, const QString& caption, PointD p) const {
    const double s = IsCalibrated() ? GetUnitScale() : 1.0;
    r.AddRow(caption, FormatPoint(p.x / s, p.y / s), 13);
}

void Shape::AddCenterRow(MeasureResults& r, const QString& caption) const {
    QString t;
    const bool ok = FormatCenter(&t);
    r.AddRow(caption, OrNA(ok, t), 6);
}

void Shape::AddRadiusRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatRadius(&t);
    r.AddRow(Tr("ids_radius"), OrNA(ok, t), 7);
}

void Shape::AddDiameterRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatDiameter(&t);
    r.AddRow(Tr("ids_sheet3"), OrNA(ok, t), 8);
}

void Shape::AddEccentricityRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatEccentricity(&t);
    r.AddRow(Tr("ids_ecce"), OrNA(ok, t), 9);
}

void Shape::AddDistanceRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatDistance(&t);
    r.AddRow(Tr("ids_sheet9"), OrNA(ok, t), 10);
}

void Shape::AddSlopeRow(MeasureResults& r, int dx, int dy) const {
    QString value;
    if (dy == 0)
        value = FormatSingle(0.0);
    else if (dx == 0)
        value = QStringLiteral("NA");
    else
        value = FormatSingle(-(double(dy) / double(dx)));
    r.AddRow(Tr("ids_slope"), value, 3);
}

void Shape::AddLastSegmentRow(MeasureResults& r, const QString& caption) const {
    double v = 0;
    const bool ok = GetSegmentLength(-1, &v);
    r.AddRow(caption, ok ? FormatSingle(v) : QStringLiteral("NA"), 14);
}

void Shape::AddSegmentCountRow(MeasureResults& r, const QString& caption) const {
    const int k = GetObjectKind();
    if (k != 17 && k != 19)
        return;
    r.AddRow(caption, QString::number(unsigned(GetSegmentCount())), 24);
}

void Shape::AddVertexAngleListRow(MeasureResults& r) const {
    r.AddObjectRow(this, Tr("ids_angle"), 16);
}

void Shape::AddMeanSegmentRow(MeasureResults& r, const QString& caption) const {
    QString t;
    const bool ok = FormatMeanSegmentLength(&t);
    r.AddRow(caption, OrNA(ok, t), 17);
}

void Shape::AddMeanVertexAngleRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatMeanVertexAngle(&t);
    r.AddRow(Tr("ids_avgang"), OrNA(ok, t), 18);
}

void Shape::AddLengthDeviationRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatLengthDeviation(&t);
    r.AddRow(Tr("ids_starddev"), OrNA(ok, t), 22);
}

void Shape::AddAngleDeviationRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatAngleDeviation(&t);
    r.AddRow(Tr("ids_starddev"), OrNA(ok, t), 22);
}

void Shape::AddHollownessRow(MeasureResults& r) const {
    QString t;
    const bool ok = FormatHollowness(&t);
    r.AddRow(Tr("ids_hollowness"), OrNA(ok, t), 26);
}

void Shape::AddMeanIntensityRow(MeasureResults& r, bool useCache) {
    if (!layer || !layer->Image())
        return;
    QString t;
    const bool ok = FormatMeanIntensity(&t, useCache);
    r.AddRow(Tr("ids_meanintensity"), OrNA(ok, t), 28);
}

void Shape::CollectResults(MeasureResults&, bool) {
    // The custom-column rows come from the scripted columns, which attach themselves later.
}

// ---- property helpers ----

void Shape::AddNameItem(MeasureResults& r) const {
    r.AddTextItem(23, MakeTextCaption(name_, false));
}

void Shape::AddLabelTypeItem(MeasureResults& r) const {
    r.items.push_back({17, PropertyItem::Payload::Values, {GetObjectKind(), int(labelType), 0}, {}, {}});
}

void Shape::AddPenItems(MeasureResults& r, COLORREF def) const {
    r.AddRangeItem(1, pen.lopnWidth.x, 0, 8);
    r.AddColorItem(2, pen.lopnColor, def);
    r.AddRangeItem(3, int(pen.lopnStyle), 0, 4);
}

void Shape::AddFillItems(MeasureResults& r, COLORREF def) const {
    r.AddValueItem(4, fillFlag);
    r.AddColorItem(5, brush.lbColor, def);
}

static int ItemValue(const PropertyItem& item) {
    return item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
}

bool Shape::ApplyPenProperty(const PropertyItem& item) {
    const int v = ItemValue(item);
    switch (item.id) {
    case 1:
        if (pen.lopnWidth.x != v) {
            Invalidate();
            pen.lopnWidth.x = v;
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    case 2:
        if (pen.lopnColor != COLORREF(v)) {
            pen.lopnColor = COLORREF(v);
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    case 3:
        if (pen.lopnStyle != UINT(v)) {
            pen.lopnStyle = UINT(v);
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    default:
        return false;
    }
}

bool Shape::ApplyFillProperty(const PropertyItem& item) {
    const int v = ItemValue(item);
    if (item.id == 4) {
        const BOOL flag = v ? 1 : 0;
        if (fillFlag != flag) {
            fillFlag = flag;
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    }
    if (item.id == 5) {
        if (brush.lbColor != COLORREF(v)) {
            brush.lbColor = COLORREF(v);
            NotifyEvent(MeasureEvent::ShapePropertyChanged);
            Invalidate();
        }
        return true;
    }
    return false;
}

bool Shape::ApplyLabelPosition(const PropertyItem& item) {
    if (item.id != 28)
        return false;
    const std::uint8_t v = ItemValue(item) ? 1 : 0;
    if (labelPosition != v) {
        Invalidate();
        labelPosition = v;
        NotifyEvent(MeasureEvent::ShapePropertyChanged);
        Invalidate();
    }
    return true;
}
