#pragma once
// Whether an 8-bit image holds grey levels rather than colour indices.

#include "image/packed_dib.h"

// An 8-bit image whose colour table maps every index a pixel can hold (0..255) to the grey of that
// level. A table of more than 256 entries still qualifies: no pixel can reach the entries past 256,
// so they do not change what the picture is. A shorter table does not (index 255 would be black).
bool HasIdentityGreyTable(const PackedDib& image);
