#pragma once
// How much physical memory the kernel could hand out now without swapping: the MemAvailable line
// of /proc/meminfo, which counts free pages plus the caches it can drop.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The MemAvailable value of a meminfo text, in bytes; none when the line is missing or malformed.
std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfoText);
// The same, read from the file (the kernel's own by default); none when it cannot be read.
std::optional<std::uint64_t> AvailableMemoryBytes(const std::string& meminfoPath = "/proc/meminfo");
