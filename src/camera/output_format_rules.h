#pragma once
// What a native camera's capability bits allow of its output: the high bit depth it offers, the
// pixel-format option each pixel-format button writes, the largest black level at the current depth
// and the binning option of a factor and method.

#include <cstdint>
#include <optional>

// 10 with ten-bit output, else 12 with either twelve-bit output, else 14, else 16.
int HighBitDepth(std::uint64_t modelFlags);

enum class PixelFormatButton { Raw8, Raw16, Yuv411, Yuv422, Rgb888 };
// The pixel-format option value the button writes; nothing when the camera lacks the format.
std::optional<int> PixelFormatOptionValue(PixelFormatButton button, std::uint64_t modelFlags);
// The button of a pixel-format option value; nothing for an unknown value.
std::optional<PixelFormatButton> PixelFormatButtonOf(int optionValue);

// The largest black level: 31 at eight bits, scaled to the first high-depth capability when the
// camera's high-depth output is on.
int BlackLevelMaximum(std::uint64_t modelFlags, bool highDepthOn);

// The binning option: the factor, with the average bit for factors above 1 when averaging.
int BinningOptionValue(int factor, bool average);
