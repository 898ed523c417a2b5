/*
 * Maps address space and keeps two addresses of it: the raw mapping, which unmapping needs, and
 * the aligned base that callers use. Discarding rounds a range inwards to whole pages because it
 * loses their contents; committing may round outwards because it keeps them.
 */
#include "composite/edf_huge_page_range.h"

#include <sys/mman.h>

namespace {
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23; // Linux 5.14; older C libraries lack the name
#endif
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;
} // namespace

bool EdfHugePageRange::Reserve(std::size_t bytes, bool hugePages) {
    // Any earlier range goes first, so pointers into it dangle even if this call fails.
    Unmap();
#ifdef MADV_HUGEPAGE
    mappedBytes_ = bytes + kHugePage; // room to start on a huge-page boundary
    void* p = ::mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) {
        mappedBytes_ = 0;
        return false;
    }
    mapping_ = static_cast<std::uint8_t*>(p);
    const auto start = reinterpret_cast<std::uintptr_t>(mapping_);
    // Rounds up to 2 MiB: a mapping at 5 MiB gives base 6 MiB, with bytes + 1 MiB left after it.
    base_ = reinterpret_cast<std::uint8_t*>((start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1));
    if (hugePages)
        ::madvise(base_, (bytes + kHugePage - 1) / kHugePage * kHugePage, MADV_HUGEPAGE);
    return true;
#else
    (void)bytes;
    return false;
#endif
}

void EdfHugePageRange::Unmap() {
    if (mapping_ != nullptr)
        ::munmap(mapping_, mappedBytes_);
    mapping_ = nullptr;
    base_ = nullptr;
    mappedBytes_ = 0;
}

void EdfHugePageRange::GiveBack(const void* start, std::size_t bytes) const {
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (from + kPage - 1) & ~std::uintptr_t(kPage - 1);
    const std::uintptr_t end = (from + bytes) & ~std::uintptr_t(kPage - 1);
    // From 5000, 10000 bytes give back only 8192 to 12288; without a whole page, the unsigned
    // length could wrap.
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

bool EdfCommitPages(void* start, std::size_t bytes) {
    if (bytes == 0)
        return true;
    // madvise refuses an unaligned start address.
    const auto from = reinterpret_cast<std::uintptr_t>(start) & ~std::uintptr_t(kPage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    return ::madvise(reinterpret_cast<void*>(from), end - from, MADV_POPULATE_WRITE) == 0;
}
