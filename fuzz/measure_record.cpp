// Object records as a measurement blob holds them: one version byte, then records back to back.
#include "measure/objects/shape.h"
#include "measure/objects/shape_record.h"

#include <cstddef>
#include <cstdint>

namespace {
class PlainShape : public Shape {
public:
    PlainShape() : Shape(3) {}
    int GetDrawType() const override { return DT_RECT2; }
    std::unique_ptr<Shape> CloneShape() const override { return std::make_unique<PlainShape>(); }
    std::uint32_t GetSerializedSize() const override { return 198; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int version = data[0] % 14; // includes versions the readers must refuse
    ByteReader in(data + 1, size - 1);
    while (in.remaining() > 0 && in.ok()) {
        RecordFrame frame;
        if (!ReadRecordFrame(in, &frame))
            break;
        PlainShape s;
        if (DeserializeRecord(s, frame, version)) {
            ByteWriter w;
            s.Serialize(w, 0, 0);
        }
    }
    return 0;
}
