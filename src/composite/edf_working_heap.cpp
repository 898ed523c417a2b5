/*
 * Hands out page-rounded blocks from one range reserved at the first allocation, and keeps its
 * books in offsets from the range's base. Allocating moves an extent from the free map to the used
 * map, splitting off what is left over; freeing moves it back and joins it with its free
 * neighbours. One mutex guards both maps and the counters. Two high-water marks follow the blocks:
 * reach_ bounds what is given back, everReached_ what is counted as resident.
 */
#include "composite/edf_working_heap.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include <sys/mman.h>

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;

std::size_t RoundUp(std::size_t n, std::size_t unit) {
    return (n + unit - 1) / unit * unit;
}
} // namespace

EdfWorkingHeap::EdfWorkingHeap(std::size_t capacity) : capacity_(RoundUp(capacity, kHugePage)) {}

bool EdfWorkingHeap::ReserveOnce() {
    // A failed reservation is remembered too: later calls fail at once instead of trying again.
    if (!tried_) {
        tried_ = true;
        if (capacity_ > 0 && range_.Reserve(capacity_))
            free_.emplace(0, capacity_);
    }
    return range_.reserved();
}

void* EdfWorkingHeap::Allocate(std::size_t bytes) {
    // Testing the size before it is rounded keeps RoundUp from overflowing on a huge request.
    if (bytes == 0 || bytes > capacity_)
        return nullptr;
    const std::size_t size = RoundUp(bytes, kPage);
    std::lock_guard lock(mutex_);
    if (!ReserveOnce())
        return nullptr;
    // The lowest extent that fits: blocks stay packed at the start of the range, where their huge
    // pages are already in.
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->second < size)
            continue;
        const std::size_t offset = it->first, left = it->second - size;
        free_.erase(it);
        if (left > 0)
            free_.emplace(offset + size, left);
        used_.emplace(offset, size);
        inUse_ += size;
        reach_ = std::max(reach_, offset + size);
        everReached_ = std::max(everReached_, reach_);
        ++handedOut_;
        return range_.base() + offset;
    }
    return nullptr;
}

bool EdfWorkingHeap::Owns(const void* p) const {
    const auto* byte = static_cast<const std::uint8_t*>(p);
    std::lock_guard lock(mutex_);
    return range_.reserved() && byte >= range_.base() && byte < range_.base() + capacity_;
}

bool EdfWorkingHeap::Free(void* block) {
    if (block == nullptr)
        return false;
    std::lock_guard lock(mutex_);
    if (!range_.reserved())
        return false;
    const auto* byte = static_cast<const std::uint8_t*>(block);
    if (byte < range_.base() || byte >= range_.base() + capacity_)
        return false;
    // Only a block's exact start matches, so a pointer into its middle or into a free extent is
    // refused.
    const auto found = used_.find(std::size_t(byte - range_.base()));
    if (found == used_.end())
        return false;
    std::size_t offset = found->first, size = found->second;
    used_.erase(found);
    inUse_ -= size;
    // The first free extent behind the block. With [0, 4096) and [8192, 12288) free, freeing
    // [4096, 8192) leaves the single extent [0, 12288).
    auto next = free_.lower_bound(offset);
    if (next != free_.end() && next->first == offset + size) {
        size += next->second;
        next = free_.erase(next);
    }
    if (next != free_.begin()) {
        const auto before = std::prev(next);
        if (before->first + before->second == offset) {
            offset = before->first;
            size += before->second;
            free_.erase(before);
        }
    }
    free_.emplace(offset, size);
    return true;
}

void EdfWorkingHeap::GiveBackFree() {
    std::lock_guard lock(mutex_);
    if (!range_.reserved())
        return;
    std::size_t highestUsed = 0;
    for (const auto& [offset, size] : used_)
        highestUsed = std::max(highestUsed, offset + size);
    for (const auto& [offset, size] : free_) {
        if (offset >= reach_)
            break; // never touched since the last time
        // Whole huge pages only: giving back part of one splits it, and its other part would then
        // fault in 4 KiB at a time.
        const std::size_t first = RoundUp(offset, kHugePage);
        // Rounding reach_ up includes the huge page it ends in. With [0, 1 MiB) used, the rest
        // free and reach_ at 3 MiB, this gives back [2 MiB, 4 MiB).
        const std::size_t end = std::min(offset + size, RoundUp(reach_, kHugePage)) / kHugePage * kHugePage;
        if (end > first)
            range_.GiveBack(range_.base() + first, end - first);
    }
    // everReached_ stays as it was, so residentBytes still looks at the pages beyond the lowered
    // mark.
    reach_ = highestUsed;
}

std::size_t EdfWorkingHeap::bytesInUse() const {
    std::lock_guard lock(mutex_);
    return inUse_;
}

std::size_t EdfWorkingHeap::blocksInUse() const {
    std::lock_guard lock(mutex_);
    return used_.size();
}

std::size_t EdfWorkingHeap::blocksHandedOut() const {
    std::lock_guard lock(mutex_);
    return handedOut_;
}

std::size_t EdfWorkingHeap::residentBytes() const {
    std::lock_guard lock(mutex_);
    if (!range_.reserved() || everReached_ == 0)
        return 0;
    // Stays within the range, since the capacity is itself a multiple of the huge page.
    const std::size_t bytes = RoundUp(everReached_, kHugePage);
    std::vector<unsigned char> pages(bytes / kPage);
    if (::mincore(range_.base(), bytes, pages.data()) != 0)
        return 0;
    std::size_t resident = 0;
    for (const unsigned char p : pages)
        resident += (p & 1) != 0 ? kPage : 0;
    return resident;
}
