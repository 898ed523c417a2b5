#pragma once
// The keywords of a FITS file that describe its picture (when, of what and with what it was taken,
// who observed, the history of its processing), kept from reading so that the picture saved again
// as FITS still carries them. The writers make the structural and sample-layout keywords of the file
// they write themselves, so those read are never kept; keywords bound to the file's pixel grid (world
// coordinates, pixel regions) or to its stored sample values are kept only while they still hold.

#include "document/fits_kept_keywords.h"

#include <fitsio.h>

#include <string>
#include <string_view>
#include <vector>

// What a read keyword is to a picture written again.
enum class FitsKeywordUse {
    Kept,         // describes the picture whatever is done to it
    Never,        // structure, compression, checksums, sample layout: the writer's own business
    PixelGrid,    // holds while the picture has the pixel grid it was read with
    SampleValues, // holds while the samples keep the values stored
};
FitsKeywordUse ClassifyFitsKeyword(std::string_view name);

// The kept cards of the current header unit.
FitsKeptKeywords ReadKeptFitsKeywords(fitsfile* file, int width, int height, bool bottomUp,
                                      bool valuesAsStored);

// How the file being written relates to the picture the keywords were read with.
struct FitsKeptWrite {
    const FitsKeptKeywords* kept = nullptr;
    // The picture is the one read (no edit since): its pixel grid is the file's when it also has the
    // same size and is written with the same row order.
    bool pictureUnchanged = false;
};

// Writes the kept cards after the writer's own keywords. A kept keyword replaces a metadata keyword
// of the same name the writer wrote (the file's value describes its picture better than the
// program's current settings), except the file-creation keywords (DATE, CREATOR, PROGRAM, SWCREATE),
// which name the new file. Commentary cards are added unless the header has the same card already.
void WriteKeptFitsKeywords(fitsfile* file, const FitsKeptWrite& write, int width, int height, bool bottomUp,
                           bool valuesAsStored, int* status);
