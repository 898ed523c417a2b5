#pragma once
// Work split into many small bands that the pool's threads take as they come free: a thread held
// up (its core shared with other work) delays one band, not a whole share of the image.

#include <cstdint>
#include <functional>

namespace dibx {

// Runs fn(first, last) over [0, count) in bands of `band`, on up to dib_thread_count() threads.
void parallel_bands(std::int64_t count, std::int64_t band,
                    const std::function<void(std::int64_t, std::int64_t)>& fn);

} // namespace dibx
