#pragma once
// In-place neighbourhood filters of 8-bit (grey bytes) and 24-bit images (each channel on its own):
// edge magnitudes, rank filters and histogram equalisation.

#include "image/packed_dib.h"

#include <cstdint>

bool dib_edge_sobel(PackedDib& image);
bool dib_edge_roberts(PackedDib& image);

// Window size 3, 5 or 7; rank 1..100 (50 the median). The band of (size - 1) / 2 pixels at the
// edges keeps its input pixels.
bool dib_rank_filter(PackedDib& image, int size, int passes, int rank);
int compare_bytes(const void* a, const void* b);

bool dib_equalize(PackedDib& image);
bool dib_equalize_exp(PackedDib& image);
bool dib_equalize_log(PackedDib& image);
bool dib_equalize_best_fit(PackedDib& image);
bool dib_equalize_local(PackedDib& image, int tile);
bool dib_equalize_local_exp(PackedDib& image, int tile);
bool dib_equalize_local_log(PackedDib& image, int tile);
bool dib_equalize_local_best_fit(PackedDib& image, int tile);
