#include "measure/objects/shape_record.h"

#include "measure/objects/shape.h"

bool ReadRecordFrame(ByteReader& in, RecordFrame* frame) {
    const std::size_t start = in.pos();
    std::uint32_t size = 0;
    std::int32_t kind = 0;
    if (!in.U32(&size) || !in.I32(&kind))
        return false;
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
    if (version < kRecordVersionMin || version > kRecordVersion)
        return false;
    if (!shape.Deserialize(frame.body, frame.size, version))
        return false;
    // The next record starts at start + size: a reader that stopped short or ran over has
    // misread this one.
    return frame.body.ok() && frame.body.remaining() == 0;
}
