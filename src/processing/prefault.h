#pragma once
// Fresh image blocks are mapped but not yet backed: the first write to each page traps into the
// kernel, and on a virtual machine each trap is dear. A worker that is about to fill a range asks
// for all its pages at once instead. A block reused from the image block cache is backed already,
// and asking again still walks its pages in the kernel (on a virtual machine, as dear as the copy a
// turn makes): the fillers ask first whether the block needs it.

#include <cstddef>

// Backs the pages under [begin, begin + bytes) ready for writing, without changing their contents;
// does nothing where the system cannot (the writes then fault the pages in one by one).
void prefault_for_writing(void* begin, std::size_t bytes);

// True when every page under [begin, begin + bytes) is in memory already (one system call for the
// whole range); false when some is not or the system cannot tell.
bool pages_backed(const void* begin, std::size_t bytes);
