#pragma once
// Group records of the measurement image, shared with the clipboard.

#include "measure/model/layer_set.h"

#include <optional>

// Longest type id and group name a group record can hold (8-bit lengths).
constexpr std::size_t kMaxGroupTextLength = 255;

// The version tag of a measurement image; 0 when the bytes are no known tag.
int MeasureImageVersion(std::span<const std::uint8_t> tag);
constexpr std::size_t kMeasureImageHeaderSize = 36;

// How the outer layer of a measurement image checks out: its tag, its stated length and its digest.
enum class MeasureImageCheck { Intact, UnknownTag, BadLength, BadDigest };
MeasureImageCheck CheckMeasureImage(std::span<const std::uint8_t> image);

// Reads one group record. The whole record is always consumed, so a group that cannot be resolved
// does not misplace what follows; false when a member index addresses no shape in `shapes` (the
// group is then left out) or when the bytes run out (`in` failed).
bool ReadShapeGroup(ByteReader& in, ShapeGroup* group, const std::vector<Shape*>& shapes, int version);
// Writes one group record; false (nothing written) when its type id or its name is longer than a
// record can hold: such a group is refused rather than stored cut.
bool WriteShapeGroup(ByteWriter& out, const ShapeGroup& group, const std::vector<const Shape*>& shapes);
std::uint32_t ShapeGroupSize(const ShapeGroup& group);
