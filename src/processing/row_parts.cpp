#include "processing/row_parts.h"

#include "processing/dib_support.h"
#include "processing/prefault.h"
#include "processing/worker_pool.h"

#include <algorithm>

namespace {
// Small enough to stay in the cache until written, large enough to save most of the traps.
constexpr std::size_t kStretchBytes = std::size_t(512) << 10;
// Fewer pixels than this in a part cost more to hand to another thread than to fill here.
constexpr std::int64_t kLeastPartPixels = std::int64_t(1) << 16;
} // namespace

void fill_rows_in_parts(PackedDib& dst, const std::function<void(int, int)>& fill) {
    const int rows = dst.height();
    const int threads = std::max(1, dib_thread_count());
    const int leastRows = int(std::min<std::int64_t>(rows, (kLeastPartPixels + std::max(1, dst.width()) - 1) /
                                                               std::max(1, dst.width())));
    const int partRows = std::max({16, leastRows, (rows + 4 * threads - 1) / (4 * threads)});
    const int parts = (rows + partRows - 1) / partRows;
    dibx::run_parts(parts, std::min(threads, parts) - 1, [&](std::int64_t p) {
        const int first = int(p) * partRows;
        fill(first, std::min(rows, first + partRows));
    });
}

void RowsFaultedAhead::fault_from(int i) {
    const std::size_t stride = std::max<std::size_t>(1, dst_.stride());
    // A reused block is backed already: nothing to ask for in this part.
    if (next_ < 0 && pages_backed(dst_.row(i), stride * std::size_t(last_ - i))) {
        next_ = last_;
        return;
    }
    const int count =
        int(std::min<std::size_t>(std::size_t(last_ - i), std::max<std::size_t>(1, kStretchBytes / stride)));
    prefault_for_writing(dst_.row(i), stride * std::size_t(count));
    next_ = i + count;
}
