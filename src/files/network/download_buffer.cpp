/*
 * Stores incoming bytes in a list of blocks: Append fills the last block and opens another when it
 * is full, so stored bytes stay in place until Take joins them. The total size is kept in step
 * with the blocks' used counts, and only the last block can be partly filled.
 */
#include "files/network/download_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr std::size_t kFirstBlock = std::size_t(64) << 10;
constexpr std::size_t kLargestBlock = std::size_t(8) << 20;
} // namespace

// Doubles from 64 KiB up to 8 MiB. With a limit of 100 KiB the second block gets the 36 KiB left
// instead of 128. Append checks the limit first, so the result is not zero.
std::size_t DownloadBuffer::NextBlockSize(std::size_t wanted) const {
    // Blocks grow with the file (few blocks for large files) but never past what the limit leaves.
    const std::size_t grown =
        blocks_.empty() ? kFirstBlock : std::min(blocks_.back().capacity * 2, kLargestBlock);
    return std::min(std::max(grown, wanted), limit_ - size_);
}

bool DownloadBuffer::Append(const std::uint8_t* data, std::size_t count) {
    if (count > limit_ || size_ > limit_ - count)
        return false;
    while (count > 0) {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
            const std::size_t capacity = NextBlockSize(std::min(count, kLargestBlock));
            Block block;
            block.bytes.reset(new (std::nothrow) std::uint8_t[capacity]);
            if (!block.bytes)
                return false;
            block.capacity = capacity;
            blocks_.push_back(std::move(block));
        }
        Block& last = blocks_.back();
        const std::size_t part = std::min(count, last.capacity - last.used);
        std::memcpy(last.bytes.get() + last.used, data, part);
        last.used += part;
        size_ += part;
        data += part;
        count -= part;
    }
    return true;
}

std::size_t DownloadBuffer::reserved() const {
    std::size_t total = 0;
    for (const Block& block : blocks_)
        total += block.capacity;
    return total;
}

void DownloadBuffer::Clear() {
    // Swapping with an empty vector also frees the list's own storage, which clear() would keep.
    std::vector<Block>().swap(blocks_);
    size_ = 0;
}

std::vector<std::uint8_t> DownloadBuffer::Take() {
    std::vector<std::uint8_t> out;
    try {
        // Reserved, not filled: the pages are touched only as the blocks are copied in.
        out.reserve(size_);
    } catch (const std::bad_alloc&) {
        // Running out of memory here loses the content and returns an empty vector, the same
        // answer as for an empty download.
        Clear();
        return out;
    }
    for (Block& block : blocks_) {
        out.insert(out.end(), block.bytes.get(), block.bytes.get() + block.used);
        block.bytes.reset();
    }
    Clear();
    return out;
}
