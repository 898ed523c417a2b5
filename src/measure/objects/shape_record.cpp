/*
 * Cuts object records out of a byte stream by their stated size and packs point arrays.
 * ReadRecordFrame must come first: it fills the frame whose bounded body DeserializeRecord hands
 * to the shape, so a misread shape cannot run into the next record.
 */
#include "measure/objects/shape_record.h"

#include "measure/objects/shape.h"

bool ReadRecordFrame(ByteReader& in, RecordFrame* frame) {
    const std::size_t start = in.pos();
    std::uint32_t size = 0;
    std::int32_t kind = 0;
    if (!in.U32(&size) || !in.I32(&kind))
        return false;
    // The 8 bytes are the size and kind just read. Testing for less than 8 first keeps the
    // unsigned subtraction from wrapping.
    if (size < 8 || std::size_t(size) - 8 > in.remaining()) {
        in.Seek(start);
        in.Fail();
        return false;
    }
    frame->size = size;
    frame->storedKind = kind;
    frame->body = in.Sub(size - 8);
    return in.ok();
}

bool DeserializeRecord(Shape& shape, RecordFrame& frame, int version) {
    if (version < kRecordVersionMin || version > kWideCurveRecordVersion)
        return false;
    if (!shape.Deserialize(frame.body, frame.size, version))
        return false;
    // The next record starts at start + size: a reader that stopped short or ran over has
    // misread this one.
    return frame.body.ok() && frame.body.remaining() == 0;
}

void WritePointArray(ByteWriter& out, const std::vector<POINT>& points, int ox, int oy, bool shortForm) {
    for (const POINT& p : points) {
        if (shortForm) {
            // A difference of 40000 does not fit and is stored as -25536.
            out.I16(std::int16_t(p.x - ox));
            out.I16(std::int16_t(p.y - oy));
        } else {
            out.I32(p.x - ox);
            out.I32(p.y - oy);
        }
    }
}

bool ReadPointArray(ByteReader& in, std::uint32_t count, bool shortForm, std::vector<POINT>* points) {
    const std::size_t each = shortForm ? 4 : 8;
    // Dividing avoids an overflowing product and bounds the allocation below: 20 bytes left allow
    // 2 long points or 5 short ones.
    if (std::size_t(count) > in.remaining() / each) {
        in.Fail();
        return false;
    }
    std::vector<POINT> out(count);
    for (POINT& p : out) {
        if (shortForm) {
            std::int16_t x = 0, y = 0;
            in.I16(&x);
            in.I16(&y);
            p = {x, y};
        } else {
            in.I32(&p.x);
            in.I32(&p.y);
        }
    }
    // On failure the caller's array stays untouched.
    if (!in.ok())
        return false;
    *points = std::move(out);
    return true;
}
