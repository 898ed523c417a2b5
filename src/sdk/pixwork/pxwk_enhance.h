#pragma once
// Denoise and enhance calls of the image-processing library on OpenCV. Each works on an 8-bit grey
// (identity colour table) or 24-bit image in place and returns 0 or more on success, -1 for an image
// it does not take, -2 when memory runs out. The bilateral filter, the unsharp mask and Laplacian
// sharpening, edge-preserving smoothing and detail enhancement also take deep colour (three 16-bit
// samples), computed in floating point and kept at 16 bits; their levels (colour sigma, threshold)
// are counted in 8-bit steps there too.

#include "image/packed_dib.h"

// Non-local means denoising (Buades, Coll and Morel 2005), cv::fastNlMeansDenoising(Colored):
// filter strength h for luminance and colour, template and search windows (odd sizes).
int pxwk_nlm(PackedDib& image, float h, float hColour, int templateWindow, int searchWindow);
// Bilateral filter (Tomasi and Manduchi 1998), cv::bilateralFilter: the neighbourhood diameter is
// 2 * valueDomain + 1 pixels; the colour and space sigmas are both spaceDomain.
int pxwk_bilateral(PackedDib& image, int valueDomain, int spaceDomain);
// Contrast-limited adaptive histogram equalisation (Zuiderveld 1994), cv::CLAHE on 8x8 tiles with
// the clip limit strength / 10; a colour image is equalised on the lightness of CIE L*a*b*.
int pxwk_clahe(PackedDib& image, int strength);
// Unsharp mask: the difference to a Gaussian blur of the given radius (sigma), where it is at least
// the threshold, is added amount / 10 times.
int pxwk_unsharp_mask(PackedDib& image, int radius, int threshold, int amount);
// Laplacian sharpening: the image minus its 3x3 Laplacian.
int pxwk_laplaciansharp(PackedDib& image);
// Edge-preserving smoothing (Gastal and Oliveira 2011), cv::edgePreservingFilter: filter 1 recursive,
// 2 normalised convolution; range sigma in hundredths. 24-bit images; deep colour through our own
// domain transform in floating point (sdk/pixwork/domain_transform.h), the same method kept at 16 bits.
int pxwk_edgepreservingsmooth(PackedDib& image, int filter, int spatialSigma, int rangeSigma);
// Detail enhancement, cv::detailEnhance: the lightness's detail over its recursive domain-transform
// base tripled; range sigma in hundredths. 24-bit images; deep colour as edge-preserving smoothing.
int pxwk_detailenhance(PackedDib& image, int spatialSigma, int rangeSigma);
// Contrast-preserving decolourisation (Lu, Xu and Jia 2012), cv::decolor: a new 8-bit grey image
// of a 24-bit one; empty on failure with the status negative.
PackedDib pxwk_decolor(const PackedDib& image, int* status);
