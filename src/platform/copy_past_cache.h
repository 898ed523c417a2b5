#pragma once
// Copies whose stores go past the processor's caches straight to memory (non-temporal stores). A
// copy larger than its processor's share of the last-level cache gains little from leaving its bytes
// there: most are pushed out before they are read again, and every cache line written the usual way
// is first read from memory. Written past the cache, each line goes out once, unread.

#include <cstddef>
#include <cstdint>

// Whether a copy of `bytes` in all is better written past the cache: it is larger than one processor's
// share of the last-level cache.
bool CopyGoesPastCache(std::uint64_t bytes);

// Copies `bytes` bytes from `from` to `to` (not overlapping), the whole cache lines of `to` past the
// cache, the part lines at its ends the usual way.
void CopyPastCache(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes);

// Orders the copies past the cache before every later store, as a lock or a release does for
// usual stores: called before what was copied is handed to another thread.
void FinishCopiesPastCache();
