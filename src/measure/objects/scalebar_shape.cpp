/*
 * Implements a scale bar whose geometry is worked out afresh from a few stored values: an anchor,
 * a length in pixels or metres, percentages of the image height, and quarter turns. The shape
 * computes sizes and rectangles, and four role objects made by AdoptRoles use them to report the
 * length, draw, hit-test and edit, and exchange properties. Drawing also leaves the measured label
 * size in textExtent, which TextBox turns back into image pixels for hit-testing and rectangle
 * selection. Until a draw has measured the label, those tests see the bar alone. The record
 * functions write and read the same fields in a fixed order, converting older records on reading.
 */
#include "measure/objects/scalebar_shape.h"
#include "measure/objects/scalebar_shape_roles.h"

#include "config/display_helpers.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/units.h"
#include "sdk/lngx/lngx.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The absolute value makes the height independent of which edge of the rectangle has the larger
// coordinate.
int ImageHeight(const Shape& s) {
    const RECT r = s.LayerImageRect();
    return std::abs(r.bottom - r.top);
}

// A COLORREF keeps red in its lowest byte, so 0x0000FF is red; the channels are taken out one by
// one because QColor's own packed form has the opposite order.
QColor ColorOf(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Sizes stored absolute before version 8 become percentages of this image's height.
std::int32_t PercentOf(std::int32_t stored, int perHeight, int height) {
    // Without an image height there is nothing to scale by, and 100 percent stands in.
    if (height < 1)
        return 100;
    // The inverse of LineWidth and FontPoints. At a height of 1024, a stored width of 8 with
    // perHeight 8 gives 8 * 102400 / 8192 = 100 percent.
    const int pct = MulDiv(stored, 102400, height * perHeight);
    // A result outside 25 to 400 is replaced by 100, not moved to the nearer limit: a width of 1
    // at height 1024 gives 13 and so becomes 100.
    return pct < 25 || pct > 400 ? 100 : pct;
}

// Expects text with a decimal separator; without one the zeros of a whole number such as "100"
// would be cut as well.
QString TrimTrailingZeros(QString t, QChar separator) {
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(separator))
        t.chop(1);
    return t;
}

} // namespace

QString FormatScaleBarLength(double metres) {
    const LengthUnit& unit = LengthUnits()[std::size_t(CurrentLengthUnit())];
    if (unit.unitsPerMetre <= kDblEpsilon || metres <= kDblEpsilon)
        return {};
    double v = unit.unitsPerMetre * metres;
    int shifts = 0;
    // Scales a length below one unit up to its first significant digit, so that the fixed number
    // of decimals is not spent on leading zeros. The count of shifts puts them back below.
    while (v + kDblEpsilon < 1) {
        v *= 10;
        ++shifts;
    }
    const QChar separator = Options().decimalSeparator;
    // At least two decimals also guarantee the separator that TrimTrailingZeros relies on.
    const int decimals = std::max(2, Options().decimals);
    QString text = QString::number(v + kDblEpsilon, 'f', decimals);
    text.replace(QLatin1Char('.'), separator);
    text = TrimTrailingZeros(text, separator);
    if (shifts == 0)
        return text;
    // Example: 0.025 is shifted twice to 2.5 and printed as "2.5"; dropping the separator leaves
    // "25", and one zero (shifts - 1) is put before it, giving "0.025".
    text.remove(separator);
    return QStringLiteral("0") + separator + QString(shifts - 1, QLatin1Char('0')) + text;
}

// The roles in which a Scalebar differs from the defaults.
void Scalebar::AdoptRoles() {
    SetRole(std::make_unique<ScalebarValues>(*this));
    SetRole(std::make_unique<ScalebarEditing>(*this));
    SetRole(std::make_unique<ScalebarDrawing>(*this));
    SetRole(std::make_unique<ScalebarResults>(*this));
}

Scalebar::Scalebar() : Shape(ObjectKind::ScaleBar) {
    AdoptRoles();
}

