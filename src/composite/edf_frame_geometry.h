#pragma once
// Where a frame sits in its planes: planes are padded to sizes the FFT handles quickly (a power of
// two times a small odd factor) and the frame lies centred in them, surrounded by a margin.

#include <cstddef>

// Smallest b with n + 4 <= b < n + 2004, a multiple of 4 whose odd part is one of 1, 3, 5, 7, 9, 15,
// 21, 25, 27; 0 when there is none (dimensions above about 14,000 pixels).
int ChooseFftSize(int n);

struct EdfFrameGeometry {
    int width = 0;
    int height = 0;
    int paddedWidth = 0;
    int paddedHeight = 0;
    int margin = 0; // the frame's offset from the plane's top-left corner, both ways

    std::size_t paddedCells() const { return std::size_t(paddedWidth) * std::size_t(paddedHeight); }
    // The cell of plane row y, column x.
    std::size_t cell(int x, int y) const {
        return std::size_t(y) * std::size_t(paddedWidth) + std::size_t(x);
    }
    bool valid() const { return paddedWidth > 0 && paddedHeight > 0; }
};

// The geometry of a width x height frame; not valid() when no FFT size fits.
EdfFrameGeometry MakeFrameGeometry(int width, int height);
