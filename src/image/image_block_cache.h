#pragma once
// Freed image blocks of a middling size kept for the next picture of about the same size. A fresh
// mapping is backed page by page on its first write, and on a virtual machine each of those traps
// costs more than the filter that fills the picture; a block taken from here is backed already.
// The cache holds little (ImageBlockCacheLimit) and lets a block go after a short while unused, so
// closing pictures still gives their memory back to the system.

#include <cstddef>
#include <cstdint>

// Bytes of the mapping that serves a request of `bytes`: the request rounded up to one of four
// sizes per power of two, so that pictures of nearly the same size share blocks.
std::size_t ImageBlockMappedBytes(std::size_t bytes);

// A kept mapping of ImageBlockMappedBytes(bytes), its contents left as they were; null when none is
// kept. Thread-safe.
std::uint8_t* TakeKeptImageBlock(std::size_t bytes);
// Keeps a mapping of ImageBlockMappedBytes(bytes) for reuse; false when it is not kept (too large,
// or the cache is full), and then the caller unmaps it. Thread-safe.
bool KeepImageBlock(std::uint8_t* block, std::size_t bytes);
// Gives every kept block back to the system.
void ReleaseKeptImageBlocks();

// Most bytes the cache holds at once, and the bytes it holds now.
std::size_t ImageBlockCacheLimit();
std::size_t KeptImageBlockBytes();

// While one is alive on a thread, the blocks that thread takes from the cache keep their old bytes
// beyond the place of a header and colour table: for pictures whose every row is written at once.
class KeptBlocksUncleared {
public:
    KeptBlocksUncleared();
    ~KeptBlocksUncleared();
    KeptBlocksUncleared(const KeptBlocksUncleared&) = delete;
    KeptBlocksUncleared& operator=(const KeptBlocksUncleared&) = delete;

private:
    bool before_;
};
bool KeptBlocksUnclearedHere();