// The bounds have no extent, since only their left/top corner is used as the anchor. A positive
// pixel length takes precedence over the metric one wherever the length is read.
Scalebar::Scalebar(POINT anchor, std::int32_t pixels, double metres)
    : Shape(ObjectKind::ScaleBar, RECT{anchor.x, anchor.y, anchor.x, anchor.y}) {
    AdoptRoles();
    const ScaleBarDefaults& d = Options().scaleBar;
    // The pen's width field holds a percentage, not pixels; LineWidth converts it.
    pen = LOGPEN{UINT(d.penStyle), {d.widthPercent, 0}, d.penColor};
    fontPercent = d.fontSizePercent;
    textColor = d.textColor;
    backgroundColor = d.bkColor;
    rotation = std::clamp(d.rotate, 0, 3);
    // Normal weight sets no bit at all. A transparent default with font weight 2 gives 1 | 8 = 9.
    styleFlags = (d.bkMode == 1 ? kTransparent : 0u) | (d.fontWeight == 1   ? kWeightBold
                                                        : d.fontWeight == 2 ? kWeightHeavy
                                                                            : 0u);
    pixelLength = pixels;
    lengthMetres = metres;
    labelType = 0;
}

// Uses new directly because the default constructor is private and std::make_unique could not
// reach it.
std::unique_ptr<Scalebar> Scalebar::MakeForRecord() {
    return std::unique_ptr<Scalebar>(new Scalebar());
}

// At 100 percent the line is 8 pixels for every 1024 of image height: 800 * 1024 / 102400 = 8.
// MulDiv rounds to the nearest integer and avoids overflow in the product.
int Scalebar::LineWidth() const {
    return MulDiv(pen.lopnWidth.x * 8, ImageHeight(*this), 102400);
}

// As LineWidth, with 16 points for every 1024 pixels of height at 100 percent.
int Scalebar::FontPoints() const {
    return MulDiv(fontPercent * 16, ImageHeight(*this), 102400);
}

// Zero means that there is no bar to show: no length is set, or a metric one meets a missing layer
// or calibration. Adding 0.5 before truncating rounds the positive product to the nearest pixel.
int Scalebar::BarPixelLength() const {
    if (pixelLength > 0)
        return pixelLength;
    const double calibration = layer ? layer->Calibration() : 0;
    if (lengthMetres <= 0 || calibration <= kDblEpsilon)
        return 0;
    return int(std::trunc(lengthMetres * calibration + 0.5));
}

// Three pixels at 96 dpi, scaled with the horizontal resolution: 6 at 192 dpi.
int Scalebar::Margin() {
    return MulDiv(3, Options().dpiX, 96);
}

bool Scalebar::GetBarRect(RECT* r) const {
    const int a = BarPixelLength();
    if (a < 1)
        return false;
    // The right or lower part takes a - a / 2 so that odd lengths lose no pixel: 101 splits into
    // 50 and 51. Half the line width is added on every side.
    const int b = LineWidth() / 2;
    const POINT c = Anchor();
    if (rotation % 2 == 0)
        *r = {c.x - a / 2 - b, c.y - b, c.x + (a - a / 2) + b, c.y + b};
    else
        *r = {c.x - b, c.y - a / 2 - b, c.x + b, c.y + (a - a / 2) + b};
    return true;
}

QString Scalebar::GetLengthText() const {
    if (pixelLength > 0)
        return QString::number(unsigned(pixelLength)) + LengthUnits()[0].abbreviation;
    const LengthUnit& unit = LengthUnits()[std::size_t(CurrentLengthUnit())];
    if (lengthMetres > 0 && IsCalibrated() && unit.unitsPerMetre > 0)
        return FormatScaleBarLength(lengthMetres) + unit.abbreviation;
    return {};
}

// A bar given in pixels has no value in a calibrated unit and fails there. A metric bar is
// converted by the unit's factor; in unit 0 it reports its pixel length, which can be 0 with a
// true result.
bool ScalebarValues::GetLength(double* v) const {
    const Scalebar& shape = figure();
    const LengthUnit& unit = LengthUnits()[std::size_t(CurrentLengthUnit())];
    const bool unitCalibrated = shape.IsCalibrated() && unit.unitsPerMetre > 0;
    if (shape.pixelLength > 0) {
        if (unitCalibrated)
            return false;
        *v = shape.pixelLength;
        return true;
    }
    if (CurrentLengthUnit() != 0) {
        if (!unitCalibrated)
            return false;
        *v = shape.lengthMetres * unit.unitsPerMetre;
        return true;
    }
    *v = shape.BarPixelLength();
    return true;
}

