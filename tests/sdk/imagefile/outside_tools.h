#pragma once
// Running outside programs from the image-file tests and reading what they decode.

#include "image/packed_dib.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace outside {

// Runs a shell command; true when it exits with 0.
bool Shell(const std::string& command);
// What a shell command prints.
std::string ShellOutput(const std::string& command);
// Quotes a path for the shell.
std::string Quoted(const std::filesystem::path& path);
// Samples ImageMagick decodes from a file, top row first: "gray" or "rgb", depth 8 or 16 (16-bit
// samples as numbers). Empty when the program fails.
std::vector<std::uint16_t> MagickSamples(const std::filesystem::path& file, const char* map, int depth,
                                         const std::string& options = {});
// The picture's samples in the same order: grey or red, green, blue, top row first.
std::vector<std::uint16_t> PictureSamples(const PackedDib& picture);
// Writes a binary PPM (8-bit colour), top row first, as a neutral source for outside programs.
void WritePpm(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgb);
// Largest difference between two equally long sample lists (65536 when the lengths differ).
int LargestDifference(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b);

} // namespace outside
