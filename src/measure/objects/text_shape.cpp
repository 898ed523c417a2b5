/*
 * Builds, draws, edits and stores a box of text on the image. Each constructor installs four role
 * objects that refer back to the Text and work directly on its fields. The box lives in the shared
 * bounds with its corners in the order they were dragged, so code that needs left before right has
 * to normalise it first. Serialize, Deserialize and GetSerializedSize describe one record layout,
 * the common part followed by font, colour, alignment and counted text, and must be changed
 * together.
 */
#include "measure/objects/text_shape.h"
#include "measure/objects/text_shape_roles.h"

#include "measure/objects/object_kind.h"
#include "sdk/lngx/lngx.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

// A record may hold a negative height, so its magnitude is used, and at least 1 because Qt rejects
// a point size of zero or less. The weight is held to Qt's range of 1 to 1000. Width, escapement,
// orientation and character set are not passed on.
QFont LogFont::ToQFont() const {
    QFont f(faceName);
    f.setPointSize(std::max(1, int(std::abs(height))));
    f.setWeight(QFont::Weight(std::clamp(int(weight), 1, 1000)));
    f.setItalic(italic != 0);
    f.setUnderline(underline != 0);
    f.setStrikeOut(strikeOut != 0);
    return f;
}

LogFont LogFont::FromQFont(const QFont& f) {
    LogFont l;
    // 31 units leave room for the terminator in the record's field of 32.
    l.faceName = f.family().left(31);
    // Qt reports a point size of -1 for a font that was sized in pixels; such a font is stored as
    // 9 points.
    l.height = f.pointSize() > 0 ? f.pointSize() : 9;
    l.weight = f.weight();
    l.italic = f.italic() ? 1 : 0;
    l.underline = f.underline() ? 1 : 0;
    l.strikeOut = f.strikeOut() ? 1 : 0;
    return l;
}

// The roles in which a Text differs from the defaults.
void Text::AdoptRoles() {
    // Each role is bound to this very object, so roles are never shared: a clone is built through
    // a constructor and gets its own set.
    SetRole(std::make_unique<TextValues>(*this));
    SetRole(std::make_unique<TextEditing>(*this));
    SetRole(std::make_unique<TextDrawing>(*this));
    SetRole(std::make_unique<TextResults>(*this));
}

// Leaves the box and the text fields at their defaults, for Deserialize or CloneShape to fill in.
Text::Text() : Shape(ObjectKind::Text) {
    AdoptRoles();
}

// The box starts with no size, both corners at the click; TrackPoint then moves only the right and
// bottom one.
Text::Text(POINT first) : Shape(ObjectKind::Text, RECT{first.x, first.y, first.x, first.y}) {
    AdoptRoles();
    const TextDefaults& d = Options().text;
    frameFlag = d.penOn;
    pen = LOGPEN{d.pen.lopnStyle, {d.pen.lopnWidth.x, 0}, d.pen.lopnColor};
    fillFlag = d.brushOn;
    brush.lbColor = d.brush.lbColor;
    font.height = std::abs(d.font.height);
    font.weight = d.font.weight;
    font.italic = d.font.italic;
    font.faceName = d.font.face.left(31);
    textColor = d.color;
    alignment = d.format;
    labelType = 0;
}

std::unique_ptr<Text> Text::MakeForRecord() {
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    return std::unique_ptr<Text>(new Text());
}

void Text::GetGeometry(ShapeGeometry& out) const {
    // The base supplies the name; the corners added below are passed on as dragged, not
    // normalised.
    Shape::GetGeometry(out);
    out.kind = ObjectKind::Text;
    out.x1 = bounds.left;
    out.y1 = bounds.top;
    out.x2 = bounds.right;
    out.y2 = bounds.bottom;
}