double ScalebarDrawing::GetZoomedPenWidth() const {
    const int w = figure().LineWidth();
    return w <= 0 ? 1.0 : std::max(1.0, w * figure().ZoomRatio());
}

QPen ScalebarDrawing::CreateZoomedPen() const {
    const Scalebar& shape = figure();
    const ViewMapping m = shape.Mapping();
    QPen p(ColorOf(shape.pen.lopnColor));
    p.setStyle(PenStyleFromGdi(int(shape.pen.lopnStyle)));
    // The divisor falls back to 1 and the width to at least one pixel, so a thin line stays
    // visible when zoomed out. The flat cap ends the bar exactly at its end points.
    p.setWidth(std::max(1, MulDiv(shape.LineWidth(), m.r1, m.r2 ? m.r2 : 1)));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// Drawn unrotated about the anchor, then turned by the rotation's quarter turns (no colour key:
// the painter's transform turns the picture, text included).
void ScalebarDrawing::Draw(QPainter& painter, bool) {
    Scalebar& shape = figure();
    const int a = shape.BarPixelLength();
    // Cleared before the early return, so that hit tests do not use the label of an earlier
    // drawing once the bar is gone.
    shape.textExtent = QSize();
    if (a < 1)
        return;
    const double z = shape.ZoomRatio();
    const double w = shape.LineWidth() * z;
    const double m = shape.Margin();
    const double left = -(a / 2) * z, right = (a - a / 2) * z;
    const QString text = shape.GetLengthText();
    QFont font(Options().labelFace.isEmpty() ? Options().labelFont.family() : Options().labelFace);
    // Points become pixels at the vertical resolution and then follow the zoom: 16 points at 96
    // dpi are 21 pixels, 42 at zoom 2. QFont needs a pixel size above zero, hence the lower limit.
    font.setPixelSize(std::max(1, int(std::lround(MulDiv(shape.FontPoints(), Options().dpiY, 72) * z))));
    font.setWeight((shape.styleFlags & shape.kWeightHeavy)  ? QFont::Black
                   : (shape.styleFlags & shape.kWeightBold) ? QFont::Bold
                                                            : QFont::Normal);
    if (shape.styleFlags & shape.kTransparent)
        font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const QSize size = text.isEmpty() ? QSize() : metrics.size(Qt::TextSingleLine, text);
    shape.textExtent = size;
    // Centred on the anchor, with its lower edge at the upper end of the ticks, which reach one
    // line width to each side.
    const QRectF textBox(-size.width() / 2.0, -w - size.height(), size.width(), size.height());
    painter.save();
    // Moving the origin to the anchor before rotating makes the anchor the pivot; in the other
    // order the offset itself would be turned.
    painter.translate(shape.ImageToView(ToPointD(shape.Anchor())));
    painter.rotate(90.0 * shape.rotation);
    if (!(shape.styleFlags & shape.kTransparent)) {
        QRectF box(QPointF(left - w / 2 - m, -w - m), QPointF(right + w / 2 + m, w + m));
        if (!text.isEmpty())
            box = box.united(textBox.adjusted(-m, 0, m, 0));
        painter.fillRect(box, ColorOf(shape.backgroundColor));
    }
    painter.setPen(CreateZoomedPen());
    painter.drawLine(QPointF(left, 0), QPointF(right, 0));
    painter.drawLine(QPointF(left, -w), QPointF(left, w));
    painter.drawLine(QPointF(right, -w), QPointF(right, w));
    if (!text.isEmpty()) {
        painter.setFont(font);
        painter.setPen(ColorOf(shape.textColor));
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, text);
    }
    painter.restore();
}

// Repeats the label's place from Draw in image pixels, turned by hand. For odd rotations width and
// height change places: with anchor (100, 100), line width 8 and a 60 by 20 label, one turn gives
// x 108 to 128 and y 70 to 130.
QRectF Scalebar::TextBox() const {
    if (textExtent.isEmpty())
        return {};
    const double z = ZoomRatio();
    const double tw = textExtent.width() / z, th = textExtent.height() / z;
    const double w = LineWidth();
    const double x = bounds.left, y = bounds.top;
    switch (rotation) {
    case 1:
        return QRectF(x + w, y - tw / 2, th, tw);
    case 2:
        return QRectF(x - tw / 2, y + w, tw, th);
    case 3:
        return QRectF(x - w - th, y - tw / 2, th, tw);
    default:
        return QRectF(x - tw / 2, y - w - th, tw, th);
    }
}

