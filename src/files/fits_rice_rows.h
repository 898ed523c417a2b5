#pragma once
// Plain grey RICE_1 images whose tiles are whole rows (what fpack and most camera programs write),
// 8-bit or 16-bit unsigned, are decoded here tile by tile instead of by cfitsio. The decoder checks
// every read against its tile's length, so these tiles need no separate safety walk first.

#include <fitsio.h>

#include <cstdint>
#include <vector>

struct RiceRowsPlan {
    int width = 0;
    int height = 0;
    int tileRows = 1;
    int blockSize = 32;
    int bytePix = 1; // 1 or 2
    int column = 0;  // of the compressed tiles in the table
};

// True when the current header unit is such an image (equivType from fits_get_img_equivtype);
// anything else (other methods, quantised or scaled samples, null columns, other tile shapes) is
// left to cfitsio.
bool PlanRiceRows(fitsfile* f, int equivType, RiceRowsPlan* plan);

class RiceRowReader {
public:
    RiceRowReader(fitsfile* f, const RiceRowsPlan& plan, std::uint64_t fileSize)
        : file_(f), plan_(plan), fileSize_(fileSize) {}
    // Image rows [first, first + rows), counted from the file's row 1, into out (rows x width).
    bool Read(int first, int rows, std::uint8_t* out);
    bool Read(int first, int rows, std::uint16_t* out);

private:
    int TileRows(int index) const;
    template <typename T> bool ReadRows(int first, int rows, T* out, std::vector<T>& kept);
    template <typename T> bool DecodeTile(int index, T* out);

    fitsfile* file_;
    RiceRowsPlan plan_;
    std::uint64_t fileSize_;
    std::vector<std::uint8_t> stream_;
    std::vector<std::uint8_t> kept8_;
    std::vector<std::uint16_t> kept16_;
    int keptTile_ = -1; // the tile a band boundary cut, kept for the next band
};
