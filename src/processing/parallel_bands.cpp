/*
 * Cuts a range into bands for the worker pool, or makes one direct call when there is only one
 * thread or band.
 */
#include "processing/parallel_bands.h"

#include "processing/dib_support.h"
#include "processing/worker_pool.h"

#include <algorithm>

namespace dibx {

void parallel_bands(std::int64_t count, std::int64_t band,
                    const std::function<void(std::int64_t, std::int64_t)>& fn) {
    if (count <= 0)
        return;
    band = std::max<std::int64_t>(1, band);
    // Rounded up: 10 items in bands of 4 make 3 parts, the last cut to [8, 10).
    const std::int64_t parts = (count + band - 1) / band;
    const std::int64_t threads = dib_thread_count();
    if (threads <= 1 || parts <= 1) {
        fn(0, count);
        return;
    }
    run_parts(parts, int(std::min(threads - 1, parts - 1)),
              [&](std::int64_t i) { fn(i * band, std::min(count, (i + 1) * band)); });
}

} // namespace dibx
