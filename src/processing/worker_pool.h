#pragma once
// The processing threads: a pool of workers started once and kept, so that a parallel pixel loop
// costs a wake-up instead of creating and joining threads on every call.

#include <cstdint>
#include <functional>

namespace dibx {

// Runs part(i) for every i in [0, parts) on the calling thread and up to `helpers` pool workers,
// and returns when every part has run. Parts are taken in order by whichever thread is free. Called
// from inside a part, it runs the parts on the calling thread alone (no nested waits).
void run_parts(std::int64_t parts, int helpers, const std::function<void(std::int64_t)>& part);

} // namespace dibx
