#pragma once
// Restoration calls of the image-processing library on OpenCV, computed in floating point. Each works
// in place on an 8-bit grey (identity colour table) or 24-bit image, and all but local colour
// correction also on deep colour (three 16-bit samples, kept at 16 bits); 0 or more on success, -1
// for an image it does not take, -2 when memory runs out.

#include "image/packed_dib.h"

// Adaptive Wiener filter (Lee 1980, as MATLAB's wiener2): in each 5 x 5 window with mean m and
// variance v, a sample x becomes m + max(v - n, 0) / max(v, n) * (x - m), the noise n being the mean
// of the local variances of its channel.
int pxwk_awf(PackedDib& image);
// Local colour correction (Moroney 2000): each sample x in 0..1 becomes x ^ (2 ^ ((0.5 - m) * 2)),
// m being the inverted luminance blurred by a Gaussian of sigma `level` pixels (1..100): dark
// surroundings brighten, bright ones darken.
int pxwk_llc(PackedDib& image, int level);
// Adaptive multi-scale retinex (Jobson, Rahman and Woodell 1997): the mean over Gaussian surrounds of
// sigma 15, 80 and 250 pixels of log(x) - log(surround), each channel stretched to full scale between
// its 1st and 99th percentiles.
int pxwk_amsr(PackedDib& image);
// Deinterlacing by line interpolation: the odd rows (counted from the top) are replaced by the mean
// of the even rows above and below; a last odd row copies the row above.
int pxwk_deinterlace(PackedDib& image);
