#pragma once
// Rebuilds objects from their records. Records of kinds whose classes this build does not have yet
// are kept as opaque records and written back unchanged, so that no object of a user's file is lost.

#include "measure/objects/shape.h"

#include <memory>
#include <vector>

// Reads one record at the cursor for the layer-set format `version`; the object (with `layer` set),
// or none. The cursor stands behind the record when an object was made; a record of an unknown kind
// is skipped and gives none.
std::unique_ptr<Shape> CreateShapeFromRecord(ByteReader& in, int version, ShapeOwner* layer);

// A record kept as it was read: it shows nothing, cannot be hit or moved, and writes its bytes back
// unchanged. Its common part is read so that name and bounds are known.
class OpaqueShape final : public Shape {
public:
    OpaqueShape(int storedKind, std::vector<std::uint8_t> record, int version);

    const std::vector<std::uint8_t>& record() const { return record_; }
    int recordVersion() const { return version_; }

    int GetDrawType() const override { return DT_NONE; }
    void Draw(QPainter&, bool) override {}
    void DrawHandles(QPainter&) const override {}
    int GetHandleCount() const override { return 0; }
    bool HitTest(POINT) const override { return false; }
    bool IsInRect(RECT) const override { return false; }
    bool ClampOffset(POINT*) const override { return false; }
    void MoveHandle(int, POINT, unsigned) override {}
    void Move(POINT, unsigned) override {}
    // Its tail may hold coordinates we cannot shift: the record stays where it was.
    void Translate(int, int) override {}
    bool SetCoordinate(int, POINT) override { return false; }
    std::unique_ptr<Shape> CloneShape() const override;
    // Writes the kept record; fails for a record of an older version (its layout would not match
    // the version written; the wide-curve version differs only in curves, which are never kept) and for a
    // shifted origin, rather than writing a damaged record.
    bool Serialize(ByteWriter& out, int originX, int originY) const override;
    bool Deserialize(ByteReader& in, std::uint32_t recordSize, int version) override;
    std::uint32_t GetSerializedSize() const override { return std::uint32_t(record_.size()); }

private:
    std::vector<std::uint8_t> record_;
    int version_;
};
