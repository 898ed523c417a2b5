/*
 * Loops over pread, which takes an explicit offset and leaves the descriptor's own position alone.
 */
#include "platform/read_at.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

bool ReadFullyAt(int fd, void* buffer, std::uint64_t size, std::uint64_t offset) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd, p, std::size_t(size), off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        // If 4 of 10 bytes at offset 100 arrive, 6 remain from 104.
        p += got;
        size -= std::uint64_t(got);
        offset += std::uint64_t(got);
    }
    return true;
}
