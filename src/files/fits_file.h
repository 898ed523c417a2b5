#pragma once
// FITS images through cfitsio: the primary image (or the first image extension, as tile-compressed
// files keep it) read into a PackedDib, and raw, grey and colour images written with the capture's
// keywords. File names reach cfitsio only through its disk-file calls, never as its extended
// file-name syntax.

#include "files/fits_kept_keywords.h"
#include "files/fits_keywords.h"
#include "image/packed_dib.h"

#include <cstdint>
#include <filesystem>

#include <fitsio.h>

// Result of WriteFitsColor for an image FITS cannot hold.
constexpr int kFitsNotImplemented = int(0x80004001u);
// Result of a writer that ran out of memory.
constexpr int kFitsNoMemory = -1;

struct FitsWriteOptions {
    bool keywords = true; // write the metadata keywords
    int compression = 0;  // 0 none, 1 GZIP, 2 RICE, 3 HCOMPRESS, other GZIP
    bool stretch = true;  // widen 9..15-bit samples to the full 16-bit range
    // Colour writer: a picture whose three channels are equal everywhere is written as a 2-D grey
    // image (false keeps three planes, as for the frames of a colour camera).
    bool greyAsOnePlane = true;
    const FitsMetadataFields* fields = nullptr; // gating and further keywords; none: no field keywords
    FitsKeptWrite kept{}; // the keywords of the FITS file the picture was read from, if it was
};

// A picture read from a FITS file: FITS row 1 at the bottom unless ROWORDER says TOP-DOWN; a cube
// of three planes is red, green and blue, of any other number the first plane is the picture.
enum class FitsReadProblem {
    None,
    Damaged,   // a header or data unit that cannot be read (or an absurd one)
    NoPicture, // no image of two or three axes (a table, a 1-D spectrum, a cube of more axes)
    CutShort,  // the data end before the image does
    TooLarge,  // more pixels than a picture of this program holds
};
struct FitsRead {
    PackedDib image;      // empty when the file is not a FITS image this reader understands
    int planesInFile = 1; // the planes of the image in the file (NAXIS3, 1 for a 2-D image)
    FitsReadProblem problem = FitsReadProblem::None; // why there is no image
    FitsKeptKeywords keywords; // what the header says of the picture, for writing it again
};
FitsRead ReadFitsImage(const std::filesystem::path& path);
// The picture alone.
PackedDib ReadFitsFile(const std::filesystem::path& path);

// Raw Bayer or mono frames (FOURCC in biCompression) and grey images of 8 or 9..16 bits: a 2-D image,
// grey bottom row first (ROWORDER BOTTOM-UP), mosaics top row first (ROWORDER TOP-DOWN) with their
// pattern in BAYERPAT and COLORTYP. Returns the cfitsio status: 0 success, kFitsNoMemory, else
// cfitsio's error. The target is replaced only on success.
int WriteFitsMono(const std::filesystem::path& path, const PackedDib& image, const FitsCaptureValues& values,
                  const FitsWriteOptions& options);
// Colour images of 24, 30, 36, 42 or 48 bits as a cube of red, green and blue planes, bottom row first
// (ROWORDER BOTTOM-UP); everything the mono writer takes goes to it, as do grey colour pictures (see
// greyAsOnePlane). Same results, or kFitsNotImplemented for any other image (no file is made).
int WriteFitsColor(const std::filesystem::path& path, const PackedDib& image, const FitsCaptureValues& values,
                   const FitsWriteOptions& options);
// Whether the writers take the picture (what Save As may offer).
bool CanWriteFits(const PackedDib& image);
// The metadata keywords; errors accumulate in status.
void WriteFitsKeywords(fitsfile* file, bool keywordFlag, const FitsCaptureValues& values,
                       const FitsMetadataFields* fields, int* status);
// A captured frame: raw frames go to the mono writer, everything else to the colour writer.
bool WriteFitsFromFrameMetadata(const PackedDib& image, const FitsCaptureValues& values, bool monoCamera,
                                int compression, bool stretch, const std::filesystem::path& path,
                                const FitsMetadataFields* fields);

// Swaps rows top to bottom in place.
void FlipRows(void* samples, std::size_t rowWidth, std::size_t height, std::size_t bytesPerSample);
