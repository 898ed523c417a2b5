#pragma once
// Filling an image's rows on the processing threads in parts.

#include "image/packed_dib.h"

#include <functional>

// Runs fill(first, last) over the stored rows [0, dst.height()) in parts on the processing threads,
// several parts a thread: on a busy machine a thread that falls behind leaves the parts it has not
// started to the others.
void fill_rows_in_parts(PackedDib& dst, const std::function<void(int, int)>& fill);

// Faults in the rows of a part a stretch at a time (see prefault.h), just ahead of the writes: the
// lines the kernel zeroes are still in the cache when the rows are written. A part whose rows are
// all backed already (a reused block) is left alone.
class RowsFaultedAhead {
public:
    RowsFaultedAhead(PackedDib& dst, int last) : dst_(dst), last_(last) {}
    // Call before writing stored row i; rows are written in increasing order.
    void before(int i) {
        if (i >= next_)
            fault_from(i);
    }

private:
    void fault_from(int i);
    PackedDib& dst_;
    int last_;
    int next_ = -1;
};
