#pragma once
// How the samples of a FITS image become a picture, as its header says: which row is on top and
// which colour mosaic, if any, the samples carry. FITS puts row 1 at the bottom unless the file says
// otherwise with ROWORDER; the mosaic is named by BAYERPAT (the usual keyword) or COLORTYP (ours),
// in either case for the first sample of the file.

#include "image/packed_dib.h"

#include <fitsio.h>

#include <string>

enum class FitsRowOrder { BottomUp, TopDown };

struct FitsLayout {
    FitsRowOrder rowOrder = FitsRowOrder::BottomUp;
    DWORD mosaic = 0; // kFourCC_RGGB/GRBG/GBRG/BGGR naming the file's first sample, 0 for none
    int bitDepth = 0; // BITDEPTH: significant bits of 16-bit samples, 0 when not given
};

// The layout of the current header unit's image of naxis axes.
FitsLayout ReadFitsLayout(fitsfile* file, int naxis);

// The ROWORDER value of a row order.
const char* RowOrderText(FitsRowOrder order);
// "RGGB" ... for a mosaic FOURCC.
std::string MosaicText(DWORD pattern);
// The mosaic a name ("RGGB", ...) stands for; 0 for any other text.
DWORD MosaicOfText(const std::string& text);
