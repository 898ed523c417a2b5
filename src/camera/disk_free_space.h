#pragma once
// The free space of the disk a folder lies on, as the camera window's status texts show it.

#include <cstdint>
#include <filesystem>

// Gibibytes free for the calling user on the disk of folder, from whole mebibytes (bytes shifted
// right by 20, then divided by 1024, so the shown tenths never round up past what is there); 0 when
// the folder cannot be read.
double FreeGibibytes(const std::filesystem::path& folder);
// The same from a byte count.
double GibibytesOfFreeBytes(std::uintmax_t bytes);
