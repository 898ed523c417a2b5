#pragma once
// Filling an image's rows on the processing threads in parts.

#include "image/packed_dib.h"

#include <functional>

// Runs fill(first, last) over the stored rows [0, dst.height()) in parts on the processing threads,
// several parts a thread: on a busy machine a thread that falls behind leaves the parts it has not
// started to the others. Each part's rows are faulted in by the thread that fills them.
void fill_rows_in_parts(PackedDib& dst, const std::function<void(int, int)>& fill);
