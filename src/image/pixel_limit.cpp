/*
 * Bounds how many pixels a picture may have. A stored limit of 0 stands for the default, which is
 * worked out from the installed memory on each query, so restoring it needs no recomputing. The
 * size check reads the limit once and uses that one value for both the test and its message.
 */
#include "image/pixel_limit.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr std::uint64_t kGigapixel = std::uint64_t(1) << 30;

std::atomic<std::uint64_t> g_limit{0}; // 0: the default

std::uint64_t InstalledMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return std::uint64_t(pages) * std::uint64_t(pageSize);
}

std::string Megapixels(std::uint64_t pixels) {
    // Rounds to the nearest tenth in whole numbers: 1,250,000 pixels give 13 tenths, shown as 1.3.
    const std::uint64_t tenths = (pixels + 50000) / 100000;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " megapixels";
}

} // namespace

std::uint64_t DefaultDecodedPixelLimit() {
    const std::uint64_t memory = InstalledMemory();
    if (memory == 0)
        return kGigapixel;
    return std::max<std::uint64_t>(1, std::min(kGigapixel, memory / 4 / 4));
}

std::uint64_t DecodedPixelLimit() {
    const std::uint64_t set = g_limit.load(std::memory_order_relaxed);
    return set ? set : DefaultDecodedPixelLimit();
}

void SetDecodedPixelLimit(std::uint64_t pixels) {
    g_limit.store(pixels, std::memory_order_relaxed);
}

void SetDecodedPixelLimitMegapixels(int megapixels) {
    SetDecodedPixelLimit(megapixels > 0 ? std::uint64_t(megapixels) * 1000000 : 0);
}

bool DecodedPixelsAllowed(std::int64_t width, std::int64_t height, std::string* why) {
    if (width <= 0 || height <= 0)
        return true; // no pixels: the callers refuse the size for its own reason
    const std::uint64_t limit = DecodedPixelLimit();
    const std::uint64_t w = std::uint64_t(width), h = std::uint64_t(height);
    // Dividing keeps w * h from overflowing in the test: with a limit of 1000 and w = 300, h may
    // reach 3.
    if (w <= limit && h <= limit / w)
        return true;
    if (why)
        *why = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels (" +
               Megapixels(w * h) + "), more than the " + Megapixels(limit) + " the program opens";
    return false;
}
