#pragma once
// Reads exactly `size` bytes at `offset` of a file descriptor, going on after a short read or an
// interrupted call; false at the end of the file or on an error.

#include <cstdint>

bool ReadFullyAt(int fd, void* buffer, std::uint64_t size, std::uint64_t offset);