namespace {

// Rounds outwards, so the integer rectangle covers the whole box.
RECT ToRect(const QRectF& r) {
    return {LONG(std::floor(r.left())), LONG(std::floor(r.top())), LONG(std::ceil(r.right())),
            LONG(std::ceil(r.bottom()))};
}

} // namespace

bool ScalebarEditing::HitTest(POINT p) const {
    const Scalebar& shape = figure();
    RECT bar;
    if (!shape.GetBarRect(&bar))
        return false;
    const QRectF text = shape.TextBox();
    // Without a background only the bar and the label react, not the gap between them; with one,
    // the whole box does.
    if (shape.styleFlags & shape.kTransparent)
        return BoxHit(bar, p, false) || (!text.isEmpty() && BoxHit(ToRect(text), p, false));
    // The bar rectangle reaches half a line width across, so the second half added here takes it
    // to the ends of the ticks.
    const int grow = shape.Margin() + shape.LineWidth() / 2;
    QRectF box(QPointF(bar.left - grow, bar.top - grow), QPointF(bar.right + grow, bar.bottom + grow));
    if (!text.isEmpty()) {
        const int m = shape.Margin();
        box = box.united(shape.rotation % 2 == 0 ? text.adjusted(-m, 0, m, 0) : text.adjusted(0, -m, 0, m));
    }
    return BoxHit(ToRect(box), p, false);
}

// The bar and its text are placed by the view's fonts and zoom.
bool Scalebar::GetHitExtent(RECT*) const {
    return false;
}

// True only if the bar and the label both lie wholly inside r, whose corners may come in any
// order. The margin counts only when a background is painted.
bool Scalebar::IsInRect(RECT r) const {
    RECT bar;
    if (!GetBarRect(&bar))
        return false;
    const RECT n = NormalisedRect(r);
    const int grow = LineWidth() / 2 + ((styleFlags & kTransparent) ? 0 : Margin());
    auto inside = [&](const QRectF& q) {
        return q.left() >= n.left && q.right() <= n.right && q.top() >= n.top && q.bottom() <= n.bottom;
    };
    if (!inside(
            QRectF(QPointF(bar.left - grow, bar.top - grow), QPointF(bar.right + grow, bar.bottom + grow))))
        return false;
    QRectF text = TextBox();
    if (text.isEmpty())
        return true;
    if (!(styleFlags & kTransparent)) {
        const int m = Margin();
        text = rotation % 2 == 0 ? text.adjusted(0, -m, 0, m) : text.adjusted(-m, 0, m, 0);
    }
    return inside(text);
}

// The new object builds its own roles, bound to itself, in its constructor. Fields declared in
// this class are copied one by one, so a new field must be added here too. Copying textExtent lets
// the clone's label be hit before it is drawn.
std::unique_ptr<Shape> Scalebar::CloneShape() const {
    auto c = std::unique_ptr<Scalebar>(new Scalebar());
    c->CopyFrom(*this);
    c->fontPercent = fontPercent;
    c->textColor = textColor;
    c->backgroundColor = backgroundColor;
    c->lengthMetres = lengthMetres;
    c->pixelLength = pixelLength;
    c->rotation = rotation;
    c->styleFlags = styleFlags;
    c->textExtent = textExtent;
    return c;
}

// ---- the record's tail ----

std::uint32_t Scalebar::GetSerializedSize() const {
    // The tail takes 32 bytes: six 4-byte fields and one 8-byte double. It must grow with any
    // field added to Serialize.
    return std::uint32_t(CommonRecordSize(kRecordVersion)) + 32;
}

bool Scalebar::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    out.I32(fontPercent);
    out.U32(textColor);
    out.U32(backgroundColor);
    out.F64(lengthMetres);
    out.I32(pixelLength);
    out.U32(styleFlags);
    out.I32(rotation);
    return true;
}