void TextDrawing::Draw(QPainter& painter, bool) {
    Text& shape = figure();
    const ViewMapping m = shape.Mapping();
    // A ratio term of zero becomes 1, as r2 divides every coordinate below. At 2:1 an image x of
    // 100 lands at 200.
    const int r1 = m.r1 ? m.r1 : 1, r2 = m.r2 ? m.r2 : 1;
    // A box drawn either way round is the same box.
    const RECT n = NormalisedRect(shape.bounds);
    const QRect box(QPoint(MulDiv(n.left, r1, r2), MulDiv(n.top, r1, r2)),
                    QPoint(MulDiv(n.right, r1, r2), MulDiv(n.bottom, r1, r2)));
    painter.save();
    painter.setBrush(shape.fillFlag
                         ? QBrush(QColor(GetRValue(shape.brush.lbColor), GetGValue(shape.brush.lbColor),
                                         GetBValue(shape.brush.lbColor)))
                         : QBrush(Qt::NoBrush));
    painter.setPen(shape.frameFlag ? CreateZoomedPen() : QPen(Qt::NoPen));
    painter.drawRect(box);
    // Keeps the text clear of the frame: a pen 3 wide at 2:1 insets it by 6 pixels, and a thin pen
    // still leaves 2.
    const int inset = std::max(2, MulDiv(shape.pen.lopnWidth.x, r1, r2));
    const QRect inner = box.adjusted(inset, inset, -inset, -inset);
    QFont f = shape.font.ToQFont();
    // Replaces the point size set by ToQFont with pixels, so that the text grows with the zoom.
    // Points times dpi over 72 is folded into one scaling step: 12 points at 96 dpi and 2:1 give
    // 12 * 192 / 72 = 32 pixels.
    f.setPixelSize(std::max(1, MulDiv(std::abs(shape.font.height), Options().dpiY * r1, r2 * 72)));
    painter.setFont(f);
    painter.setPen(
        QColor(GetRValue(shape.textColor), GetGValue(shape.textColor), GetBValue(shape.textColor)));
    // Values other than 1 and 2 draw at the left, which matters because Deserialize keeps the
    // alignment as it was read.
    const int align = shape.alignment == 1   ? Qt::AlignHCenter
                      : shape.alignment == 2 ? Qt::AlignRight
                                             : Qt::AlignLeft;
    painter.drawText(inner, align | Qt::AlignTop, shape.text);
    painter.restore();
}

void TextEditing::TrackPoint(POINT p, unsigned flags) {
    Text& shape = figure();
    if (p.x == shape.bounds.right && p.y == shape.bounds.bottom)
        return;
    // Must come before the corner moves, while the bounds still describe the old box that has to
    // be repainted.
    shape.Invalidate();
    shape.bounds.right = p.x;
    shape.bounds.bottom = p.y;
    shape.NotifyChanged(RefreshesRowOnly(flags));
}

std::unique_ptr<Shape> Text::CloneShape() const {
    auto c = std::unique_ptr<Text>(new Text());
    // CopyFrom covers only the shared state. A field added to Text must be copied here by hand as
    // well.
    c->CopyFrom(*this);
    c->font = font;
    c->text = text;
    c->textColor = textColor;
    c->alignment = alignment;
    return c;
}

// ---- the record's tail ----

std::uint32_t Text::GetSerializedSize() const {
    // The font takes 92 bytes: five 4-byte numbers, eight single bytes and 32 two-byte units for
    // the face. The 12 are colour, alignment and count. The text "abc" adds 8 with its terminator,
    // so 112 follow the common part.
    return std::uint32_t(CommonRecordSize(kRecordVersion)) + 92 + 12 + 2 * (std::uint32_t(text.size()) + 1);
}

bool Text::Serialize(ByteWriter& out, int ox, int oy) const {
    // The count includes the terminator, so the longest text that can be written has 8191 units.
    // It is checked first, so a text too long is refused before anything is written.
    if (std::uint32_t(text.size()) + 1 > kMaxCount || !Shape::Serialize(out, ox, oy))
        return false;
    for (std::int32_t v : {font.height, font.width, font.escapement, font.orientation, font.weight})
        out.I32(v);
    for (std::uint8_t b : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                           font.clipPrecision, font.quality, font.pitchAndFamily})
        out.U8(b);
    out.Utf16Field(font.faceName, 32);
    out.U32(textColor);
    out.I32(alignment);
    out.U32(std::uint32_t(text.size()) + 1);
    for (QChar c : text)
        out.U16(c.unicode());
    out.U16(0);
    return true;
}

namespace {

// 8-bit text of the system's code page, cut at its terminator or its field's end.
QString AnsiText(const std::uint8_t* bytes, std::size_t size) {
    // Without a terminator the search ends at the field's end and the whole field is taken.
    const auto* end = std::find(bytes, bytes + size, std::uint8_t(0));
    return QString::fromLocal8Bit(reinterpret_cast<const char*>(bytes), qsizetype(end - bytes));
}

} // namespace

