/*
 * Runs a callback for the indices below a count on the calling thread and a few helpers. Threads
 * claim chunks in ascending order from one atomic counter, so no index runs twice, but both
 * callbacks may be called concurrently.
 */
#include "files/browser/parallel_index_run.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

bool RunIndicesInParallel(std::size_t count, ParallelIndexOptions options,
                          const std::function<void(std::size_t index)>& run,
                          const std::function<bool()>& stop) {
    // A chunk of zero would never advance the counter, and the loop would not end.
    const std::size_t chunk = std::max<std::size_t>(1, options.chunk);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&] {
        while (!stopped.load(std::memory_order_relaxed)) {
            const std::size_t begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count)
                return;
            for (std::size_t i = begin; i < std::min(count, begin + chunk); ++i) {
                // Asked before each index; other threads notice the shared flag only when they go
                // for their next chunk.
                if (stop()) {
                    stopped.store(true, std::memory_order_relaxed);
                    return;
                }
                run(i);
            }
        }
    };
    std::vector<std::jthread> helpers;
    const std::size_t wanted = std::size_t(std::max(0, options.helpers));
    helpers.reserve(wanted);
    // No more helpers than chunks: 20 indices in chunks of 8 start at most 3.
    for (std::size_t h = 0; h < wanted && h * chunk < count; ++h) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // the threads that did start, and this one, take the whole run
        }
    }
    work();
    // The helpers use this function's locals, so they must end before it returns.
    helpers.clear(); // joins
    return !stopped.load();
}

int HelperThreadsFor(std::size_t count) {
    if (count < 64)
        return 0;
    const int cores = int(std::thread::hardware_concurrency());
    // An unknown core count is reported as 0 and gives no helpers.
    return std::clamp(cores - 1, 0, 3);
}
