#pragma once
// The keywords of a FITS file that describe its picture, as a document keeps them from reading so
// that the picture saved again as FITS still carries them (files/fits_kept_keywords.h reads, sorts
// and writes them).

#include <string>
#include <vector>

struct FitsKeptKeywords {
    // 80-character header records in the file's order, a long text's CONTINUE records after it.
    std::vector<std::string> cards;
    // The picture they were read with: its size, whether FITS row 1 was its bottom row, and whether
    // its samples kept the values stored (8- and 16-bit integers, not rescaled).
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    bool valuesAsStored = true;

    bool empty() const { return cards.empty(); }
};
