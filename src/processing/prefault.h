#pragma once
// Fresh image blocks are mapped but not yet backed: the first write to each page traps into the
// kernel, and on a virtual machine each trap is dear. A worker that is about to fill a range asks
// for all its pages at once instead.

#include <cstddef>

// Backs the pages under [begin, begin + bytes) ready for writing, without changing their contents;
// does nothing where the system cannot (the writes then fault the pages in one by one).
void prefault_for_writing(void* begin, std::size_t bytes);
