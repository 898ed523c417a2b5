#pragma once
// Tile positions of a scan that only moves the stage (no turn, no change of scale). Each pair's
// offset from the matched features is refined over the pair's overlap by phase correlation (Kuglin
// and Hines 1975), its fraction read over a limited band (band_limited_phase_correlation.h), then
// every tile is placed at once by a least-squares fit over all overlapping pairs, so that no error
// builds up along the grid.

#include <opencv2/core.hpp>

#include <vector>

struct TileOffset {
    int first = 0, second = 0;
    cv::Point2d offset;    // where `second`'s origin lies in `first`'s pixels
    bool confident = true; // the features alone join the pair; otherwise the correlation must agree
    double weight = 1;     // in the fit
};

// greys: the tiles as 8-bit grey, full size. The pairs with refined offsets and their weights; a
// pair the features join without confidence is kept only where the correlation confirms it.
std::vector<TileOffset> RefineTileOffsets(const std::vector<cv::Mat>& greys,
                                          const std::vector<TileOffset>& pairs);

// Each of `count` tiles' origin (tile 0 at 0, 0) fitted to the refined pairs; tiles no pair reaches
// keep 0, 0.
std::vector<cv::Point2d> FitTilePlaces(int count, const std::vector<TileOffset>& refined);
