#pragma once
// Convolution kernels and structuring elements, the built-in named set, and the convolution.

#include "image/packed_dib.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct KernelTap {
    std::int32_t x = 0; // columns to the right of the anchor
    std::int32_t y = 0; // rows upwards in the picture (added to the stored row index)
    bool operator==(const KernelTap&) const = default;
};

// One kernel: its box, anchor, bias, taps, name and one weight per tap.
struct KERNAL {
    std::int32_t cols = 0;
    std::int32_t rows = 0;
    std::int32_t anchorX = 0; // column of the anchor from the left of the box
    std::int32_t anchorY = 0; // row of the anchor from the top of the box
    std::int32_t bias = 0;
    std::vector<KernelTap> taps;
    std::u16string name;
    std::vector<std::int32_t> weights;

    std::int32_t tapCount() const { return std::int32_t(taps.size()); }
    // True when the weights match the taps and every tap lies inside the box.
    bool isConsistent() const;
    bool operator==(const KERNAL&) const = default;
};

constexpr int kBuiltinKernelCount = 45;

// The record at an index of the fixed built-in table (0..44), none otherwise.
const KERNAL* builtin_kernel(int index);
// A built-in record (also the three "gauss" records outside the table) by its whole name.
const KERNAL* builtin_kernel_named(std::u16string_view name);

// Convolves an 8-bit or 24-bit image in place for a number of passes; strength 1..10 in tenths.
// The band where the kernel box leaves the picture keeps its input pixels.
bool dib_convolve(PackedDib& image, const KERNAL& kernel, int passes, int strength);
