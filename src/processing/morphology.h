/*
 * Declares morphology operations that change the image they are given and return a bool for
 * success. dib_morphology reaches most of them through an operation number; the others can be
 * called directly on an 8-bit image, and dib_subtract_clamped also on two images of equal size and
 * depth.
 */
#pragma once
// Flat erosion and dilation over the taps of a kernel, their compositions, and the morphology
// page's routines (threshold, distance map, grey erosion / dilation, gradient, thinning).

#include "processing/kernel.h"

#include <span>

bool dib_erode8(PackedDib& image, std::span<const KernelTap> taps, int passes);
bool dib_dilate8(PackedDib& image, std::span<const KernelTap> taps, int passes);
bool dib_erode24(PackedDib& image, std::span<const KernelTap> taps, int passes);
bool dib_dilate24(PackedDib& image, std::span<const KernelTap> taps, int passes);
bool dib_open8(PackedDib& image, const KERNAL& kernel, int passes);
bool dib_close8(PackedDib& image, const KERNAL& kernel, int passes);
bool dib_open24(PackedDib& image, const KERNAL& kernel, int passes);
bool dib_close24(PackedDib& image, const KERNAL& kernel, int passes);

// Operation numbers of dib_morphology.
enum MorphologyOperation {
    // Operations 0 to 3 use the element argument, 4 to 6 the size and 7 to 9 the threshold;
    // strength matters only to 4 and 5.
    kMorphErode = 0,
    kMorphDilate = 1,
    kMorphOpen = 2,
    kMorphClose = 3,
    kMorphTopHat = 4,
    kMorphWell = 5,
    kMorphGradient = 6,
    kMorphDistance = 7,
    kMorphThinning = 8,
    kMorphWatershed = 9,
};

bool dib_morphology(PackedDib& image, int bitCount, int passes, int strength, int element, int size,
                    int operation, int threshold);
bool dib_threshold_percent(PackedDib& image, int t);
bool dib_distance_map(PackedDib& image, int t);
// Needs one weight per tap, or it returns false; only the low byte of a weight is used.
bool dib_grey_dilate(PackedDib& image, std::span<const KernelTap> taps,
                     std::span<const std::int32_t> weights);
bool dib_grey_erode(PackedDib& image, std::span<const KernelTap> taps, std::span<const std::int32_t> weights);
bool dib_subtract_clamped(PackedDib& image, const PackedDib& other);
bool dib_morph_gradient(PackedDib& image, const KERNAL& kernel);
bool dib_negate_bytes(PackedDib& image);
bool dib_thinning(PackedDib& image, int t);
