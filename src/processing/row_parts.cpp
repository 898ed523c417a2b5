#include "processing/row_parts.h"

#include "processing/dib_support.h"
#include "processing/prefault.h"
#include "processing/worker_pool.h"

#include <algorithm>

void fill_rows_in_parts(PackedDib& dst, const std::function<void(int, int)>& fill) {
    const int rows = dst.height();
    const int threads = std::max(1, dib_thread_count());
    const int partRows = std::max(16, (rows + 4 * threads - 1) / (4 * threads));
    const int parts = (rows + partRows - 1) / partRows;
    dibx::run_parts(parts, threads - 1, [&](std::int64_t p) {
        const int first = int(p) * partRows, last = std::min(rows, first + partRows);
        prefault_for_writing(dst.row(first), dst.stride() * std::size_t(last - first));
        fill(first, last);
    });
}
