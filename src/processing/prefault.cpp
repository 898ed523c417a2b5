/*
 * Asks the Linux kernel to back a memory range with pages before it is written, or whether it is
 * backed already. Both functions widen the range to page boundaries first; elsewhere the first
 * does nothing and the second answers false.
 */
#include "processing/prefault.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__)
std::uintptr_t page_bytes() {
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return page;
}
#endif

} // namespace

void prefault_for_writing(void* begin, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const std::uintptr_t page = page_bytes();
    if (bytes == 0 || page == 0)
        return;
    // The system call needs a page-aligned start, so it is rounded down: with 4096-byte pages,
    // 0x1234 becomes 0x1000.
    const auto start = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
    // Older kernels refuse the request; the writes then fault the pages in as usual.
    ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)bytes;
#endif
}

bool pages_backed(const void* begin, std::size_t bytes) {
#if defined(__linux__)
    const std::uintptr_t page = page_bytes();
    if (bytes == 0 || page == 0)
        return true;
    const auto start = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(begin) + bytes;
    thread_local std::vector<unsigned char> resident;
    // mincore writes one byte per page, a partly covered last page included, so the count rounds
    // up.
    resident.resize((end - start + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(start), end - start, resident.data()) != 0)
        return false;
    return std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
#else
    (void)begin;
    (void)bytes;
    return false;
#endif
}
