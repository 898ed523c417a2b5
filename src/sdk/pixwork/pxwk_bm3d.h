#pragma once
// Block-matching and 3D filtering (Dabov, Foi, Katkovnik and Egiazarian, IEEE TIP 2007) of the
// image-processing library, on our own implementation (sdk/pixwork/bm3d_denoise.h) in a fast
// configuration: 8 x 8 blocks by default, a reference block every 4 pixels, groups of up to 16.

#include "image/packed_dib.h"

// Denoises an 8-bit grey (identity colour table), 24-bit or deep-colour (three 16-bit samples, kept
// at 16 bits) image in place. sigma: the noise's standard deviation in 8-bit levels (deep colour
// counts 257 per level); blockSize a power of two from 2 to 32; searchWindow the side of the square
// searched around each block. 0 on success (sigma 0 or less changes nothing), -1 for an image or a
// block size it does not take, -2 when memory runs out.
int pxwk_bm3d(PackedDib& image, float sigma, int blockSize, int searchWindow);
