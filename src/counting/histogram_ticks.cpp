/*
 * Looks up the inner axis ticks by exact bin count, so a count such as 512 gets an empty list, not
 * the ticks of a neighbouring size.
 */
#include "counting/histogram_ticks.h"

std::vector<std::uint32_t> HistogramBinTicks(std::size_t bins) {
    switch (bins) {
    case 256:
        return {50, 100, 150, 200};
    case 1024:
        return {200, 400, 600, 800};
    case 4096:
        return {500, 1000, 1500, 2000, 2500, 3000, 3500};
    case 16384:
        return {2500, 5000, 7500, 10000, 12500, 15000};
    case 65536:
        return {10000, 20000, 30000, 40000, 50000};
    default:
        return {};
    }
}
