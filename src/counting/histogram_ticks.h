#pragma once
// The axis ticks of the live histogram display, chosen by its number of bins.

#include <cstdint>
#include <vector>

// The labelled tick values between 0 and n - 1 (which are always labelled): 256, 1024, 4096, 16384
// and 65536 bins have ticks; other counts none.
std::vector<std::uint32_t> HistogramBinTicks(std::size_t bins);
