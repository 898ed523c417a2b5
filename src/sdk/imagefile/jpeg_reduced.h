#pragma once
// A JPEG file decoded at a reduced DCT scale for previews: libjpeg decodes 1/2, 1/4 or 1/8 of the
// picture's size directly from the coefficients, several times faster than decoding it whole and
// shrinking it afterwards.

#include "image/packed_dib.h"

#include <filesystem>
#include <string>

struct ReducedJpeg {
    PackedDib picture; // upright by the EXIF orientation; empty when the file could not be decoded
    int fullWidth = 0; // the upright picture's size at full scale
    int fullHeight = 0;
};

// The smallest scale that keeps the picture at least minWidth x minHeight (whole when none does).
ReducedJpeg OpenJpegReduced(const std::filesystem::path& path, int minWidth, int minHeight,
                            std::string& error);
