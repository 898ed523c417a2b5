// Shape: the common part of an object's binary record: size, stored kind, bounds, pen, brush and,
// from version 4, the label and the name. The classes append their own tails after it.

#include "measure/objects/shape.h"

// Version 4 added the label type, label offset and name; version 11 the label position.
int CommonRecordSize(int version) {
    if (version < 4)
        return 60;
    if (version < 11)
        return 197;
    return 198;
}

// Coordinates are written relative to the origin, so that a record can be pasted elsewhere.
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
    if (version < kRecordVersionMin || version > kWideCurveRecordVersion) {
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
