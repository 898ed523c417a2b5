#pragma once
// The radial frequency masks of the band filter (edf_band_filter.h), laid out like the real FFT's
// half spectrum of the transposed plane: paddedWidth rows of paddedHeight / 2 + 1 values. A cell's
// radius runs from 0 at the highest frequency to 1 at the zero frequency; both masks change over a
// quarter sine wave rather than a step, which rings less.

// A fill writes the mask rows i and paddedWidth - 1 - i for each i of `pairs`. For an even width the
// last pair, i = paddedWidth / 2, writes over both rows of the pair before it, so it must come after
// that one; ranges of the other pairs may be filled side by side.
struct EdfMaskPairs {
    int first = 0;
    int end = -1; // -1: every pair, 0 .. paddedWidth / 2
};

// 1 at the zero frequency, falling to 0 at `cut` (a fraction of the highest frequency, counted
// from `start`) and 0 beyond.
void FillLowpassMask(float* mask, int paddedWidth, int paddedHeight, float cut, float start,
                     EdfMaskPairs pairs = {});
// 1 where the radius is below `start`, falling over `width` towards the zero frequency. The filter
// divides by the value at zero frequency, which leaves the mean alone and boosts the detail.
void FillHighBoostMask(float* mask, int paddedWidth, int paddedHeight, float start, float width,
                       EdfMaskPairs pairs = {});
