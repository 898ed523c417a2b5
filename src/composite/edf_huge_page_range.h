#pragma once
// A reserved range of address space advised for huge pages, for work arrays of a few megabytes
// that a step touches right after making them. A block of its own per array gets one page fault
// per 4 KiB (on a virtual machine some 10 us each: a twentieth of a two-frame focus-stacking job);
// arrays side by side in this range take one fault per 2 MiB, and memory only in whole huge
// pages that the next array goes on filling. Pages read as zeros until written.

#include <cstddef>
#include <cstdint>

class EdfHugePageRange {
public:
    EdfHugePageRange() = default;
    EdfHugePageRange(const EdfHugePageRange&) = delete;
    EdfHugePageRange& operator=(const EdfHugePageRange&) = delete;
    ~EdfHugePageRange() { Unmap(); }

    // Reserves `bytes` (without committing memory: only touched pages count), advised for huge
    // pages unless `hugePages` is false; false when the range could not be had.
    bool Reserve(std::size_t bytes, bool hugePages = true);
    void Unmap();
    bool reserved() const { return base_ != nullptr; }
    // Starts on a huge-page boundary.
    std::uint8_t* base() const { return base_; }
    // Gives the whole pages within [start, start + bytes) back to the system (they read as zeros
    // when touched again); the pages it shares with neighbouring arrays stay.
    void GiveBack(const void* start, std::size_t bytes) const;

private:
    std::uint8_t* mapping_ = nullptr;
    std::size_t mappedBytes_ = 0;
    std::uint8_t* base_ = nullptr;
};

// Commits the pages of [start, start + bytes) that are not yet, all in one call, for memory about
// to be written whole: a fresh page's first write otherwise stops for a fault of its own (13 us a
// 4 KiB page on the virtual machines here, against 1 us in one call). What the pages hold stays.
// False, and nothing done, where the system cannot (before Linux 5.14): the pages then come in as
// they are written.
bool EdfCommitPages(void* start, std::size_t bytes);
