#pragma once
// The frame of one object record inside a measurement blob: the size field, the stored kind and the
// body, each record bounded by its stated size.

#include "measure/objects/byte_io.h"
#include "platform/win32_types.h"

#include <cstdint>
#include <vector>

class Shape;

struct RecordFrame {
    std::uint32_t size = 0; // whole record, including the size field
    std::int32_t storedKind = 0;
    ByteReader body; // the bytes after the stored kind, exactly size - 8 of them
};

// Reads the size and the stored kind and takes the body; `in` then stands at start + size.
// False (and `in` failed) when the size is below 8 or the record does not fit in what is left.
bool ReadRecordFrame(ByteReader& in, RecordFrame* frame);
// Reads the record body into the shape; false unless the shape read its body exactly.
bool DeserializeRecord(Shape& shape, RecordFrame& frame, int version);

// Point arrays of the tails: each point as x then y after the origin was subtracted, as two i32,
// or as two i16 (the low 16 bits) for the random curve.
void WritePointArray(ByteWriter& out, const std::vector<POINT>& points, int originX, int originY,
                     bool shortForm);
// Reads `count` points; false (and `in` failed) when they do not all fit.
bool ReadPointArray(ByteReader& in, std::uint32_t count, bool shortForm, std::vector<POINT>* points);
