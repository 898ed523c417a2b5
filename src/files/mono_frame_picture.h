#pragma once
// A mono camera frame (FOURCC YYYY in biCompression) as the grey picture it is: the same samples
// under BI_RGB, 8 bits with the grey colour table or 9 to 16 bits of grey. The image-file library
// takes only the latter; the frame's own writers (FITS) take either.

#include "image/packed_dib.h"

// True for a mono frame.
bool IsMonoFrame(const PackedDib& image);
// The grey picture of a mono frame; empty for anything else or when memory runs out.
PackedDib GreyPictureOfMonoFrame(const PackedDib& frame);
