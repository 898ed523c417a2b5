#include "files/browser/thumbnail_cache.h"

#include <cstddef>
#include <cstdint>

// The cache file reader: the path field, two headers and their rows, within the default boxes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)ParseThumbnailCacheFile(bytes, QStringLiteral("/a.png"), ThumbnailBoxes{});
    (void)ParseThumbnailCacheFile(bytes, QStringLiteral("/a.png"), ThumbnailBoxes{8, 4});
    return 0;
}
