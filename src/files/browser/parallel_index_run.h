#pragma once
// Runs a function over the indices 0..count-1 on the calling thread and up to `helpers` more, the
// indices handed out in ascending runs of `chunk` so that the first ones are done first. Used for
// the work of a pass that is short per item and waits on the kernel (reading cache files): with one
// thread the pass is bound by the latency of its system calls and the first touch of fresh memory.

#include <cstddef>
#include <functional>

struct ParallelIndexOptions {
    int helpers = 0;        // threads besides the caller; 0 runs everything on the caller
    std::size_t chunk = 16; // indices a thread takes at a time
};

// Returns false when `stop` (asked before every index, on any thread) ended the run early; every
// thread has finished when it returns. A helper thread that cannot be started leaves its share to
// the others.
bool RunIndicesInParallel(std::size_t count, ParallelIndexOptions options,
                          const std::function<void(std::size_t index)>& run,
                          const std::function<bool()>& stop);

// Helper threads worth starting for a pass of `count` short items on this machine: none for a few
// items or a single core, else one core less than the machine has, at most 3 (the bursts are
// short, and four readers already saturate the copy out of the page cache).
int HelperThreadsFor(std::size_t count);