bool Text::Deserialize(ByteReader& in, std::uint32_t size, int version) {
    if (!Shape::Deserialize(in, size, version))
        return false;
    text.clear();
    // Font, colour, alignment and text are read into locals and assigned only at the end. If the
    // tail fails, the text is left empty and the other three keep their values, though the common
    // part has already been read in.
    LogFont f;
    for (std::int32_t* v : {&f.height, &f.width, &f.escapement, &f.orientation, &f.weight})
        in.I32(v);
    for (std::uint8_t* b : {&f.italic, &f.underline, &f.strikeOut, &f.charSet, &f.outPrecision,
                            &f.clipPrecision, &f.quality, &f.pitchAndFamily})
        in.U8(b);
    // Records before version 3 hold one byte per character, both in the face name, 32 bytes
    // instead of 64, and in the text.
    const bool wide = version >= 3;
    if (wide) {
        in.Utf16Field(&f.faceName, 32);
    } else {
        std::uint8_t face[32] = {};
        in.Raw(face, 32);
        f.faceName = AnsiText(face, 32);
    }
    std::uint32_t color = 0, count = 0;
    std::int32_t align = 0;
    in.U32(&color);
    in.I32(&align);
    in.U32(&count);
    // The count is bounded before it sizes a buffer. Zero is refused because even an empty text is
    // written with a count of 1, for its terminator.
    if (!in.ok() || count == 0 || count > kMaxCount) {
        in.Fail();
        return false;
    }
    // The text ends at its terminator or at its count, whichever comes first.
    QString t;
    if (wide) {
        if (!in.Utf16Field(&t, count))
            return false;
    } else {
        std::vector<std::uint8_t> bytes(count);
        if (!in.Raw(bytes.data(), count))
            return false;
        t = AnsiText(bytes.data(), count);
    }
    font = f;
    textColor = color;
    alignment = align;
    text = t;
    return true;
}

bool TextValues::GetCenter(PointD* v) const {
    const Text& shape = figure();
    // The midpoint in calibrated units: left 10 and right 30 at a scale of 2 give 40 / 4 = 10. The
    // sum is the same whichever way the box was dragged, and adding as doubles avoids integer
    // overflow.
    const double s = shape.GetUnitScale();
    *v = {(double(shape.bounds.left) + shape.bounds.right) / (2 * s),
          (double(shape.bounds.top) + shape.bounds.bottom) / (2 * s)};
    return true;
}

void TextResults::CollectResults(MeasureResults& r, bool) {
    Text& shape = figure();
    const TextDefaults& d = Options().text;
    // The request is a set of flags, so a caller may ask for several of these parts in one call.
    if (r.request & MeasureResults::kItems) {
        r.AddValueItem(11, shape.frameFlag ? 1 : 0);
        AddPenItems(r, d.pen.lopnColor);
        r.AddValueItem(4, shape.fillFlag ? 1 : 0);
        r.AddColorItem(5, shape.brush.lbColor, d.brush.lbColor);
        r.items.push_back({8, PropertyItem::Payload::Font, {}, {}, shape.font.ToQFont()});
        r.AddColorItem(9, shape.textColor, d.color);
        r.AddRangeItem(10, shape.alignment, 0, 2);
        r.AddTextItem(16, MakeTextCaption(shape.text, true));
    }
    if (r.request & MeasureResults::kRows) {
        AddWidthRow(r);
        AddHeightRow(r);
    }
    if (r.request & MeasureResults::kPointRefs) {
        r.AddPointRef(lngx_string("ids_sheet7"), {shape.bounds.left, shape.bounds.top});
        r.AddPointRef(lngx_string("ids_sheet8"), {shape.bounds.right, shape.bounds.bottom});
    }
}

bool TextResults::ApplyProperty(const PropertyItem& item) {
    Text& shape = figure();
    // An item that carries no numbers reads as 0 here; the font case takes its value from the
    // item's font instead.
    const int v = item.payload == PropertyItem::Payload::Values ? item.values[0] : 0;
    switch (item.id) {
    case 17:
        return ApplyLabelType(item);
    case 8:
        return shape.SetProperty(shape.font, LogFont::FromQFont(item.font));
    case 9:
        return shape.SetProperty(shape.textColor, COLORREF(v));
    case 10:
        // Clamped before it is compared, so a 5 sent to a text already aligned right becomes 2 and
        // counts as no change, with no repaint or notice.
        return shape.SetProperty(shape.alignment, std::int32_t(std::clamp(v, 0, 2)));
    case 11:
        return shape.SetProperty(shape.frameFlag, BOOL(v ? 1 : 0));
    default:
        // Other ids go to the pen first and then to the fill; the result is false when neither
        // takes the item.
        return ApplyPenProperty(item) || ApplyFillProperty(item);
    }
}