bool Scalebar::Deserialize(ByteReader& in, std::uint32_t size, int version) {
    if (!Shape::Deserialize(in, size, version))
        return false;
    // Read into locals first, so that a record that ends early leaves this class's own fields
    // untouched. The order must match Serialize.
    std::int32_t font = 0, pixels = 0, turns = 0;
    std::uint32_t text = 0, background = 0, flags = 0;
    double metres = 0;
    in.I32(&font);
    in.U32(&text);
    in.U32(&background);
    in.F64(&metres);
    in.I32(&pixels);
    in.U32(&flags);
    // Earlier records carry no rotation and keep 0.
    if (version >= 7)
        in.I32(&turns);
    if (!in.ok())
        return false;
    const int height = ImageHeight(*this);
    // The conversion needs this image's height, so the image rectangle must be available by now.
    if (version < 8) {
        fontPercent = PercentOf(font, 16, height);
        pen.lopnWidth.x = PercentOf(pen.lopnWidth.x, 8, height);
    } else {
        fontPercent = font;
    }
    textColor = text;
    backgroundColor = background;
    lengthMetres = metres;
    pixelLength = pixels;
    styleFlags = flags;
    rotation = std::clamp(turns, 0, 3);
    return true;
}

// ---- properties ----

void ScalebarResults::CollectResults(MeasureResults& r, bool) {
    Scalebar& shape = figure();
    const ScaleBarDefaults& d = Options().scaleBar;
    // The item numbers are the ones ApplyProperty switches on, and the ranges match its limits, so
    // a change on one side needs the same on the other.
    if (r.request & MeasureResults::kItems) {
        r.AddRangeItem(27, shape.pen.lopnWidth.x, 25, 400);
        r.AddColorItem(2, shape.pen.lopnColor, d.penColor);
        r.AddRangeItem(18, shape.fontPercent, 25, 400);
        const int weight = (shape.styleFlags & shape.kWeightHeavy)  ? 2
                           : (shape.styleFlags & shape.kWeightBold) ? 1
                                                                    : 0;
        r.AddRangeItem(22, weight, 0, 2);
        r.AddColorItem(9, shape.textColor, d.textColor);
        r.AddValueItem(21, (shape.styleFlags & shape.kTransparent) ? 1 : 0);
        r.AddColorItem(20, shape.backgroundColor, d.bkColor);
        r.AddRangeItem(26, shape.rotation, 0, 3);
        r.AddTextItem(19, shape.GetLengthText());
    }
    if (r.request & MeasureResults::kPointRefs)
        r.AddPointRef(lngx_string("ids_sheet7"), shape.Anchor());
}

bool ScalebarEditing::SetCoordinate(int i, POINT edited) {
    Scalebar& shape = figure();
    if (i != 0)
        return false;
    // Invalidated before and after the move, so that both the old and the new place are repainted.
    shape.Invalidate();
    shape.bounds = {edited.x, edited.y, edited.x, edited.y};
    shape.Invalidate();
    shape.NotifyChanged(false);
    return true;
}

bool ScalebarResults::ApplyProperty(const PropertyItem& item) {
    Scalebar& shape = figure();
    // An item with another kind of payload counts as 0, which the clamps below raise to 25 for the
    // percentages.
    const int v = item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
    switch (item.id) {
    case 9:
        return shape.SetProperty(shape.textColor, COLORREF(v));
    case 18:
        return shape.SetProperty(shape.fontPercent, std::int32_t(std::clamp(v, 25, 400)));
    case 20:
        return shape.SetProperty(shape.backgroundColor, COLORREF(v));
    case 26:
        return shape.SetProperty(shape.rotation, std::int32_t(std::clamp(v, 0, 3)));
    case 27:
        return shape.SetProperty(shape.pen.lopnWidth.x, LONG(std::clamp(v, 25, 400)));
    case 21:
        return shape.SetProperty(shape.styleFlags,
                                 v ? (shape.styleFlags | shape.kTransparent)
                                   : (shape.styleFlags & ~std::uint32_t(shape.kTransparent)));
    case 22: {
        // All weight bits are cleared before one is set, so two weights cannot be on together; the
        // transparent bit survives. Flags 5 (transparent, bold) with v = 2 become 1 | 8 = 9.
        const std::uint32_t weight = v == 1   ? shape.kWeightBold
                                     : v == 2 ? shape.kWeightHeavy
                                              : shape.kWeightNormal;
        return shape.SetProperty(shape.styleFlags,
                                 (shape.styleFlags & ~std::uint32_t(shape.kWeightNormal | shape.kWeightBold |
                                                                    shape.kWeightHeavy)) |
                                     weight);
    }
    default:
        return ApplyPenProperty(item);
    }
}
