// Rect: the tail of the record after the common part: subtype, arrow styles, the offsets of the two
// value annotations (from version 4) and the third point of three-point lines.

#include "measure/objects/rect_shape.h"
#include "measure/objects/rect_shape_roles.h"

#include <algorithm>

std::uint32_t Rect::GetSerializedSize() const {
    return std::uint32_t(CommonRecordSize(kRecordVersion)) + 28 + (IsLine3P() ? 8 : 0);
}

bool Rect::Serialize(ByteWriter& out, int ox, int oy) const {
    if (!Shape::Serialize(out, ox, oy))
        return false;
    out.U32(subtype_);
    out.I32(startArrow);
    out.I32(endArrow);
    for (const POINT& o : valueLabelOffset) {
        out.I32(o.x);
        out.I32(o.y);
    }
    if (IsLine3P()) {
        out.I32(third.x - ox);
        out.I32(third.y - oy);
    }
    return true;
}

bool Rect::Deserialize(ByteReader& in, std::uint32_t size, int version) {
    if (!Shape::Deserialize(in, size, version))
        return false;
    std::uint32_t sub = 0;
    std::int32_t start = 0, end = 0;
    POINT offsets[2]{{0, 0}, {0, 0}};
    POINT p3{0, 0};
    in.U32(&sub);
    // A subtype we do not know has a tail we cannot size: refuse it rather than misread.
    if (!in.ok() || sub > kRectHLine3P) {
        in.Fail();
        return false;
    }
    subtype_ = sub;
    if (version < 4)
        in.Skip(8);
    in.I32(&start);
    in.I32(&end);
    if (version >= 4)
        for (POINT& o : offsets) {
            in.I32(&o.x);
            in.I32(&o.y);
        }
    if (IsLine3P()) {
        in.I32(&p3.x);
        in.I32(&p3.y);
    }
    if (!in.ok())
        return false;
    if (IsLine()) {
        startArrow = std::clamp(start, 0, 5);
        endArrow = std::clamp(end, 0, 5);
    } else if (IsLine3P()) {
        startArrow = endArrow = std::clamp(start, 0, 2);
    } else if (subtype_ == kRectArrow) {
        endArrow = std::clamp(end, 0, 2);
    }
    valueLabelOffset[0] = offsets[0];
    valueLabelOffset[1] = offsets[1];
    if (IsLine3P()) {
        third = p3;
        pointCount = 3;
    }
    return true;
}
