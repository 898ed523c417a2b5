#include "platform/copy_past_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// The number of processors in a list such as "0-7" or "0-3,8-11".
std::uint64_t ProcessorsIn(const std::string& list) {
    std::uint64_t count = 0;
    std::istringstream in(list);
    std::string range;
    while (std::getline(in, range, ',')) {
        unsigned first = 0, last = 0;
        const int read = std::sscanf(range.c_str(), "%u-%u", &first, &last);
        if (read == 1)
            count += 1;
        else if (read == 2 && last >= first)
            count += last - first + 1;
    }
    return count;
}

// The last-level cache's share of one processor, from the kernel's account of processor 0's caches
// (the processor's own report, behind a virtual machine, may give the whole socket's).
std::uint64_t CacheShareBytes() {
    std::uint64_t share = 0;
    for (int index = 0; index < 8; ++index) {
        const std::string dir = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/";
        std::ifstream levelFile(dir + "level"), sizeFile(dir + "size"), sharedFile(dir + "shared_cpu_list");
        int level = 0;
        std::uint64_t kilobytes = 0;
        char unit = 0;
        std::string shared;
        if (!(levelFile >> level) || !(sizeFile >> kilobytes >> unit) || unit != 'K' ||
            !std::getline(sharedFile, shared))
            continue;
        const std::uint64_t processors = std::max<std::uint64_t>(1, ProcessorsIn(shared));
        if (level >= 2)
            share = std::max(share, kilobytes * 1024 / processors);
    }
    return share;
}

} // namespace

bool CopyGoesPastCache(std::uint64_t bytes) {
    // Larger than a processor's share of the last-level cache, a copy pushes out what the other
    // processors keep there, and its own lines before they are read again.
    static const std::uint64_t threshold = [] {
        const std::uint64_t share = CacheShareBytes();
        return share > 0 ? share : std::uint64_t(4) << 20;
    }();
    return bytes > threshold;
}

void CopyPastCache(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
#if defined(__x86_64__)
    const std::size_t head = std::min(bytes, std::size_t(-reinterpret_cast<std::uintptr_t>(to) & 63));
    std::memcpy(to, from, head);
    std::size_t at = head;
    for (; at + 64 <= bytes; at += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 48));
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), a);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + at + 48), d);
    }
    std::memcpy(to + at, from + at, bytes - at);
#else
    std::memcpy(to, from, bytes);
#endif
}

void FinishCopiesPastCache() {
#if defined(__x86_64__)
    _mm_sfence();
#endif
}
