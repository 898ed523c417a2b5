#pragma once
// Blocks handed out of one reserved range of address space advised for huge pages
// (edf_huge_page_range.h), first fit from the lowest address, freed blocks joined with their free
// neighbours. Alignment's working pictures (a megabyte or two each, made and dropped dozens of
// times a pair) came from the C library as mappings of their own, each faulted in page by page (on
// a virtual machine some 10 us per 4 KiB: a 512 x 512 float picture 3 ms before any arithmetic).
// Here a freed block's pages stay for the next one, and fresh ones come 2 MiB at a fault. Whole
// free huge pages go back to the system when asked.

#include "composite/edf_huge_page_range.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <unordered_map>

class EdfWorkingHeap {
public:
    // Reserves `capacity` bytes of address space (rounded up to whole huge pages) on first use:
    // memory counts only once touched.
    explicit EdfWorkingHeap(std::size_t capacity);
    EdfWorkingHeap(const EdfWorkingHeap&) = delete;
    EdfWorkingHeap& operator=(const EdfWorkingHeap&) = delete;

    // A block of at least `bytes`, starting on a 4 KiB boundary; nullptr when no free extent is
    // that large (or the range could not be reserved): the caller then allocates elsewhere.
    void* Allocate(std::size_t bytes);
    // Frees a block Allocate returned; false (and nothing done) for any other pointer.
    bool Free(void* block);
    bool Owns(const void* p) const;
    // Gives the whole huge pages of the free extents back to the system (they read as zeros when
    // touched again); pages a block still holds a part of stay.
    void GiveBackFree();

    std::size_t bytesInUse() const;
    std::size_t blocksInUse() const;
    std::size_t blocksHandedOut() const; // since the heap was made
    // Bytes of the range the system holds pages for (mincore).
    std::size_t residentBytes() const;

private:
    bool ReserveOnce(); // under the lock

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    EdfHugePageRange range_;
    bool tried_ = false;
    std::map<std::size_t, std::size_t> free_;           // offset -> bytes, never two touching
    std::unordered_map<std::size_t, std::size_t> used_; // offset -> bytes
    std::size_t inUse_ = 0;
    std::size_t reach_ = 0; // no block has gone beyond this offset since pages were last given back
    std::size_t everReached_ = 0;
    std::size_t handedOut_ = 0;
};
