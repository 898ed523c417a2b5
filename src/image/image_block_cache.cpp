#include "image/image_block_cache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

namespace {

// A few pictures of a few megapixels: enough for a chain of filters on the pictures a user edits,
// small enough to be no burden when the pictures are closed. Larger blocks are advised for huge
// pages instead, which makes their first writes cheap.
constexpr std::size_t kLimitBytes = std::size_t(24) << 20;
// A block unused this long goes back to the system at the next allocation or release.
constexpr auto kKeepFor = std::chrono::seconds(10);

struct KeptBlock {
    std::uint8_t* block;
    std::size_t mappedBytes;
    std::chrono::steady_clock::time_point keptAt;
};

struct Cache {
    std::mutex mutex;
    std::vector<KeptBlock> blocks; // oldest first
    std::size_t bytes = 0;
};

Cache& TheCache() {
    static Cache* cache = new Cache; // never destroyed: blocks may be freed during exit
    return *cache;
}

std::size_t PageBytes() {
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

// Takes the blocks unused too long out of the cache (under its lock); the caller unmaps them.
void TakeOutStale(Cache& cache, std::chrono::steady_clock::time_point now, std::vector<KeptBlock>& stale) {
    const auto fresh = std::find_if(cache.blocks.begin(), cache.blocks.end(),
                                    [now](const KeptBlock& k) { return now - k.keptAt < kKeepFor; });
    for (auto it = cache.blocks.begin(); it != fresh; ++it) {
        cache.bytes -= it->mappedBytes;
        stale.push_back(*it);
    }
    cache.blocks.erase(cache.blocks.begin(), fresh);
}

void Unmap(const std::vector<KeptBlock>& blocks) {
    for (const KeptBlock& k : blocks)
        ::munmap(k.block, k.mappedBytes);
}

} // namespace

std::size_t ImageBlockMappedBytes(std::size_t bytes) {
    const std::size_t page = PageBytes();
    std::size_t rounded = (bytes + page - 1) / page * page;
    if (rounded <= 4 * page)
        return rounded;
    // Four sizes per power of two: a block serves requests up to a quarter smaller than itself.
    int top = 63 - __builtin_clzll(static_cast<unsigned long long>(rounded));
    const std::size_t step = std::size_t(1) << (top - 2);
    rounded = (rounded + step - 1) / step * step;
    return (rounded + page - 1) / page * page;
}

std::uint8_t* TakeKeptImageBlock(std::size_t bytes) {
    const std::size_t mapped = ImageBlockMappedBytes(bytes);
    Cache& cache = TheCache();
    std::vector<KeptBlock> stale;
    std::uint8_t* found = nullptr;
    {
        std::lock_guard lock(cache.mutex);
        TakeOutStale(cache, std::chrono::steady_clock::now(), stale);
        // The newest block of the size: its pages are the likeliest still in the processor's caches.
        for (auto it = cache.blocks.rbegin(); it != cache.blocks.rend(); ++it)
            if (it->mappedBytes == mapped) {
                found = it->block;
                cache.bytes -= mapped;
                cache.blocks.erase(std::next(it).base());
                break;
            }
    }
    Unmap(stale);
    return found;
}

bool KeepImageBlock(std::uint8_t* block, std::size_t bytes) {
    const std::size_t mapped = ImageBlockMappedBytes(bytes);
    if (mapped > kLimitBytes)
        return false;
    Cache& cache = TheCache();
    const auto now = std::chrono::steady_clock::now();
    std::vector<KeptBlock> stale;
    {
        std::lock_guard lock(cache.mutex);
        TakeOutStale(cache, now, stale);
        // The oldest blocks make room for the newest.
        while (cache.bytes + mapped > kLimitBytes && !cache.blocks.empty()) {
            cache.bytes -= cache.blocks.front().mappedBytes;
            stale.push_back(cache.blocks.front());
            cache.blocks.erase(cache.blocks.begin());
        }
        cache.blocks.push_back({block, mapped, now});
        cache.bytes += mapped;
    }
    Unmap(stale);
    return true;
}

void ReleaseKeptImageBlocks() {
    Cache& cache = TheCache();
    std::vector<KeptBlock> all;
    {
        std::lock_guard lock(cache.mutex);
        all.swap(cache.blocks);
        cache.bytes = 0;
    }
    Unmap(all);
}

namespace {
thread_local bool t_uncleared = false;
}

KeptBlocksUncleared::KeptBlocksUncleared() : before_(t_uncleared) {
    t_uncleared = true;
}

KeptBlocksUncleared::~KeptBlocksUncleared() {
    t_uncleared = before_;
}

bool KeptBlocksUnclearedHere() {
    return t_uncleared;
}

std::size_t ImageBlockCacheLimit() {
    return kLimitBytes;
}

std::size_t KeptImageBlockBytes() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    return cache.bytes;
}
